#pragma once
// The computations behind the member statistics: day ranges of the queries, the subtitle texts
// of their reports, and the member counts of the chart page.
#include "db/dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace stats {

// Closes the query and reopens it for whole days: time1 = the first day at 00:00:00,
// time2 = the second day at 23:59:59, both days included.
void openDayRange(db::Dataset& query, const QDate& from, const QDate& to);

// "消费时间：2026-12-01 至 2026-12-20" from the prefix and the two date texts.
QString rangeText(const QString& prefix, const QString& fromText, const QString& toText);

// The chart page's contents, in the order of its list.
enum class ChartContent { ByLevel = 0, ByScheme = 1, ByBirthYear = 2, ByOccupation = 3 };
// The grouping statement of a content counted straight from 会员信息, and the field holding
// the bar labels. Empty for the birth years, which are counted into their own table.
QString chartStatement(ChartContent c);
QString chartLabelField(ChartContent c);

// The birth-year key of a member: the year in digits, or "未填" without a birth date.
QString birthYearKey(const QVariant& birthDate);
// Empties 出生日期统计 and counts every member of `members` (ADODS_listhyxx) under its key, in
// one transaction. The dataset is opened for the count and closed afterwards. Answers the
// number of members counted.
int rebuildBirthYearCounts(db::Dataset& members);

struct Bar {
    QString label;
    qint64 value = 0;
};
// One bar per row of an opened dataset, in its order.
QList<Bar> barsOf(const db::Dataset& ds, const QString& labelField, const QString& valueField);

// The branches the salon's visits and recharges were booked under, in order; none for a salon
// of one shop.
QStringList branches(db::Connection& c);

// 会员消费统计's item lines and ranking of the visits of one branch (its name in :branch), over
// :time1 and :time2: the columns and order of the statements of all branches, which stay on
// the lines and visits alone.
QString memberLinesOfBranchStatement();
QString memberRankingOfBranchStatement();

} // namespace stats
