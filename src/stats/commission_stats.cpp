#include "stats/commission_stats.h"

#include "core/formats.h"
#include "core/progress.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "core/text.h"

#include <QHash>
#include <cstring>
#include <cmath>

namespace commission {

namespace {
using text::q;

const char16_t kSummarySql[] =
    u"select [员工姓名],[提成比例],[数量],[消费金额],[提成类别] from [员工提成] where [日期]>=:begintime and [日期]<=:endtime";
const char16_t kDetailsSql[] =
    u"select [提成比例],[日期],[会员卡号],[顾客名称],[数量],[消费金额],[提成类别] from [员工提成] "
    u"where [员工姓名]=:ygxm and [日期]>=:begintime and [日期]<=:endtime";

// The records of one branch are those of its visits: the join only then, which keeps the
// statements of all branches on the records alone.
const char16_t kBranchSummarySql[] =
    u"select t.[员工姓名],t.[提成比例],t.[数量],t.[消费金额],t.[提成类别] from [员工提成] t "
    u"join [顾客消费] v on v.[消费编号]=t.[消费编号] "
    u"where t.[日期]>=:begintime and t.[日期]<=:endtime and v.[门店]=:branch";
const char16_t kBranchDetailsSql[] =
    u"select t.[提成比例],t.[日期],t.[会员卡号],t.[顾客名称],t.[数量],t.[消费金额],t.[提成类别] from [员工提成] t "
    u"join [顾客消费] v on v.[消费编号]=t.[消费编号] "
    u"where t.[员工姓名]=:ygxm and t.[日期]>=:begintime and t.[日期]<=:endtime and v.[门店]=:branch";

db::Params rangeParams(const QDate& from, const QDate& to, const QString& branch)
{
    // Commission dates are stored as dates; the whole of the last day is included all the same.
    db::Params p{{q(":begintime"), fmt::dayStart(from)}, {q(":endtime"), fmt::dayEnd(to)}};
    if (!branch.isEmpty()) p.append({q(":branch"), branch});
    return p;
}

// The result columns of `names`, in that order; a missing one throws.
QList<int> columnsOf(const db::Statement& st, const QString& context, const QStringList& names)
{
    QList<int> cols;
    for (const QString& name : names) {
        int found = -1;
        for (int c = 0; c < st.columnCount() && found < 0; ++c)
            if (st.columnName(c) == name) found = c;
        if (found < 0) throw db::DbError(context + q(": 字段 ") + name + q(" 不存在"));
        cols << found;
    }
    return cols;
}

bool isNumber(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong; }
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

void clearWorkTables(db::Connection& c)
{
    db::Transaction tx(c);
    c.execute(q("delete from [员工提成汇总]"));
    c.execute(q("delete from [员工提成明细]"));
    tx.commit();
}

int rebuildSummary(db::Connection& c, const QDate& from, const QDate& to, db::Connection* reader, work::Progress* progress,
                   const QString& branch)
{
    // Streamed into one total per employee: years of records are never held at once.
    QList<Total> totals;
    bool stopped = false;
    const QString sql = QString::fromUtf16(branch.isEmpty() ? kSummarySql : kBranchSummarySql);
    const db::Params params = rangeParams(from, to, branch);
    const auto sum = [&](db::Connection& on) {
        db::Statement st(on, sql, params);
        st.setContext(q("员工提成汇总"));
        const QList<int> col = columnsOf(st, q("员工提成汇总"), {q("员工姓名"), q("提成比例"), q("数量"), q("消费金额"), q("提成类别")});
        QHash<QString, int> at;
        // The employees' names as stored, beside their totals: a record's name is compared
        // as it is stored, most often with the last one met, and made a string only when new.
        QList<QByteArray> stored;
        QList<int> storedAt;
        int last = -1;
        const auto totalOf = [&]() -> int {
            QByteArrayView bytes;
            if (!st.textBytes(col[0], &bytes)) {
                const QString employee = st.value(col[0]).toString();
                auto it = at.constFind(employee);
                if (it != at.constEnd()) return *it;
                totals.append({employee, Decimal(0)});
                return *at.insert(employee, int(totals.size() - 1));
            }
            const auto same = [&](int i) {
                return stored[i].size() == bytes.size() && std::memcmp(stored[i].constData(), bytes.data(), size_t(bytes.size())) == 0;
            };
            if (last >= 0 && same(last)) return storedAt[last];
            for (int i = 0; i < stored.size(); ++i)
                if (same(i)) {
                    last = i;
                    return storedAt[i];
                }
            const QString employee = QString::fromUtf8(bytes.data(), bytes.size());
            auto it = at.constFind(employee);
            if (it == at.constEnd()) {
                totals.append({employee, Decimal(0)});
                it = at.insert(employee, int(totals.size() - 1));
            }
            stored.append(bytes.toByteArray());
            storedAt.append(*it);
            last = int(stored.size() - 1);
            return *it;
        };
        QList<qint64> cents;   // the records that sum in whole cents, beside the exact rest
        int rows = 0;
        while (st.next()) {
            if ((++rows & 1023) == 0 && progress && progress->stopRequested()) {
                stopped = true;
                return;
            }
            const int index = totalOf();
            while (cents.size() < totals.size()) cents.append(0);
            // Numbers read as they are stored; anything else through the exact decimals.
            qint64 storedKind = 0;
            const int kind = st.integer(col[4], &storedKind) ? int(storedKind) : st.value(col[4]).toInt();
            double rate = 0, qty = 0, unit = 0;
            qint64 c = 0;
            if (st.number(col[1], &rate) && st.number(col[2], &qty) && st.number(col[3], &unit) &&
                recordCommissionCents(kind, unit, qty, rate, &c))
                cents[index] += c;
            else
                totals[index].amount += recordCommission(kind, Decimal::fromVariant(st.value(col[3])),
                                                         Decimal::fromVariant(st.value(col[2])),
                                                         Decimal::fromVariant(st.value(col[1])));
        }
        for (int i = 0; i < totals.size(); ++i) totals[i].amount += Decimal(cents[i]).dividedBy(Decimal(100), 2);
    };
    if (reader) work::runOffThread(progress, [&] { sum(*reader); });
    else sum(c);
    if (stopped) return -1;

    db::Transaction tx(c);
    c.execute(q("delete from [员工提成汇总]"));
    db::Statement insert(c, q("insert into [员工提成汇总] ([员工姓名],[提成金额]) values(:ygxm,:tcje)"));
    for (const Total& t : totals) insert.run({{q(":ygxm"), t.employee}, {q(":tcje"), QVariant::fromValue(t.amount)}});
    tx.commit();
    return int(totals.size());
}

int rebuildDetails(db::Connection& c, const QString& employee, const QDate& from, const QDate& to, const QString& branch)
{
    db::Params params = rangeParams(from, to, branch);
    params.append({q(":ygxm"), employee});
    db::Transaction tx(c);
    c.execute(q("delete from [员工提成明细]"));
    db::Statement src(c, QString::fromUtf16(branch.isEmpty() ? kDetailsSql : kBranchDetailsSql), params);
    src.setContext(q("员工提成明细"));
    const QList<int> col = columnsOf(src, q("员工提成明细"), {q("提成类别"), q("消费金额"), q("数量"), q("提成比例"), q("日期"),
                                                            q("会员卡号"), q("顾客名称")});
    // Prepared once: a year holds thousands of detail rows.
    db::Statement insert(c, q("insert into [员工提成明细] ([日期],[会员卡号],[顾客名称],[提成类型],[消费总额],"
                              "[提成比例],[提成金额]) values(:rq,:hykh,:gkmc,:tclx,:xfze,:tcbl,:tcje)"));
    int rows = 0;
    while (src.next()) {
        ++rows;
        const int kind = src.value(col[0]).toInt();
        const QVariant unitV = src.value(col[1]), qtyV = src.value(col[2]), rateV = src.value(col[3]);
        QVariant total, shown, amount;
        // Whole cents and whole quantities (nearly every record) in whole numbers; a cents
        // figure bound as cents / 100 is the double its exact decimal binds as.
        qint64 unitCents = 0, commissionCents = 0;
        const double qty = qtyV.toDouble();
        if (isNumber(unitV) && isNumber(qtyV) && isNumber(rateV) && wholeHundredths(unitV.toDouble(), &unitCents) &&
            std::fabs(qty) < 1e9 && qty == std::trunc(qty) && std::fabs(double(unitCents) * qty) < 1e15 &&
            recordCommissionCents(kind, unitV.toDouble(), qty, rateV.toDouble(), &commissionCents) &&
            std::llabs(commissionCents) < (qint64(1) << 53)) {
            total = double(unitCents * qint64(qty)) / 100;
            shown = isPercent(kind) ? rateV.toDouble() : 0.0;
            amount = double(commissionCents) / 100;
        } else {
            const Decimal unit = Decimal::fromVariant(unitV), quantity = Decimal::fromVariant(qtyV),
                          rate = Decimal::fromVariant(rateV);
            total = QVariant::fromValue(lineAmount(unit, quantity));
            shown = QVariant::fromValue(shownRate(kind, rate));
            amount = QVariant::fromValue(recordCommission(kind, unit, quantity, rate));
        }
        insert.run({{q(":rq"), src.value(col[4])},
                    {q(":hykh"), src.value(col[5]).toString()},
                    {q(":gkmc"), src.value(col[6]).toString()},
                    {q(":tclx"), kindText(kind)},
                    {q(":xfze"), total},
                    {q(":tcbl"), shown},
                    {q(":tcje"), amount}});
    }
    tx.commit();
    return rows;
}

} // namespace commission
