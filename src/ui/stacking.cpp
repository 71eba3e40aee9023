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
        // Only dialogs: the main window belongs to nobody, not even the login it follows.
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Dialog && type != Qt::Sheet) return false;
        QWidget* opener = openerOf(w);
        QWindow* handle = w->windowHandle();
        // Shown with nothing active, it goes back to its parent's window (or to none): an owner
        // left from an earlier opening would be stale.
        QWidget* parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        QWindow* owner = opener ? opener->windowHandle() : parent ? parent->windowHandle() : nullptr;
        // A window shown again from one it once opened would make the two own each other,
        // and Qt walks that chain without end: it keeps the owner it has.
        if (handle && handle->transientParent() != owner && !(owner && ownedBy(owner, handle)))
            handle->setTransientParent(owner);
        return false;
    }

    static bool ownedBy(const QWindow* window, const QWindow* owner)
    {
        int depth = 0;
        for (const QWindow* p = window; p && depth < 64; p = p->transientParent(), ++depth)
            if (p == owner) return true;
        return depth >= 64;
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
