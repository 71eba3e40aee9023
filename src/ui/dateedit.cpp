/*
 * A date editor that uses its minimum date, 1900-01-01, as the mark for "empty" once setNullable
 * is on.
 */
#include "ui/dateedit.h"

#include "core/formats.h"

namespace ui {

static const QDate kNullDate(1900, 1, 1);

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kNullDate);
    setDate(QDate::currentDate());
}

void DateEdit::setNullable(bool on)
{
    m_nullable = on;
    // Qt shows this text in place of the minimum date. It is a blank, not an empty string, because
    // an empty one switches the feature off.
    setSpecialValueText(on ? QStringLiteral(" ") : QString());
}

bool DateEdit::isNull() const { return m_nullable && date() == kNullDate; }

void DateEdit::setNull()
{
    if (m_nullable) setDate(kNullDate);
}

QVariant DateEdit::dbValue() const { return isNull() ? QVariant() : QVariant(date()); }

void DateEdit::setDbValue(const QVariant& v)
{
    const QDate d = fmt::parseDbDate(v);
    if (d.isValid()) setDate(d);
    else if (m_nullable) setNull();
    else setDate(QDate::currentDate());
}

} // namespace ui
