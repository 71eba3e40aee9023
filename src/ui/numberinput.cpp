/*
 * Reads edits into numbers and reports refused input to the operator. The output is written on
 * success only, so after false the caller's variable keeps its old value.
 */
#include "ui/numberinput.h"

#include "core/formats.h"
#include "ui/messages.h"

#include <QLineEdit>

namespace ui {

// Returns false so that callers can pass it straight on. The focus is set after the message box
// has closed.
static bool refuse(QWidget* parent, QLineEdit* edit, const QString& what,
                   fmt::Entry why = fmt::Entry::NotANumber)
{
    showError(parent, fmt::entryRefusal(why, what));
    edit->setFocus();
    return false;
}

static bool readEntry(QWidget* parent, QLineEdit* edit, const QString& what, bool money, Decimal* out)
{
    Decimal v;
    const fmt::Entry e = fmt::readEntry(edit->text(), money, &v);
    if (e != fmt::Entry::Ok) return refuse(parent, edit, what, e);
    *out = v;
    return true;
}

bool readDecimal(QWidget* parent, QLineEdit* edit, const QString& what, Decimal* out)
{
    return readEntry(parent, edit, what, false, out);
}

bool readMoney(QWidget* parent, QLineEdit* edit, const QString& what, Decimal* out)
{
    return readEntry(parent, edit, what, true, out);
}

bool readWholeNumber(QWidget* parent, QLineEdit* edit, const QString& what, int* out)
{
    const QString t = edit->text().trimmed();
    // Handled apart, because toInt fails on an empty text.
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    // Too large a number fails here as well: "3000000000" does not fit an int and is reported as
    // not a number.
    if (!ok) return refuse(parent, edit, what);
    *out = v;
    return true;
}

} // namespace ui
