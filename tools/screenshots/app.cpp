/*
 * Supplies the start-up windows for rendering; the two built here stay held by static pointers, so
 * each outlives the call that returns it.
 */
#include "app/srf.h"
#include "app/splash.h"
#include "startup/xjsjk.h"
#include "shots.h"

SHOT("srfForm") { return srfForm; }

SHOT("splashForm")
{
    static TsplashForm* s = nullptr;
    delete s;
    s = new TsplashForm;
    return s;
}

SHOT("xjsjkForm")
{
    static TxjsjkForm* f = nullptr;
    delete f;
    f = new TxjsjkForm(QStringLiteral("/home/salon/.local/share/lanxing/data/zelva.mvd"));
    return f;
}
