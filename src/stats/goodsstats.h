#pragma once
// What the goods, stock, exchange, comprehensive and commission statistics need besides the
// shared day range and row filter (memberstats, rowfilter): the names of their drop-down lists and the
// periods of the comprehensive view.
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/decimal.h"

namespace db { class Connection; class Dataset; }

namespace goodsstats {

// The category names of the category lists, in table order.
QStringList categoryNames(db::Connection& c);
// The employee names of the employee list, in table order.
QStringList employeeNames(db::Connection& c);

// The three periods of the comprehensive statistics.
enum class Period { Today, ThisMonth, Range };
struct DayRange {
    QDate from, to;
};
// Today alone, the first of this month to today, or the two dates.
DayRange periodRange(Period p, const QDate& today, const QDate& first, const QDate& last);
// The date label of a printout for the period: one date for today, the month so far, or the
// two date edits' texts.
QString periodText(const QString& prefix, Period p, const QDate& today, const QString& firstText,
                   const QString& lastText);

// The goods consumption totals of a day range (:time1, :time2): one row per goods item, name
// and category, in goods order. A range longer than a year reads the goods index in its own
// order instead of the lines of its days, which spares sorting millions of lines; both
// statements give the same rows. With a branch, only the lines of that branch's visits (its
// name in :branch); '' for all branches.
QString goodsTotalsStatement(const QDate& from, const QDate& to, const QString& branch = {});

// A row's value as its price times its quantity, exact and rounded to cents (the database's own
// double product can round a half cent the wrong way: 10.1 x 0.35 gives 3.53 there).
Decimal exactValue(const db::Dataset& ds, int row, const QString& priceField, const QString& quantityField);

} // namespace goodsstats
