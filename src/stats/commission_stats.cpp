#include "stats/commission_stats.h"

#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/progress.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "core/text.h"

#include <QHash>
#include <cmath>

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

namespace {
// A double that holds a whole number of hundredths (as its shortest decimal form shows it).
bool wholeHundredths(double v, qint64* hundredths)
{
    if (!(std::fabs(v) < 1e11)) return false;
    const qint64 h = std::llround(v * 100);
    if (double(h) / 100 != v) return false;
    *hundredths = h;
    return true;
}

// n / d to the nearest whole number, an exact half to the even one (d > 0).
__int128 dividedHalfEven(__int128 n, __int128 d)
{
    __int128 q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q;
}
} // namespace

bool recordCommissionCents(int kind, double unitAmount, double quantity, double rate, qint64* cents)
{
    qint64 unit = 0, hundredthRate = 0;
    if (!(std::fabs(quantity) < 1e9) || quantity != std::trunc(quantity) || !wholeHundredths(rate, &hundredthRate))
        return false;
    const qint64 qty = qint64(quantity);
    if (!isPercent(kind)) {
        *cents = qty * hundredthRate;   // quantity x an amount in cents: nothing to round
        return true;
    }
    if (!wholeHundredths(unitAmount, &unit)) return false;
    // unit/100 x qty x (rate/100)/100 yuan = unit x qty x rate / 10000 cents
    *cents = qint64(dividedHalfEven(__int128(unit) * qty * hundredthRate, 10000));
    return true;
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

int rebuildSummary(TzelvoraDMForm& dm, const QDate& from, const QDate& to, db::Connection* reader, work::Progress* progress)
{
    db::Dataset& src = dm.ADOQ_ygtchz;
    src.close();
    bindRange(src, from, to);
    // Streamed into one total per employee: years of records are never held at once.
    QList<Total> totals;
    bool stopped = false;
    const QString sql = src.commandText();
    const db::Params params = src.params();
    const auto sum = [&](db::Connection& c) {
        db::Statement st(c, sql, params);
        st.setContext(src.name());
        int col[5];
        const QStringList names = {q("员工姓名"), q("提成比例"), q("数量"), q("消费金额"), q("提成类别")};
        for (int i = 0; i < 5; ++i) {
            col[i] = -1;
            for (int c = 0; c < st.columnCount(); ++c)
                if (st.columnName(c) == names[i]) col[i] = c;
            if (col[i] < 0) throw db::DbError(src.name() + q(": 字段 ") + names[i] + q(" 不存在"));
        }
        QHash<QString, int> at;
        QList<qint64> cents;   // the records that sum in whole cents, beside the exact rest
        int rows = 0;
        while (st.next()) {
            if ((++rows & 1023) == 0 && progress && progress->stopRequested()) {
                stopped = true;
                return;
            }
            const QString employee = st.value(col[0]).toString();
            auto it = at.constFind(employee);
            if (it == at.constEnd()) {
                it = at.insert(employee, int(totals.size()));
                totals.append({employee, Decimal(0)});
                cents.append(0);
            }
            const QVariant rate = st.value(col[1]), qty = st.value(col[2]), unit = st.value(col[3]);
            const int kind = st.value(col[4]).toInt();
            qint64 c = 0;
            const auto isNumber = [](const QVariant& v) {
                return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
            };
            if (isNumber(rate) && isNumber(qty) && isNumber(unit) &&
                recordCommissionCents(kind, unit.toDouble(), qty.toDouble(), rate.toDouble(), &c))
                cents[*it] += c;
            else
                totals[*it].amount += recordCommission(kind, Decimal::fromVariant(unit), Decimal::fromVariant(qty),
                                                       Decimal::fromVariant(rate));
        }
        for (int i = 0; i < totals.size(); ++i) totals[i].amount += Decimal(cents[i]).dividedBy(Decimal(100), 2);
    };
    if (reader) work::runOffThread(progress, [&] { sum(*reader); });
    else sum(dm.mainADOC);
    if (stopped) return -1;

    dm.ADODS_ygtchz.setFiltered(false);
    dm.ADODS_ygtchz.close();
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
