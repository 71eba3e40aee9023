#include "ui/moneyedit.h"

#include "core/formats.h"
#include "ui/keyfilters.h"

namespace ui {

MoneyEdit::MoneyEdit(QWidget* parent) : QLineEdit(parent)
{
    allowDecimals(this);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(Decimal());
}

Decimal MoneyEdit::value(bool* ok) const { return fmt::editMoney(text(), ok); }

void MoneyEdit::setValue(const Decimal& v) { setText(fmt::money(v)); }

} // namespace ui
