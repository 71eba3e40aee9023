#pragma once
// Display formats of the system and their read-back, and the text forms of dates in the database.
#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace fmt {

// Money: "0.00" followed by "元".
QString yuan(const Decimal& amount);
QString yuan(const QVariant& dbValue);
// Money without the unit ("0.00"), for grids and edits.
QString money(const Decimal& amount);
QString money(const QVariant& dbValue);
// Uses: a whole number followed by "次".
QString times(const QVariant& dbValue);
// Points: a whole number followed by "分".
QString points(const QVariant& dbValue);
// A balance or total of a member: "次" for a count card, "元" otherwise.
QString balance(const QVariant& dbValue, bool countCard);

// Reads a label such as "12.50元", "3次" or "12分" back as a number (unit dropped first).
Decimal readBack(const QString& label, bool* ok = nullptr);

// Typed money, rates and quantities. Nothing above the limit (99999999.99) is taken: a REAL
// holds it and any sum of such values exactly, and no salon's amount comes near it. Money is
// rounded to cents, half to even, as it is read, so a card never holds a fraction of a cent.
enum class Entry { Ok, NotANumber, TooLarge };
Decimal entryLimit();
// Empty counts as 0; only digits and "." make a number (the keys give no sign or exponent).
Entry readEntry(const QString& text, bool money, Decimal* out);
// The refusal of a typed value: "<what>不是有效的数字！" or "<what>不能大于99999999.99！";
// empty for Ok.
QString entryRefusal(Entry e, const QString& what);
// Whether a value computed from typed ones still lies within the limit.
bool withinEntryLimit(const Decimal& v);

// Numeric edit text: empty counts as 0; ok=false when the text is not a number or above the limit.
Decimal editNumber(const QString& text, bool* ok = nullptr);
// The same for money, rounded to cents.
Decimal editMoney(const QString& text, bool* ok = nullptr);

// Dates as the database stores them: "yyyy-MM-dd hh:mm:ss".
QString dbDateTime(const QDateTime& t);
QString dbDate(const QDate& d);           // "yyyy-MM-dd 00:00:00"
QString dayStart(const QDate& d);         // "yyyy-MM-dd 00:00:00"
QString dayEnd(const QDate& d);           // "yyyy-MM-dd 23:59:59"
QString nowText();                        // the current local moment, stored form
QDateTime parseDbDateTime(const QVariant& v);  // invalid for null or malformed text
QDate parseDbDate(const QVariant& v);

// List forms.
QString listDate(const QVariant& v);      // "yyyy-MM-dd"
QString shortDate(const QVariant& v);     // "yy-MM-dd"
QString timeOfDay(const QVariant& v);     // "hh:mm:ss"

} // namespace fmt

namespace text {
// The list filters: a literal substring match (no wildcards), Latin letters case-insensitive.
bool containsLiteral(const QString& haystack, const QString& needle);
} // namespace text
