/*
 * Event filters that change how edits and dialogs react to keys and focus. The public functions
 * create a filter and give it a parent widget, which deletes it later, so callers keep no pointer.
 * Returning true from a filter stops the event there; returning false passes it on to the widget.
 */
#include "ui/keyfilters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QPointer>

namespace ui {

namespace {

// Refuses characters in two places: key presses before they reach the edit, and other user changes
// after the fact through textEdited. The edit is its parent, so both go together.
class CharFilter : public QObject {
public:
    CharFilter(QLineEdit* edit, bool decimals) : QObject(edit), m_decimals(decimals)
    {
        edit->installEventFilter(this);
        // Catch-all for context-menu paste and drops: strip what the keys would have refused.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& t) {
            const QString clean = filtered(t);
            if (clean != t) {
                // Moves the cursor back by the number of characters removed: "1a2b" with the
                // cursor at 4 becomes "12" with the cursor at 2. The setText call does not emit
                // textEdited, so this does not call itself again.
                const int pos = edit->cursorPosition() - int(t.size() - clean.size());
                edit->setText(clean);
                edit->setCursorPosition(std::max(0, pos));
            }
        });
    }

    // Compares with the ASCII digits, so full-width digits are refused, as is a minus sign.
    bool allowed(QChar c) const { return (c >= u'0' && c <= u'9') || (m_decimals && c == u'.'); }

    QString filtered(const QString& t) const
    {
        QString out;
        for (QChar c : t)
            if (allowed(c)) out += c;
        return out;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* edit = static_cast<QLineEdit*>(o);
        // Must come before the control character test below, which would let Ctrl+V through to the
        // edit's own paste. "1,200.50" goes in as "1200.50" where decimals are allowed.
        if (k->matches(QKeySequence::Paste)) {
            edit->insert(filtered(QApplication::clipboard()->text()));
            return true;
        }
        const QString t = k->text();
        if (t.isEmpty()) return false;              // navigation, Delete, function keys
        const QChar c = t.at(0);
        if (c == QChar(8) || k->key() == Qt::Key_Backspace) return false;
        if (c.unicode() < 32) return false;         // Enter, Tab, Escape and other control chars
        if (k->modifiers() & Qt::ControlModifier) return false;  // copy, cut, select all
        // One key event can carry several characters; a single refused one drops the whole event.
        for (QChar ch : t)
            if (!allowed(ch)) return true;          // swallowed
        return false;
    }

private:
    bool m_decimals;
};

// Turns Enter into a click on a button or a step to the next control. As the event is stopped
// here, it does not travel on to the dialog, where it could press the default button.
class EnterFilter : public QObject {
public:
    explicit EnterFilter(QWidget* root) : QObject(root), m_root(root) {}

    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (qobject_cast<QAbstractItemView*>(o)) return false;  // a grid takes its row on Enter
        if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->click();
            return true;
        }
        if (m_root) {
            QWidget* w = qobject_cast<QWidget*>(o);
            if (w) {
                QWidget* next = w->nextInFocusChain();
                // The focus chain is a ring through the whole window, so controls outside the root
                // are skipped, as are disabled, hidden and non-tab ones. Coming back to w ends the
                // search, and the focus then stays put.
                while (next && next != w && (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled()
                                             || !next->isVisible() || !m_root->isAncestorOf(next)))
                    next = next->nextInFocusChain();
                if (next) next->setFocus(Qt::TabFocusReason);
            }
        }
        return true;
    }

private:
    QPointer<QWidget> m_root;
};

// Repaints the whole list when one of its edits gains the focus. It holds plain pointers, so the
// edits have to live as long as the filter, whose parent is the first of them.
class FocusColours : public QObject {
public:
    explicit FocusColours(const QList<QLineEdit*>& edits) : m_edits(edits)
    {
        for (auto* e : edits) e->installEventFilter(this);
        // No edit matches null, so the list starts in the normal colours.
        paint(nullptr);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) paint(static_cast<QLineEdit*>(o));
        return false;
    }

private:
    void paint(QLineEdit* focused)
    {
        for (auto* e : m_edits) {
            QPalette p = e->palette();
            const bool on = e == focused;
            p.setColor(QPalette::Base, on ? QColor(Qt::cyan) : QApplication::palette().color(QPalette::Base));
            p.setColor(QPalette::Text, on ? QColor(Qt::blue) : QColor(Qt::black));
            e->setPalette(p);
        }
    }
    QList<QLineEdit*> m_edits;
};

} // namespace

void allowWholeNumbers(QLineEdit* edit) { new CharFilter(edit, false); }
void allowDecimals(QLineEdit* edit) { new CharFilter(edit, true); }

void enterMovesFocus(QWidget* dialog)
{
    auto* f = new EnterFilter(dialog);
    // Covers the children that exist now; call this after the dialog is built, or later controls
    // keep their usual Enter.
    const auto children = dialog->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (w->focusPolicy() != Qt::NoFocus) f->watch(w);
}

void highlightFocusedEdit(const QList<QLineEdit*>& edits)
{
    if (edits.isEmpty()) return;
    auto* f = new FocusColours(edits);
    f->setParent(edits.first());
}

} // namespace ui
