/*
 * Turns a payment into balance or uses on a member card and books it. The small functions at the
 * top are pure arithmetic and wording; rechargeCard reads the member and the scheme, refuses
 * whatever cannot be booked before its first write, then splits into a count-card path and a money
 * path. Both paths collect what was added in a CardState, journal it and commit last.
 */
#include "members/recharge.h"

#include "core/formats.h"
#include "core/text.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "members/cardjournal.h"
#include "members/memberfields.h"
#include "settings/cardfields.h"
#include "settings/cards.h"
#include "settings/settingsfields.h"

namespace recharge {

namespace {
using text::q;

// The recharge's journal rows: what the card got, with the payment taken in cash.
void journalRecharge(db::Connection& c, const Request& r, const Result& res, const members::CardState& credited)
{
    // Reads the finished result, so uses, bonus and new level must be set in it before the call.
    // The remark grows by what applies: 100 paid and 120 credited on a money card adds a bonus of
    // 20, while equal amounts add none.
    journal::Entry e;
    e.kind = journal::kind::Recharge;
    e.card = r.card;
    e.name = res.name;
    e.operatorName = r.operatorName;
    e.received = res.paid;
    e.payment = journal::way::Cash;
    e.remark = q("交费") + fmt::yuan(res.paid);
    const Decimal bonus = (res.credited - res.paid).roundedToCents();
    if (!res.countCard && !bonus.isZero()) e.remark += q("，优惠金额") + fmt::yuan(bonus);
    if (res.countCard) e.remark += q("，增加%1次").arg(res.usesAdded);
    if (!res.newLevel.isEmpty()) e.remark += q("，升级为") + res.newLevel;
    members::journalHoldings(c, e, credited);
}
} // namespace

Decimal creditedAmount(int kind, const Decimal& factor, const Decimal& paid)
{
    // With a factor of 1.2, a payment of 100 credits 120.00.
    if (kind == DepositBonus) return (paid * factor).roundedToCents();
    return paid.roundedToCents();
}

qint64 rechargePoints(bool pointsOn, int rule, const Decimal& paid, const Decimal& yuanPerPoint)
{
    if (!pointsOn || rule != 0) return 0;
    // Also keeps a zero base away from the division below.
    if (yuanPerPoint <= Decimal()) return 0;
    if (paid <= Decimal()) return 0;
    // The remainder earns nothing: 95 paid at 10 yuan per point gives 9 points.
    return Decimal::divTrunc(paid, yuanPerPoint);
}

Units countCardUnits(const Decimal& paid, const Decimal& unitPrice)
{
    if (unitPrice <= Decimal() || paid < Decimal()) return {};
    const qint64 u = Decimal::divTrunc(paid, unitPrice);
    // Multiplying back exposes a remainder: at a price of 100, 300 gives 3 units and ok, while 250
    // gives 2 units and is not ok. A payment of zero passes as 0 units; rechargeCard turns it away
    // earlier.
    if (unitPrice * Decimal(u) != paid) return {false, u};
    return {true, u};
}

QString schemeDescription(int kind, const Decimal& factor, const Decimal& step, const Decimal& cash,
                          const Decimal& unitPrice)
{
    switch (kind) {
    case DepositBonus:
        // A factor of exactly 1 changes nothing, so the multiplier is left out of the text.
        return factor != Decimal(1) ? q("实际款=所付存款*") + fmt::money(factor) : q("实际款=所付存款");
    case SpendingToCash:
        return q("累计消费") + fmt::money(step) + q("元 转换现金") + fmt::money(cash) + q("元");
    case CountCard:
        return q("服务金额：") + fmt::money(unitPrice) + q("元");
    }
    return {};
}

Result rechargeCard(db::Connection& c, const Request& r)
{
    Result res;
    res.card = r.card;
    res.paid = r.paid.roundedToCents();
    // The credited amount is taken from the request and not recomputed from the scheme, so the
    // caller must have applied the factor already.
    res.credited = r.credited.roundedToCents();
    // Checked on the rounded amounts, which are the ones that get booked.
    if (!fmt::withinEntryLimit(res.paid) || !fmt::withinEntryLimit(res.credited)) {
        res.outcome = Outcome::TooLarge;
        return res;
    }

    // The balance and points read below are written back as new totals, so reading and writing
    // belong in one transaction. Every early return comes before the first write.
    db::Transaction tx(c);
    db::Dataset member(&c, q("member"),
                       q("select [会员姓名],[会员等级],[优惠方式],[卡内金额],[会员积分],[自动升级],[当前状态] "
                         "from [会员信息] where [会员卡号]=:hykh"));
    member.setParam(q(":hykh"), r.card);
    member.open();
    if (member.recordCount() == 0) { res.outcome = Outcome::MemberMissing; return res; }
    res.name = member.value(fields::member::kName).toString();
    const QString level = member.value(fields::member::kLevel).toString();
    const QString scheme = member.value(fields::member::kScheme).toString();
    const Decimal balance = Decimal::fromVariant(member.value(fields::member::kBalance));
    const qint64 points = member.value(fields::member::kPoints).toLongLong();
    const bool autoUpgrade = member.value(fields::member::kAutoUpgrade).toLongLong() != 0;
    // The state is tested before the amount, so an unusable card is reported as such even when the
    // payment is zero.
    if (member.value(fields::member::kState).toString() != q("可用")) { res.outcome = Outcome::CardUnusable; return res; }
    if (res.paid.isZero()) { res.outcome = Outcome::ZeroPayment; return res; }

    db::Dataset card(&c, q("scheme"), q("select [优惠编号],[服务金额] from [储值卡] where [会员卡名称]=:hykmc"));
    card.setParam(q(":hykmc"), scheme);
    card.open();
    if (card.recordCount() == 0) { res.outcome = Outcome::SchemeMissing; return res; }
    const int kind = int(card.value(fields::scheme::kKind).toLongLong());
    res.countCard = kind == CountCard;

    Units units;
    if (res.countCard) {
        res.unitPrice = Decimal::fromVariant(card.value(fields::scheme::kUnitPrice));
        // A count card without a positive price cannot be divided into units, so it ends like a
        // missing scheme and not as a wrong multiple.
        if (res.unitPrice <= Decimal()) { res.outcome = Outcome::SchemeMissing; return res; }
        units = countCardUnits(res.paid, res.unitPrice);
        if (!units.ok) { res.outcome = Outcome::NotMultiple; return res; }
    }

    // Declared outside the branch because the crediting loop further down walks the same rows; it
    // is opened for count cards only.
    db::Dataset services(&c, q("services"), q("select [服务项目],[服务次数] from [计次卡明细] where [计次卡名称]=:jckmc order by rowid"));
    if (res.countCard) {
        services.setParam(q(":jckmc"), scheme);
        services.open();
        if (services.isEmpty()) { res.outcome = Outcome::NoServices; return res; }
    }

    // Level and scheme are stored as they stood before this recharge; an upgrade further down does
    // not alter this row.
    c.execute(q("insert into [会员充值] ([会员卡号],[会员姓名],[会员等级],[优惠方式],[交费日期],[交费金额],[优惠金额],[操作员],[门店]) "
                "values(:hykh,:hyxm,:hydj,:yhfs,:jfrq,:jfje,:yhje,:czy,:md)"),
              {{q(":hykh"), r.card}, {q(":hyxm"), res.name}, {q(":hydj"), level}, {q(":yhfs"), scheme},
               {q(":jfrq"), fmt::dbDateTime(r.when)}, {q(":jfje"), QVariant::fromValue(res.paid)},
               {q(":yhje"), QVariant::fromValue((res.credited - res.paid).roundedToCents())}, {q(":czy"), r.operatorName},
               {q(":md"), journal::Desk::branch}});

    members::CardState credited;
    if (res.countCard) {
        for (int i = 0; i < services.recordCount(); ++i) {
            const QString service = services.valueAt(i, 0).toString();
            // Three units of a card whose service row holds 5 uses add 15 uses of that service.
            const qint64 added = units.units * services.valueAt(i, 1).toLongLong();
            const db::Params key{{q(":hykh"), r.card}, {q(":fwxm"), service}};
            const QVariant current = c.scalar(q("select [剩余次数] from [计次卡消费] where [会员卡号]=:hykh and [服务项目]=:fwxm"), key);
            // An invalid value means the query found no row for this service.
            if (current.isValid()) {
                c.execute(q("update [计次卡消费] set [剩余次数]=:sycs where [会员卡号]=:hykh and [服务项目]=:fwxm"),
                          {{q(":sycs"), current.toLongLong() + added}, key[0], key[1]});
            } else {
                // A service added to the card after the member joined: give it its row, so the
                // uses paid for can be consumed.
                c.execute(q("insert into [计次卡消费] ([会员卡号],[服务项目],[剩余次数]) values(:hykh,:fwxm,:sycs)"),
                          {key[0], key[1], {q(":sycs"), added}});
            }
            res.usesAdded += added;
            credited.uses.append({service, added});
        }
        // For a count card 卡内金额 holds uses, not money: 4 left plus 15 and 6 added gives 21 new
        // uses and a total of 25.
        res.newBalance = balance + Decimal(res.usesAdded);
        c.execute(q("update [会员信息] set [卡内金额]=:knje where [会员卡号]=:hykh"),
                  {{q(":knje"), QVariant::fromValue(res.newBalance)}, {q(":hykh"), r.card}});
        // The journal gets the uses added, not the new total. This path ends here, so a count card
        // earns no points and no upgrade.
        credited.balance = Decimal(res.usesAdded);
        journalRecharge(c, r, res, credited);
        tx.commit();
        res.outcome = Outcome::Done;
        return res;
    }

    res.newBalance = balance + res.credited;
    c.execute(q("update [会员信息] set [卡内金额]=:knje where [会员卡号]=:hykh"),
              {{q(":knje"), QVariant::fromValue(res.newBalance)}, {q(":hykh"), r.card}});

    db::Dataset settings(&c, q("points"), q("select [启用积分],[消费积分],[积分规则] from [积分设置]"));
    settings.open();
    const bool pointsOn = settings.recordCount() > 0 && settings.value(fields::points::kOn).toLongLong() != 0;
    // With no settings row the rule becomes -1, which cannot be mistaken for rule 0.
    const int rule = settings.recordCount() > 0 ? int(settings.value(fields::points::kRule).toLongLong()) : -1;
    if (pointsOn && rule == 0) {
        const Decimal base = Decimal::fromVariant(settings.value(fields::points::kYuanPerPoint));
        // Points follow the money paid, not the amount credited, so a bonus earns none.
        res.pointsAdded = rechargePoints(pointsOn, rule, res.paid, base);
        const qint64 newPoints = points + res.pointsAdded;
        c.execute(q("update [会员信息] set [会员积分]=:hyjf where [会员卡号]=:hykh"),
                  {{q(":hyjf"), newPoints}, {q(":hykh"), r.card}});
        if (autoUpgrade) {
            // The level is judged by the points including this recharge, against the level read at
            // the start.
            const QString upgraded = cards::upgradedLevel(cards::levelsInStoredOrder(c), newPoints, level, true);
            if (upgraded != level) res.newLevel = upgraded;
            // The name stays empty when the level is unchanged, and an empty name is never written
            // to the member.
            if (!res.newLevel.isEmpty())
                c.execute(q("update [会员信息] set [会员等级]=:hydj where [会员卡号]=:hykh"),
                          {{q(":hydj"), res.newLevel}, {q(":hykh"), r.card}});
        }
    }
    // Again only the increases; the points stay 0 when the rule did not apply.
    credited.balance = res.credited;
    credited.points = res.pointsAdded;
    // Comes after the upgrade because the remark names the new level, and before the commit so
    // that the journal and the card change together.
    journalRecharge(c, r, res, credited);
    tx.commit();
    res.outcome = Outcome::Done;
    return res;
}

} // namespace recharge
