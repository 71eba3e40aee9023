#pragma once
// Runs a print handler and answers the document its preview showed (the preview is closed).
#include "modalwatcher.h"
#include "report/mypreview.h"

template <class F>
report::Document printed(F&& print)
{
    report::Document doc;
    ModalWatcher w;
    w.onWindow(QStringLiteral("MivoPreview"), [&doc](QWidget* p) { doc = static_cast<TMivoPreview*>(p)->document(); });
    print();
    return doc;
}
