/*
 * Adds journal rows up in one pass into totals per kind and per way of payment, and words the
 * results for the window and the print. cashUp() finds or creates each total by its key and sorts
 * both lists once all rows are counted. The text functions only format totals, a chain head or a
 * check result handed to them, while the operator list is read from the database.
 */
#include "journal/cashup.h"

#include "core/formats.h"
#include "db/statement.h"

#include <algorithm>

namespace journal {

namespace {

// Appends a blank entry when the key is new, so a key has one entry and only keys that occur are
// listed. The reference points into the list and must not be kept past the next append.
template <class T>
T& entryFor(QList<T>& list, const QString& key, QString T::*field)
{
    for (T& t : list)
        if (t.*field == key) return t;
    list.append(T{});
    list.last().*field = key;
    return list.last();
}

template <class T>
void sortBy(QList<T>& list, const QStringList& order, QString T::*field)
{
    // A key outside `order` ranks behind the known ones; the stable sort keeps such keys in the
    // order they first occurred.
    auto rank = [&order](const QString& k) {
        const qsizetype i = order.indexOf(k);
        return i < 0 ? order.size() : i;
    };
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return rank(a.*field) < rank(b.*field); });
}

} // namespace

CashUp cashUp(const QList<Movement>& rows)
{
    CashUp c;
    for (const Movement& m : rows) {
        KindTotal& k = entryFor(c.kinds, m.kind, &KindTotal::kind);
        ++k.rows;
        k.balanceChange += m.balanceChange;
        k.pointsChange += m.pointsChange;
        k.usesChange += m.usesChange;
        k.received += m.received;
        if (m.payment.isEmpty()) continue;
        WayTotal& w = entryFor(c.ways, m.payment, &WayTotal::way);
        ++w.rows;
        w.received += m.received;
        // Cash of 120, credit card 80 and card 50 give three ways, but held() is 200.
        if (m.payment == way::Cash) c.cash += m.received;
        if (m.payment == way::CreditCard) c.creditCard += m.received;
    }
    sortBy(c.kinds, kind::all(), &KindTotal::kind);
    sortBy(c.ways, {way::Cash, way::CreditCard, way::Card, way::CountCard, way::Account}, &WayTotal::way);
    return c;
}

QString heldText(const CashUp& c)
{
    return QStringLiteral("现金 %1，信用卡 %2，合计 %3").arg(fmt::yuan(c.cash), fmt::yuan(c.creditCard), fmt::yuan(c.held()));
}

QString headText(const Head& h)
{
    return QStringLiteral("第 %1 行，校验码 %2").arg(h.number).arg(h.hash);
}

QString reportText(const Report& r, int maxProblems)
{
    if (r.ok())
        return QStringLiteral("资金流水校验通过：共 %1 行记录、%2 张会员卡、%3 张消费单，全部相符。")
            .arg(r.rows).arg(r.cards).arg(r.visits);
    QStringList lines{QStringLiteral("资金流水校验发现以下不符：")};
    for (int i = 0; i < r.problems.size() && i < maxProblems; ++i) lines << r.problems.at(i);
    if (r.problems.size() > maxProblems) lines << QStringLiteral("……另有 %1 处未列出。").arg(r.problems.size() - maxProblems);
    return lines.join(QLatin1Char('\n'));
}

QStringList journalOperators(db::Connection& c)
{
    QStringList out;
    db::Statement st(c, QStringLiteral("select distinct [操作员] from [资金流水] where [操作员]<>'' order by [操作员]"), {});
    while (st.next()) out << st.value(0).toString();
    return out;
}

} // namespace journal
