/*
 * Computes what a visit's bill does to a member's card and writes the result to the visit, stock,
 * member, account and journal tables. settle() and putOnAccount() close an open visit, and
 * settle() can also finish one that putOnAccount() closed earlier; deleteBill() drops such a bill
 * instead. Each opens a transaction first, does its refusal checks inside it and commits last,
 * after the journal row. The arithmetic sits in functions without database access, which settle()
 * feeds with the member's values from before the bill.
 */
#include "visits/checkout.h"

#include "core/formats.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "settings/cards.h"
#include "core/text.h"
#include "members/memberfields.h"
#include "settings/cardfields.h"
#include "settings/goodsfields.h"
#include "visits/visitno.h"

namespace checkout {

namespace {
using text::q;
QVariant money(const Decimal& d) { return QVariant::fromValue(d.roundedToCents()); }

const QString kService = QStringLiteral("服务类");
} // namespace

// Any code other than the three listed reads as on account, not just 0.
QString wayText(int way)
{
    switch (way) {
    case ByCard: return q("储值卡消费");
    case ByCash: return q("现金消费");
    case ByCreditCard: return q("信用卡消费");
    }
    return q("挂帐");
}

// With a threshold of 100 and 10 yuan per point, a bill of 150 earns 15 points. After 80 of
// earlier spending, a bill of 50 reaches 130 and earns 3, for the 30 above the threshold. After 50
// of earlier spending, a bill of 30 earns nothing.
qint64 amountPoints(const Decimal& amount, const Decimal& cumulative, const Decimal& threshold,
                    const Decimal& yuanPerPoint)
{
    if (yuanPerPoint <= Decimal() || amount <= Decimal()) return 0;
    // Once either figure alone reaches the threshold the whole amount counts, not just the part
    // above it.
    if (amount >= threshold || cumulative >= threshold) return Decimal::divTrunc(amount, yuanPerPoint);
    if (amount + cumulative >= threshold) return Decimal::divTrunc(amount + cumulative - threshold, yuanPerPoint);
    return 0;
}

// With a step of 100 and cash of 5, earlier spending of 250 leaves 50 over from its last full
// step. A bill of 180 makes that 230, which is two steps, so the reward is 10.
Decimal cashReward(const Decimal& cumulative, const Decimal& amount, const Decimal& step, const Decimal& cash)
{
    if (step <= Decimal()) return {};
    const qint64 done = Decimal::divTrunc(cumulative, step);
    const Decimal left = cumulative - step * Decimal(done);   // spent since the last full step
    // Fractions of a yuan are cut before the division: 99.99 counts as 99 and does not complete a
    // step of 100.
    const qint64 steps = Decimal::divTrunc(Decimal((left + amount).truncatedToInt()), step);
    if (steps <= 0) return {};
    return (cash * Decimal(steps)).roundedToCents();
}

// Halves go to the even neighbour: 2.5 counts as 2 and 3.5 as 4.
qint64 wholeQuantity(const Decimal& quantity) { return quantity.roundedHalfEven(0).truncatedToInt(); }

// The product is rounded, not the quantity: 3 points per piece times 1.5 pieces is 4.5, which
// becomes 4.
qint64 linePoints(qint64 pointsPerPiece, const Decimal& quantity)
{
    return (Decimal(pointsPerPiece) * quantity).roundedHalfEven(0).truncatedToInt();
}

Card cardAfter(const Card& before, bool countCard, bool byCard, const Decimal& amount, qint64 uses,
               const Decimal& reward, qint64 points)
{
    Card after = before;
    after.visits = before.visits + 1;
    // A count card returns early, so its reward and points arguments are ignored: 10 uses left
    // minus 3 gives a balance of 7, and the total grows by 3.
    if (countCard) {
        after.balance = before.balance - Decimal(uses);
        after.total = before.total + Decimal(uses);
        return after;
    }
    // From a balance of 200, a bill of 80 with a reward of 5 leaves 125 when paid by card and 205
    // when paid in cash.
    after.balance = (byCard ? before.balance - amount : before.balance) + reward;
    after.total = before.total + amount;
    after.points = before.points + points;
    return after;
}

// Reads the member row, then the scheme row by the name the member row carries. An empty card
// returns the defaults without a query, so callers may pass a walk-in straight through.
Member readMember(db::Connection& c, const QString& card)
{
    Member m;
    if (card.isEmpty()) return m;
    db::Dataset member(&c, q("member"),
                       q("select [会员姓名],[会员等级],[优惠方式],[会员密码],[卡内金额],[累计消费],[消费次数],[会员积分],"
                         "[自动升级] from [会员信息] where [会员卡号]=:hykh"));
    member.setParam(q(":hykh"), card);
    member.open();
    if (member.recordCount() == 0) return m;
    m.found = true;
    m.name = member.value(fields::member::kName).toString();
    m.level = member.value(fields::member::kLevel).toString();
    m.scheme = member.value(fields::member::kScheme).toString();
    m.hasPassword = !member.value(q("会员密码")).toString().isEmpty();
    m.card.balance = Decimal::fromVariant(member.value(fields::member::kBalance));
    m.card.total = Decimal::fromVariant(member.value(fields::member::kTotal));
    m.card.visits = member.value(fields::member::kVisits).toLongLong();
    m.card.points = member.value(fields::member::kPoints).toLongLong();
    m.autoUpgrade = member.value(fields::member::kAutoUpgrade).toLongLong() != 0;

    db::Dataset scheme(&c, q("scheme"), q("select [优惠编号],[累计消费],[转换现金] from [储值卡] where [会员卡名称]=:hykmc"));
    scheme.setParam(q(":hykmc"), m.scheme);
    scheme.open();
    // A scheme without a row leaves kind, step and cash at zero, so the member is treated as
    // neither a count card nor a cash-back card.
    if (scheme.recordCount() > 0) {
        m.kind = int(scheme.value(fields::scheme::kKind).toLongLong());
        m.step = Decimal::fromVariant(scheme.value(fields::scheme::kStep));
        m.cash = Decimal::fromVariant(scheme.value(fields::scheme::kCash));
    }
    m.countCard = m.kind == cards::KindCountCard;
    return m;
}

PointsRule readPointsRule(db::Connection& c)
{
    PointsRule rule;
    db::Dataset s(&c, q("points"), q("select [启用积分],[消费积分],[累计积分],[积分规则] from [积分设置]"));
    s.open();
    if (s.recordCount() == 0) return rule;
    // Points need both the switch and rule value 1; with any other rule the checkout gives none.
    rule.on = s.value(q("启用积分")).toLongLong() != 0 && s.value(q("积分规则")).toLongLong() == 1;
    rule.yuanPerPoint = Decimal::fromVariant(s.value(q("消费积分")));
    rule.threshold = Decimal::fromVariant(s.value(q("累计积分")));
    return rule;
}

namespace {

// Whether the visit is waiting for this checkout: open, or - for a bill taken from the account -
// closed without payment with its 挂帐 row still there; and it belongs to this card.
bool waitingToSettle(db::Connection& c, const QString& visitNo, const QString& card, bool onAccount)
{
    db::Dataset v(&c, q("visit"), q("select [会员卡号],[是否结帐],[结帐方式] from [顾客消费] where [消费编号]=:xfbh"));
    v.setParam(q(":xfbh"), visitNo);
    v.open();
    // The card must match the visit's stored one, so a walk-in passes only for a visit stored
    // without a card. A missing or repeated visit number is refused too.
    if (v.recordCount() != 1 || v.value(q("会员卡号")).toString() != card) return false;
    const bool closed = v.value(q("是否结帐")).toLongLong() != 0;
    if (!onAccount) return !closed;
    // putOnAccount() never writes the payment code, so a bill on account is a closed visit whose
    // code still reads 0.
    if (!closed || v.value(q("结帐方式")).toLongLong() != OnAccount) return false;
    return c.scalar(q("select count(*) from [挂帐] where [单号]=:dh and [会员卡号]=:hykh"),
                    {{q(":dh"), visitNo}, {q(":hykh"), card}}).toLongLong() > 0;
}

struct Line {
    QString goods;
    Decimal quantity;
    qint64 pointsPerPiece = 0;
};

QList<Line> linesOf(db::Connection& c, const QString& visitNo)
{
    db::Dataset l(&c, q("lines"), q("select [商品编号],[数量],[所得积分] from [消费商品] where [消费编号]=:xfbh order by rowid"));
    l.setParam(q(":xfbh"), visitNo);
    l.open();
    QList<Line> lines;
    for (int r = 0; r < l.recordCount(); ++r)
        lines.append({l.valueAt(r, 0).toString(), Decimal::fromVariant(l.valueAt(r, 1)), l.valueAt(r, 2).toLongLong()});
    return lines;
}

// Products leave the stock; services have none. A goods code that is gone counts as a product
// with stock 0, whose update changes no row. Read per line, so two lines of one goods both count.
void lowerStock(db::Connection& c, const Line& line)
{
    db::Dataset g(&c, q("goods"), q("select [数量],[所属类别] from [商品信息] where [商品编号]=:spbh"));
    g.setParam(q(":spbh"), line.goods);
    g.open();
    const bool found = g.recordCount() > 0;
    if (found && g.value(fields::goods::kCategory).toString() == kService) return;
    const Decimal stock = found ? Decimal::fromVariant(g.value(fields::goods::kQuantity)) : Decimal();
    // The new stock is not held at zero: 2 in stock less 5 sold stores -3.
    c.execute(q("update [商品信息] set [数量]=:sl where [商品编号]=:spbh"),
              {{q(":sl"), QVariant::fromValue(stock - line.quantity)}, {q(":spbh"), line.goods}});
}

} // namespace

// The first refusal that applies is returned, so the order decides which message the user gets.
// The two tests that need no database come first.
Outcome check(db::Connection& c, const Request& r)
{
    if (!fmt::withinEntryLimit(r.amount.roundedToCents())) return Outcome::AmountTooLarge;
    if (r.card.isEmpty() && r.way == ByCard) return Outcome::WalkInByCard;
    if (!waitingToSettle(c, r.visitNo, r.card, r.onAccount)) return Outcome::NotOpen;
    // A walk-in has no balance or points to check, so it may go on once the visit is known to be
    // waiting.
    if (r.card.isEmpty()) return Outcome::Done;
    const Member m = readMember(c, r.card);
    // The amount is rounded as settle() rounds it, so the balance is tested against exactly what
    // will be deducted. A count card is not tested here. A card whose member is gone has a balance
    // of 0, so any positive amount by card is refused.
    if (r.way == ByCard && !m.countCard && r.amount.roundedToCents() > m.card.balance)
        return Outcome::InsufficientBalance;
    if (readPointsRule(c).on && !m.countCard && r.yuanPerPoint <= Decimal()) return Outcome::ZeroPointsBase;
    return Outcome::Done;
}

Result settle(db::Connection& c, const Request& r)
{
    Result res;
    db::Transaction tx(c);
    // The check runs again inside the transaction, so an answer the window got earlier is not
    // relied on. A refusal returns before the first write.
    res.outcome = check(c, r);
    if (res.outcome != Outcome::Done) return res;

    const bool member = !r.card.isEmpty();
    const Member m = readMember(c, r.card);
    res.countCard = member && m.countCard;
    // A count card overrides the way that was chosen.
    res.way = res.countCard ? ByCard : r.way;
    const Decimal amount = r.amount.roundedToCents();
    const PointsRule rule = readPointsRule(c);
    const bool pointsOn = member && rule.on;

    qint64 uses = 0, points = 0;
    for (const Line& line : linesOf(c, r.visitNo)) {
        // A bill from the account had its stock lowered by putOnAccount(); doing it again would
        // take the goods out twice.
        if (!r.onAccount) lowerStock(c, line);
        if (pointsOn) points += linePoints(line.pointsPerPiece, line.quantity);
        uses += wholeQuantity(line.quantity);
    }
    // The total passed here is the one before this bill, as amountPoints() adds the amount itself.
    if (pointsOn && !res.countCard) points += amountPoints(amount, m.card.total, rule.threshold, r.yuanPerPoint);
    // Line points gathered above are dropped for a count card.
    res.points = pointsOn && !res.countCard ? points : 0;
    // For a count card this column holds uses: lines of 2 and 1 pieces store 3, whatever amount
    // was requested.
    res.amount = res.countCard ? Decimal(uses) : amount;
    if (member && !res.countCard && m.kind == cards::KindConversion)
        res.reward = cashReward(m.card.total, amount, m.step, m.cash);

    c.execute(q("update [顾客消费] set [消费金额/次数]=:xfje,[所得积分]=:sdjf,[消费备注]=:xfbz,[是否结帐]=:sfjz,"
                "[结帐方式]=:jzfs where [消费编号]=:xfbh"),
              {{q(":xfje"), money(res.amount)}, {q(":sdjf"), res.points}, {q(":xfbz"), r.remark.trimmed()},
               {q(":sfjz"), true}, {q(":jzfs"), res.way}, {q(":xfbh"), r.visitNo}});

    // When the card's member is gone, the visit is still closed and journalled, but no card is
    // updated and res.card keeps its defaults.
    if (m.found) {
        res.card = cardAfter(m.card, res.countCard, r.way == ByCard, amount, uses, res.reward, res.points);
        c.execute(q("update [会员信息] set [卡内金额]=:knje,[累计消费]=:ljxf,[消费次数]=:xfcs,[会员积分]=:hyjf "
                    "where [会员卡号]=:hykh"),
                  {{q(":knje"), money(res.card.balance)}, {q(":ljxf"), money(res.card.total)},
                   {q(":xfcs"), res.card.visits}, {q(":hyjf"), res.card.points}, {q(":hykh"), r.card}});
        if (m.autoUpgrade && pointsOn && !res.countCard) {
            // The level is judged by the points after this bill, so the bill that reaches a new
            // level grants it at once.
            const QString level = cards::upgradedLevel(cards::levelsInStoredOrder(c), res.card.points, m.level);
            if (level != m.level) {
                c.execute(q("update [会员信息] set [会员等级]=:hydj where [会员卡号]=:hykh"),
                          {{q(":hydj"), level}, {q(":hykh"), r.card}});
                res.newLevel = level;
            }
        }
    }

    if (r.onAccount)
        c.execute(q("delete from [挂帐] where [单号]=:dh and [会员卡号]=:hykh"), {{q(":dh"), r.visitNo}, {q(":hykh"), r.card}});

    journal::Entry e;
    e.kind = r.onAccount ? journal::kind::AccountSettled : journal::kind::Checkout;
    e.card = r.card;
    e.name = m.found ? m.name : visits::customerOfVisit(c, r.visitNo);
    e.billNo = r.visitNo;
    // What the card really moved: a card whose member is gone moved nothing.
    if (m.found) {
        // The change includes the reward: 80 paid by card with 5 back is -75, and the same bill in
        // cash is +5. For a count card it is minus the uses.
        e.balanceChange = res.card.balance - m.card.balance;
        e.pointsChange = res.card.points - m.card.points;
    }
    QStringList notes;
    if (res.countCard) {
        e.payment = journal::way::CountCard;
        notes << q("计次 %1次").arg(uses);
    } else {
        e.payment = res.way == ByCash ? journal::way::Cash : res.way == ByCreditCard ? journal::way::CreditCard
                                                                                     : journal::way::Card;
        e.received = amount;
    }
    if (!res.reward.isZero()) notes << q("消费返现 %1").arg(fmt::yuan(res.reward));
    if (!res.newLevel.isEmpty()) notes << q("升级为%1").arg(res.newLevel);
    e.remark = notes.join(q("；"));
    journal::append(c, e);
    tx.commit();
    return res;
}

Outcome putOnAccount(db::Connection& c, const AccountRequest& r)
{
    if (r.card.isEmpty()) return Outcome::WalkInOnAccount;
    db::Transaction tx(c);
    // A member who is gone reads as no count card, so that case passes this test.
    if (readMember(c, r.card).countCard) return Outcome::CountCardOnAccount;
    // Passing false demands an open visit, so a second call for the same visit is refused and
    // cannot lower the stock twice.
    if (!waitingToSettle(c, r.visitNo, r.card, false)) return Outcome::NotOpen;

    for (const Line& line : linesOf(c, r.visitNo)) lowerStock(c, line);
    const QString remark = r.remark.trimmed();
    c.execute(q("update [顾客消费] set [消费备注]=:xfbz,[是否结帐]=:sfjz where [消费编号]=:xfbh"),
              {{q(":xfbz"), remark}, {q(":sfjz"), true}, {q(":xfbh"), r.visitNo}});
    // Visit number and card together identify this row; settle() needs it to accept the bill and
    // removes it afterwards, and deleteBill() finds it by the same pair.
    c.execute(q("insert into [挂帐] ([单号],[挂单日期],[会员卡号],[会员姓名],[总金额],[备注]) "
                "values(:dh,:gdrq,:hykh,:hyxm,:zje,:bz)"),
              {{q(":dh"), r.visitNo}, {q(":gdrq"), fmt::dbDate(r.day)}, {q(":hykh"), r.card}, {q(":hyxm"), r.name},
               {q(":zje"), money(r.amount)}, {q(":bz"), remark}});

    journal::Entry e;
    e.kind = journal::kind::OnAccount;
    e.card = r.card;
    e.name = r.name;
    e.billNo = r.visitNo;
    e.payment = journal::way::Account;
    e.remark = q("挂帐 %1").arg(fmt::yuan(r.amount.roundedToCents()));
    if (!remark.isEmpty()) e.remark += q("；") + remark;
    journal::append(c, e);
    tx.commit();
    return Outcome::Done;
}

// Stock and visit are left as they are. With its row gone and the visit still closed, the bill can
// no longer be settled, either as an open visit or from the account.
Outcome deleteBill(db::Connection& c, const QString& billNo, const QString& card)
{
    db::Transaction tx(c);
    db::Dataset bill(&c, q("bill"), q("select [会员姓名],[总金额],[挂单日期] from [挂帐] where [单号]=:dh and [会员卡号]=:hykh"));
    bill.setParam(q(":dh"), billNo);
    bill.setParam(q(":hykh"), card);
    bill.open();
    if (bill.isEmpty()) return Outcome::NotOpen;
    // Total and day are taken for the journal remark, since after the delete the journal is where
    // they remain.
    const Decimal total = Decimal::fromVariant(bill.value(q("总金额")));
    const QDate day = fmt::parseDbDateTime(bill.value(q("挂单日期"))).date();
    c.execute(q("delete from [挂帐] where [单号]=:dh and [会员卡号]=:hykh"), {{q(":dh"), billNo}, {q(":hykh"), card}});

    journal::Entry e;
    e.kind = journal::kind::AccountDeleted;
    e.card = card;
    e.name = bill.value(q("会员姓名")).toString();
    e.billNo = billNo;
    e.payment = journal::way::Account;
    e.remark = q("删除挂帐 %1").arg(fmt::yuan(total));
    // A date that cannot be parsed is left out of the remark and does not stop the deletion.
    if (day.isValid()) e.remark += q("（%1挂单）").arg(day.toString(q("yyyy-MM-dd")));
    journal::append(c, e);
    tx.commit();
    return Outcome::Done;
}

} // namespace checkout
