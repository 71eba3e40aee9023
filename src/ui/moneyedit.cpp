#include "ui/moneyedit.h"

#include "core/formats.h"
#include "ui/keyfilters.h"

namespace ui {

MoneyEdit::MoneyEdit(QWidget* parent) : QLineEdit(parent)
{
    allowDecimals(this);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(Decimal());
    // A typed amount shows with its cents once typed, as a set one does; a text that is no
    // number stays for the window's own message.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const Decimal v = value(&ok);
        if (ok && !text().isEmpty()) setValue(v);
    });
}

Decimal MoneyEdit::value(bool* ok) const { return fmt::editMoney(text(), ok); }

void MoneyEdit::setValue(const Decimal& v) { setText(fmt::money(v)); }

} // namespace ui
