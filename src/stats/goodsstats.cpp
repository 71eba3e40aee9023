/*
 * Supplies the statistics windows with drop-down names, day ranges with their printed labels, the
 * goods totals statement and exact row values. Nothing is kept between calls: the name lists are
 * read afresh through a short-lived dataset, and the other functions work only from their
 * arguments. goodsTotalsStatement() returns text alone, so its caller binds the parameters and
 * runs it.
 */
#include "stats/goodsstats.h"

#include "db/dataset.h"
#include "stats/memberstats.h"

namespace goodsstats {

namespace {
// Reads the column by position, so the statement may name it freely. No rows give an empty list.
QStringList firstColumn(db::Connection& c, const QString& sql)
{
    db::Dataset ds(&c, QStringLiteral("names"), sql);
    ds.open();
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row) out << ds.valueAt(row, 0).toString();
    return out;
}
} // namespace

QStringList categoryNames(db::Connection& c) { return firstColumn(c, QStringLiteral("select [类别名称] from [商品类别]")); }

QStringList employeeNames(db::Connection& c) { return firstColumn(c, QStringLiteral("select [员工姓名] from [员工信息]")); }

DayRange periodRange(Period p, const QDate& today, const QDate& first, const QDate& last)
{
    // On the 15th, ThisMonth gives the 1st to the 15th, not the whole month. Today leaves the
    // switch and shares the final return.
    switch (p) {
    case Period::ThisMonth: return {QDate(today.year(), today.month(), 1), today};
    case Period::Range: return {first, last};
    case Period::Today: break;
    }
    return {today, today};
}

QString periodText(const QString& prefix, Period p, const QDate& today, const QString& firstText,
                   const QString& lastText)
{
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    switch (p) {
    // The "01" in the format is not a date pattern and is copied as it stands, which gives the
    // first of the month.
    case Period::ThisMonth: return stats::rangeText(prefix, today.toString(QStringLiteral("yyyy-MM-01")), day);
    case Period::Range: return stats::rangeText(prefix, firstText, lastText);
    case Period::Today: break;
    }
    return prefix + day;
}

QString goodsTotalsStatement(const QDate& from, const QDate& to, const QString& branch)
{
    // The engine would take the time index for any range; "||''" keeps the time off it.
    const bool longRange = from.isValid() && to.isValid() && from.daysTo(to) >= 366;   // more days than a year has
    if (branch.isEmpty()) {
        // daysTo() leaves out the starting day: the first to the last day of a leap year gives 365
        // and keeps the bare column, 366 does not. The single arg() fills both %1 markers.
        const QString time = longRange ? QStringLiteral("[消费时间]||''") : QStringLiteral("[消费时间]");
        return QStringLiteral("select [商品编号],[商品名称],[所属类别],sum([数量]) as [消费数量],sum([折后金额]) as [合计金额] "
                              "from [消费商品] where %1>=:time1 and %1<=:time2 group by [商品编号],[商品名称],[所属类别] "
                              "order by [商品编号]")
            .arg(time);
    }
    // A line's branch is its visit's: the join only for one branch, which keeps the totals of
    // all branches on the lines alone.
    const QString time = longRange ? QStringLiteral("l.[消费时间]||''") : QStringLiteral("l.[消费时间]");
    // The branch name stays out of the text; the caller must bind :branch for this statement, and
    // only for this one.
    return QStringLiteral("select l.[商品编号],l.[商品名称],l.[所属类别],sum(l.[数量]) as [消费数量],sum(l.[折后金额]) as [合计金额] "
                          "from [消费商品] l join [顾客消费] v on v.[消费编号]=l.[消费编号] "
                          "where %1>=:time1 and %1<=:time2 and v.[门店]=:branch "
                          "group by l.[商品编号],l.[商品名称],l.[所属类别] order by l.[商品编号]")
        .arg(time);
}

Decimal exactValue(const db::Dataset& ds, int row, const QString& priceField, const QString& quantityField)
{
    const Decimal price = Decimal::fromVariant(ds.valueAt(row, priceField));
    const Decimal quantity = Decimal::fromVariant(ds.valueAt(row, quantityField));
    // Rounded once, after multiplying: 8 x 0.125 is 1.00, while a quantity first cut to 0.12 would
    // give 0.96.
    return (price * quantity).roundedToCents();
}

} // namespace goodsstats
