/*
 * Supplies the statistics views with date-bounded queries, report subtitles, chart data and the
 * SQL for a single branch. Chart contents take one of two paths: levels, schemes and occupations
 * are grouped by the database, while birth years are counted in code and stored in 出生日期统计 first.
 * barsOf() then turns the rows of an opened dataset into bars.
 */
#include "stats/memberstats.h"

#include "core/formats.h"
#include "db/statement.h"

#include <QHash>
#include "db/transaction.h"

#include <QMap>

namespace stats {

void openDayRange(db::Dataset& query, const QDate& from, const QDate& to)
{
    // Closing comes before the check, so an invalid day leaves the query closed rather than still
    // holding the rows of the previous range.
    query.close();
    if (!from.isValid() || !to.isValid()) throw db::DbError(QStringLiteral("日期无效"));
    query.setParam(QStringLiteral("time1"), fmt::dayStart(from));
    query.setParam(QStringLiteral("time2"), fmt::dayEnd(to));
    query.open();
}

QString rangeText(const QString& prefix, const QString& fromText, const QString& toText)
{
    return prefix + fromText + QStringLiteral(" 至 ") + toText;
}

QString chartStatement(ChartContent c)
{
    switch (c) {
    case ChartContent::ByLevel:
        return QStringLiteral("select [会员等级],count([会员卡号]) as [人数] from [会员信息] group by [会员等级]");
    case ChartContent::ByScheme:
        return QStringLiteral("select [优惠方式],count([会员卡号]) as [人数] from [会员信息] group by [优惠方式]");
    case ChartContent::ByOccupation:
        return QStringLiteral("select [单位职业],count([会员卡号]) as [人数] from [会员信息] group by [单位职业]");
    // There is no grouping statement for birth years; a caller has to run rebuildBirthYearCounts()
    // instead of executing the empty text returned below.
    case ChartContent::ByBirthYear: break;
    }
    return {};
}

QString chartLabelField(ChartContent c)
{
    switch (c) {
    case ChartContent::ByLevel: return QStringLiteral("会员等级");
    case ChartContent::ByScheme: return QStringLiteral("优惠方式");
    case ChartContent::ByOccupation: return QStringLiteral("单位职业");
    case ChartContent::ByBirthYear: return QStringLiteral("出生日期");
    }
    return {};
}

// Shared by birthYearKey() and the rebuild, so both spell a year and a missing date alike.
static QString yearKey(const QDate& d) { return d.isValid() ? QString::number(d.year()) : QStringLiteral("未填"); }

QString birthYearKey(const QVariant& birthDate) { return yearKey(fmt::parseDbDate(birthDate)); }

int rebuildBirthYearCounts(db::Dataset& members)
{
    db::Connection& c = *members.connection();
    members.close();
    // The members' rows stepped once and counted per year, never held; written once per year:
    // the same table as one statement per member, without thousands of round trips.
    QMap<QString, int> counts;
    int total = 0;
    {
        // The dataset itself stays closed; its command text and parameters are run through a
        // separate forward-only read. The enclosing block ends this statement before the
        // transaction starts.
        db::Statement st(c, members.commandText(), members.params());
        st.setContext(members.name());
        int birth = -1;
        for (int col = 0; col < st.columnCount(); ++col)
            if (st.columnName(col) == QStringLiteral("出生日期")) birth = col;
        // Thrown before the table is touched, so the earlier counts survive a missing field.
        if (birth < 0) throw db::DbError(members.name() + QStringLiteral(": 字段 出生日期 不存在"));
        // Counted per year as a number; the year's text is made once per year at the end.
        QHash<int, int> perYear;
        int unknown = 0;
        while (st.next()) {
            // Births on 1990-05-01 and 1990-11-30 and one member without a date give perYear 1990
            // = 2, unknown = 1 and total = 3, stored as the two rows "1990" and "未填".
            const QDate d = fmt::parseDbDate(st.value(birth));
            if (d.isValid()) ++perYear[d.year()];
            else ++unknown;
            ++total;
        }
        // January 1 merely carries the year into yearKey(); the day has no meaning of its own.
        for (auto it = perYear.cbegin(); it != perYear.cend(); ++it) counts.insert(yearKey(QDate(it.key(), 1, 1)), it.value());
        if (unknown > 0) counts.insert(yearKey(QDate()), unknown);
    }

    // The delete and the inserts form one unit: nothing is committed until the last year has been
    // written.
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from [出生日期统计]"));
    db::Statement insert(c, QStringLiteral("insert into [出生日期统计] ([出生日期],[人数]) values(:csrq,:rs)"));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        insert.run({{QStringLiteral(":csrq"), it.key()}, {QStringLiteral(":rs"), it.value()}});
    tx.commit();
    return total;
}

// A value that cannot be read as a number becomes 0, and a null label becomes an empty text.
QList<Bar> barsOf(const db::Dataset& ds, const QString& labelField, const QString& valueField)
{
    QList<Bar> bars;
    for (int row = 0; row < ds.recordCount(); ++row)
        bars.append({ds.valueAt(row, labelField).toString(), ds.valueAt(row, valueField).toLongLong()});
    return bars;
}

QStringList branches(db::Connection& c)
{
    // The union drops duplicates, so a branch found in both tables is listed once. The <>'' test
    // also leaves out null branches.
    db::Dataset ds(&c, QStringLiteral("branches"),
                   QStringLiteral("select [门店] from [顾客消费] where [门店]<>'' union select [门店] from [会员充值] where [门店]<>'' "
                                  "order by 1"));
    ds.open();
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, 0).toString();
    return out;
}

QString memberLinesOfBranchStatement()
{
    // A line's branch is its visit's.
    return QStringLiteral("select l.[消费时间],l.[会员卡号],l.[顾客名称] as [会员姓名],l.[会员等级],l.[商品编号],l.[商品名称],"
                          "l.[单价],l.[数量],l.[折扣率],l.[折后金额],l.[操作员] from [消费商品] l "
                          "join [顾客消费] v on v.[消费编号]=l.[消费编号] where l.[会员卡号]<>'' and l.[消费时间]>=:time1 "
                          "and l.[消费时间]<=:time2 and v.[门店]=:branch order by l.[消费时间]");
}

QString memberRankingOfBranchStatement()
{
    // [消费金额/次数] is a single column name, not a division. Name, scheme and level come from the
    // visit and are grouped on, so a member with three visits at one level and two at another gets
    // two rows, counting 3 and 2. Visits whose card is not in 会员信息 drop out through the join.
    return QStringLiteral("select [顾客消费].[会员卡号],[顾客消费].[顾客名称],[加入日期],[顾客消费].[优惠方式],[顾客消费].[会员等级],"
                          "[会员积分],count([顾客消费].[会员卡号]) as [消费次数],sum([消费金额/次数]) as [消费总额] "
                          "from [顾客消费],[会员信息] where [顾客消费].[会员卡号]=[会员信息].[会员卡号] and "
                          "[顾客消费].[会员卡号]<>'' and [消费时间]>=:time1 and [消费时间]<=:time2 and [顾客消费].[门店]=:branch "
                          "group by [顾客消费].[会员卡号],[顾客消费].[顾客名称],[加入日期],[顾客消费].[优惠方式],"
                          "[顾客消费].[会员等级],[会员积分] order by sum([消费金额/次数]) DESC");
}

} // namespace stats
