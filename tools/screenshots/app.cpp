#include "app/srf.h"
#include "app/splash.h"
#include "shots.h"

SHOT("srfForm") { return srfForm; }

SHOT("splashForm")
{
    static TsplashForm* s = nullptr;
    delete s;
    s = new TsplashForm;
    return s;
}
