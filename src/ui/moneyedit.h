#pragma once
// The money edit: a line edit whose text is the value, taking only digits and "." like every
// money edit, read and written as an exact decimal; a typed amount is shown "0.00" when its
// editing ends (Enter or leaving the edit).
#include "core/decimal.h"

#include <QLineEdit>

namespace ui {

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);
    // Empty counts as 0, rounded to cents; ok=false when the text is not a number or above the limit.
    Decimal value(bool* ok = nullptr) const;
    void setValue(const Decimal& v);          // shown as "0.00"
    void setValue(const QVariant& dbValue) { setValue(Decimal::fromVariant(dbValue)); }
};

} // namespace ui
