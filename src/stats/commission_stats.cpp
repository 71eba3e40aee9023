#include "stats/commission_stats.h"

#include "app/zelvoraDM.h"
#include "core/formats.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "core/text.h"

namespace commission {

namespace {
using text::q;

void bindRange(db::Dataset& ds, const QDate& from, const QDate& to)
{
    // Commission dates are stored as dates; the whole of the last day is included all the same.
    ds.setParam(q(":begintime"), fmt::dayStart(from));
    ds.setParam(q(":endtime"), fmt::dayEnd(to));
}
} // namespace

bool isPercent(int kind) { return kind == 1; }

QString kindText(int kind) { return isPercent(kind) ? q("按比例提成") : q("按金额提成"); }

Decimal lineAmount(const Decimal& unitAmount, const Decimal& quantity)
{
    return (unitAmount * quantity).roundedToCents();
}

Decimal recordCommission(int kind, const Decimal& unitAmount, const Decimal& quantity, const Decimal& rate)
{
    if (isPercent(kind)) return (unitAmount * quantity * rate).dividedBy(Decimal(100), 2);
    return (quantity * rate).roundedToCents();
}

Decimal shownRate(int kind, const Decimal& rate) { return isPercent(kind) ? rate : Decimal(0); }

QList<Total> totalsOf(const QList<Record>& records)
{
    QList<Total> totals;
    for (const Record& r : records) {
        const Decimal c = recordCommission(r.kind, r.unitAmount, r.quantity, r.rate);
        auto it = std::find_if(totals.begin(), totals.end(), [&](const Total& t) { return t.employee == r.employee; });
        if (it == totals.end()) totals.append({r.employee, c});
        else it->amount += c;
    }
    return totals;
}

void clearWorkTables(TzelvoraDMForm& dm)
{
    dm.ADODS_ygtchz.setFiltered(false);
    dm.ADODS_ygtchz.close();
    dm.ADODS_ygtcmx.close();
    db::Transaction tx(dm.mainADOC);
    dm.mainADOC.execute(q("delete from [员工提成汇总]"));
    dm.mainADOC.execute(q("delete from [员工提成明细]"));
    tx.commit();
}

int rebuildSummary(TzelvoraDMForm& dm, const QDate& from, const QDate& to)
{
    dm.ADODS_ygtchz.setFiltered(false);
    dm.ADODS_ygtchz.close();

    db::Dataset& src = dm.ADOQ_ygtchz;
    src.close();
    bindRange(src, from, to);
    src.open();
    QList<Record> records;
    records.reserve(src.recordCount());
    for (int row = 0; row < src.recordCount(); ++row)
        records.append({src.valueAt(row, q("员工姓名")).toString(), src.valueAt(row, q("提成类别")).toInt(),
                        Decimal::fromVariant(src.valueAt(row, q("消费金额"))),
                        Decimal::fromVariant(src.valueAt(row, q("数量"))),
                        Decimal::fromVariant(src.valueAt(row, q("提成比例")))});
    src.close();

    const QList<Total> totals = totalsOf(records);
    db::Transaction tx(dm.mainADOC);
    dm.mainADOC.execute(q("delete from [员工提成汇总]"));
    db::Statement insert(dm.mainADOC, q("insert into [员工提成汇总] ([员工姓名],[提成金额]) values(:ygxm,:tcje)"));
    for (const Total& t : totals) insert.run({{q(":ygxm"), t.employee}, {q(":tcje"), QVariant::fromValue(t.amount)}});
    tx.commit();
    return int(totals.size());
}

int rebuildDetails(TzelvoraDMForm& dm, const QString& employee, const QDate& from, const QDate& to)
{
    dm.ADODS_ygtcmx.close();

    db::Dataset& src = dm.ADOQ_ygtcmx;
    src.close();
    src.setParam(q(":ygxm"), employee);
    bindRange(src, from, to);
    src.open();
    db::Transaction tx(dm.mainADOC);
    dm.mainADOC.execute(q("delete from [员工提成明细]"));
    const int rows = src.recordCount();
    // Prepared once: a year holds thousands of detail rows.
    db::Statement insert(dm.mainADOC, q("insert into [员工提成明细] ([日期],[会员卡号],[顾客名称],[提成类型],[消费总额],"
                                        "[提成比例],[提成金额]) values(:rq,:hykh,:gkmc,:tclx,:xfze,:tcbl,:tcje)"));
    for (int row = 0; row < rows; ++row) {
        const int kind = src.valueAt(row, q("提成类别")).toInt();
        const Decimal unit = Decimal::fromVariant(src.valueAt(row, q("消费金额")));
        const Decimal qty = Decimal::fromVariant(src.valueAt(row, q("数量")));
        const Decimal rate = Decimal::fromVariant(src.valueAt(row, q("提成比例")));
        insert.run(
            {{q(":rq"), src.valueAt(row, q("日期"))},
             {q(":hykh"), src.valueAt(row, q("会员卡号")).toString()},
             {q(":gkmc"), src.valueAt(row, q("顾客名称")).toString()},
             {q(":tclx"), kindText(kind)},
             {q(":xfze"), QVariant::fromValue(lineAmount(unit, qty))},
             {q(":tcbl"), QVariant::fromValue(shownRate(kind, rate))},
             {q(":tcje"), QVariant::fromValue(recordCommission(kind, unit, qty, rate))}});
    }
    tx.commit();
    src.close();
    return rows;
}

} // namespace commission
