#pragma once
// One text form per kind of field, chosen from the field's name, so that a figure reads the
// same in every grid, report and export: money "0.00", uses and points whole numbers, rates and
// quantities as stored (their shortest decimal).
#include <QString>
#include <QVariant>

namespace ui {

enum class FieldKind { Plain, Money, Uses, Points, Rate, Quantity, Balance };

// The kind of a field (or of a select's alias) by its name. Balance is a member's amount that
// is money on a stored-value card and uses on a count card: money unless the row's card is one
// (DatasetModel reads the row's "优惠方式").
FieldKind fieldKind(const QString& fieldName);
// The text of a value of that kind; a null value is empty, a text that is no number stays.
QString formatField(FieldKind kind, const QVariant& value);
inline QString formatField(const QString& fieldName, const QVariant& value)
{
    return formatField(fieldKind(fieldName), value);
}

} // namespace ui
