/*
 * Creates push and tool buttons that a focused Enter presses, through one stateless event filter
 * shared by them all. The filter casts its target to QAbstractButton unchecked, so it may be
 * installed only through pressOnEnter(), whose parameter type guarantees that.
 */
#include "ui/widgets.h"

#include <QKeyEvent>

namespace ui {

namespace {

class EnterPresses : public QObject {
public:
    static EnterPresses* instance()
    {
        static EnterPresses* f = new EnterPresses;
        return f;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* b = static_cast<QAbstractButton*>(o);
        if (b->isEnabled() && b->isVisible()) b->click();
        // The key is consumed even when no click follows, so it does not travel on to the dialog's
        // default button.
        return true;
    }
};

} // namespace

void pressOnEnter(QAbstractButton* b) { b->installEventFilter(EnterPresses::instance()); }

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = place(new QPushButton(text, parent), name, r);
    b->setAutoDefault(false);
    pressOnEnter(b);
    return b;
}

QPushButton* defaultButton(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    QPushButton* b = button(parent, name, text, r);
    // Another focused button still takes Enter first, through its own filter.
    b->setDefault(true);
    return b;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = place(new QToolButton(parent), name, r);
    b->setText(text);
    pressOnEnter(b);
    return b;
}

} // namespace ui
