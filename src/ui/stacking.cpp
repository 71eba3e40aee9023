#include "ui/stacking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

class OpenerFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The show event comes before the window is mapped, so the manager learns its owner
        // before it first places it.
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Dialog && type != Qt::Window && type != Qt::Sheet) return false;
        QWidget* opener = openerOf(w);
        QWindow* handle = w->windowHandle();
        if (opener && handle && opener->windowHandle() && handle->transientParent() != opener->windowHandle())
            handle->setTransientParent(opener->windowHandle());
        return false;
    }
};

} // namespace

QWidget* openerOf(const QWidget* shown)
{
    // The dialog itself joins the modal stack only after its show event.
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (!candidate) continue;
        QWidget* top = candidate->window();
        if (top != shown && top->isVisible()) return top;
    }
    return nullptr;
}

void stackDialogsOnTheirOpener(QApplication& app) { app.installEventFilter(new OpenerFilter(&app)); }

} // namespace ui
