#pragma once
// Reading the numeric edits of a data-entry dialog. The key filters let through only digits
// (and "."), but a text such as "1.2.3" still is no number: the operator is told which box is
// wrong, the box gets the focus, and the caller writes nothing.
#include "core/decimal.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

// An empty box counts as 0. On a text that is no number shows "<what>不是有效的数字！", on one
// above the limit "<what>不能大于99999999.99！" (error icon), focuses the box and answers false.
bool readDecimal(QWidget* parent, QLineEdit* edit, const QString& what, Decimal* out);
// The same for money, rounded to cents.
bool readMoney(QWidget* parent, QLineEdit* edit, const QString& what, Decimal* out);
// The same for a whole number that must fit an int.
bool readWholeNumber(QWidget* parent, QLineEdit* edit, const QString& what, int* out);

} // namespace ui
