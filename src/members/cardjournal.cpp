/*
 * Takes a snapshot of a card's holdings, subtracts one snapshot from another and writes the
 * outcome as journal rows. A caller can read the state before and after a movement and journal the
 * difference, or journal a whole snapshot with a sign.
 */
#include "members/cardjournal.h"

#include "core/text.h"
#include "db/statement.h"

namespace members {

using text::q;

CardState readCardState(db::Connection& c, const QString& card)
{
    CardState s;
    {
        db::Statement m(c, q("select [会员姓名],[卡内金额],[会员积分] from [会员信息] where [会员卡号]=:hykh"), {{q(":hykh"), card}});
        if (m.next()) {
            s.found = true;
            s.name = m.value(0).toString();
            s.balance = Decimal::fromVariant(m.value(1));
            s.points = m.value(2).toLongLong();
        }
    }
    db::Statement u(c, q("select [服务项目],[剩余次数] from [计次卡消费] where [会员卡号]=:hykh order by rowid"), {{q(":hykh"), card}});
    while (u.next()) s.uses.append({u.value(0).toString(), u.value(1).toLongLong()});
    return s;
}

CardState difference(const CardState& after, const CardState& before)
{
    CardState d;
    d.found = after.found;
    d.name = after.name;
    d.balance = after.balance - before.balance;
    d.points = after.points - before.points;
    // Matched rows leave this copy, so repeated services pair off one to one, and what remains is
    // gone from after. Before A 5, B 2 and after A 3, C 4 give A -2, C +4, B -2.
    QList<QPair<QString, qint64>> rest = before.uses;
    for (const auto& [service, n] : after.uses) {
        qint64 was = 0;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest[i].first != service) continue;
            was = rest[i].second;
            rest.removeAt(i);
            break;
        }
        d.uses.append({service, n - was});
    }
    for (const auto& [service, n] : rest) d.uses.append({service, -n});
    return d;
}

bool isEmpty(const CardState& s)
{
    // A remainder that rounds to zero cents counts as nothing; found and name are ignored.
    if (!s.balance.roundedToCents().isZero() || s.points != 0) return false;
    for (const auto& u : s.uses)
        if (u.second != 0) return false;
    return true;
}

void journalHoldings(db::Connection& c, const journal::Entry& e, const CardState& moved, int sign)
{
    journal::Entry row = e;
    row.balanceChange = moved.balance * Decimal(sign);
    row.pointsChange = moved.points * sign;
    journal::append(c, row);
    for (const auto& [service, n] : moved.uses) {
        if (n == 0) continue;
        journal::Entry u = e;
        u.service = service;
        u.usesChange = n * sign;
        // The first row already carries the money received; repeating it here would count it again
        // for each service.
        u.received = Decimal();
        u.payment.clear();
        journal::append(c, u);
    }
}

} // namespace members
