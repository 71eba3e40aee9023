/*
 * Runs the commands on a member card against the database: reporting it lost, changing its number
 * and moving balance to another card. Each command opens a transaction, reads the card through
 * readCard, goes through its checks and returns an outcome at the first that fails, before
 * anything is written. When all pass, it updates the tables, appends the journal rows and commits,
 * so holdings and journal change together.
 */
#include "members/cardops.h"

#include "core/passwordhash.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "members/cardjournal.h"
#include "members/recharge.h"
#include "core/text.h"
#include "members/memberfields.h"
#include "settings/cardfields.h"

namespace cardops {

namespace {
using text::q;

struct Card {
    bool found = false;
    QString state, scheme, password, name;
    Decimal balance;
};

// With no matching row the result keeps found false and empty fields, so callers must test found
// before using the rest.
Card readCard(db::Connection& c, const QString& card)
{
    db::Dataset ds(&c, q("card"), q("select [当前状态],[优惠方式],[会员密码],[卡内金额],[会员姓名] from [会员信息] where [会员卡号]=:hykh"));
    ds.setParam(q(":hykh"), card);
    ds.open();
    Card out;
    if (ds.recordCount() == 0) return out;
    out.found = true;
    out.state = ds.value(0).toString();
    out.scheme = ds.value(1).toString();
    out.password = ds.value(2).toString();
    out.balance = Decimal::fromVariant(ds.value(3));
    out.name = ds.value(4).toString();
    return out;
}

// The kind code of a scheme, -1 when there is no such scheme.
int schemeKind(db::Connection& c, const QString& scheme)
{
    const QVariant v = c.scalar(q("select [优惠编号] from [储值卡] where [会员卡名称]=:hykmc"), {{q(":hykmc"), scheme}});
    return v.isValid() ? int(v.toLongLong()) : -1;
}

// The two texts stored in 当前状态. The checks compare with kUsable alone, so any other text also
// blocks a card.
const QString kUsable = QStringLiteral("可用");
const QString kLost = QStringLiteral("不可用");
} // namespace

// Trimming matches changeCard, which hashes the trimmed password; without it a stray space would
// fail the check. Input of spaces only counts as nothing typed.
bool passwordMatches(const QString& typed, const QString& storedHash)
{
    const QString t = typed.trimmed();
    if (storedHash.isEmpty()) return t.isEmpty();
    return password::verify(t, storedHash);
}

// An unknown card and a card without a password both return an empty string; only found tells them
// apart. Pass null if that does not matter.
QString storedPassword(db::Connection& c, const QString& card, bool* found)
{
    const Card m = readCard(c, card);
    if (found) *found = m.found;
    return m.password;
}

bool hasOpenVisit(db::Connection& c, const QString& card)
{
    return c.scalar(q("select count(*) from [顾客消费] where [会员卡号]=:hykh and [是否结帐]=0"), {{q(":hykh"), card}})
               .toLongLong() > 0;
}

bool MemberCard::usable() const { return state == kUsable; }

// Without a scheme kind keeps its default 0, which says nothing about the card, so schemeFound is
// tested first.
bool MemberCard::countCard() const { return schemeFound && kind == recharge::CountCard; }

// Reads in two steps, because the scheme is looked up by the name stored with the member. If that
// name has no scheme, the member fields are filled while kind and the scheme's numbers keep their
// defaults.
MemberCard readMemberCard(db::Connection& c, const QString& card)
{
    MemberCard m;
    db::Dataset member(&c, q("member"), q("select * from [会员信息] where [会员卡号]=:hykh"));
    member.setParam(q(":hykh"), card);
    member.open();
    m.found = member.recordCount() > 0;
    if (m.found) {
        m.card = member.value(fields::member::kCard).toString();
        m.name = member.value(fields::member::kName).toString();
        m.state = member.value(fields::member::kState).toString();
        m.level = member.value(fields::member::kLevel).toString();
        m.scheme = member.value(fields::member::kScheme).toString();
        m.phone = member.value(q("移动电话")).toString();
        m.balance = member.value(fields::member::kBalance);
        m.total = member.value(fields::member::kTotal);
        m.points = member.value(fields::member::kPoints);
    }
    if (!m.found) return m;

    db::Dataset scheme(&c, q("scheme"), q("select * from [储值卡] where [会员卡名称]=:hykmc"));
    scheme.setParam(q(":hykmc"), m.scheme);
    scheme.open();
    m.schemeFound = scheme.recordCount() > 0;
    if (m.schemeFound) {
        m.kind = int(scheme.value(fields::scheme::kKind).toLongLong());
        m.factor = Decimal::fromVariant(scheme.value(fields::scheme::kFactor));
        m.step = Decimal::fromVariant(scheme.value(fields::scheme::kStep));
        m.cash = Decimal::fromVariant(scheme.value(fields::scheme::kCash));
        m.unitPrice = Decimal::fromVariant(scheme.value(fields::scheme::kUnitPrice));
    }
    return m;
}

QSet<QString> countCardSchemes(db::Connection& c)
{
    db::Dataset ds(&c, q("schemes"), q("select [会员卡名称] from [储值卡] where [优惠编号]=:yhbh"));
    ds.setParam(q(":yhbh"), int(recharge::CountCard));
    ds.open();
    QSet<QString> names;
    for (int row = 0; row < ds.recordCount(); ++row) names.insert(ds.valueAt(row, 0).toString());
    return names;
}

LossOutcome setCardLost(db::Connection& c, const QString& card, const QString& typedPassword, bool lost)
{
    db::Transaction tx(c);
    const Card m = readCard(c, card);
    if (!m.found) return LossOutcome::MemberMissing;
    // The password is asked for in both directions, for reporting a loss and for cancelling it.
    if (!passwordMatches(typedPassword, m.password)) return LossOutcome::WrongPassword;
    c.execute(q("update [会员信息] set [当前状态]=:dqzt where [会员卡号]=:hykh"),
              {{q(":dqzt"), lost ? kLost : kUsable}, {q(":hykh"), card}});
    journal::Entry e;
    e.kind = lost ? journal::kind::Loss : journal::kind::LossCancel;
    e.card = card;
    e.name = m.name;
    e.remark = lost ? q("会员卡挂失") : q("会员卡取消挂失");
    journal::append(c, e);
    tx.commit();
    return LossOutcome::Done;
}

ChangeOutcome changeCard(db::Connection& c, const ChangeRequest& r)
{
    const QString newCard = r.newCard.trimmed();
    if (newCard.isEmpty()) return ChangeOutcome::EmptyNumber;

    db::Transaction tx(c);
    // This comes before the old card is read, so entering the card's present number again also
    // ends in NumberExists.
    if (readCard(c, newCard).found) return ChangeOutcome::NumberExists;
    const Card m = readCard(c, r.oldCard);
    if (!m.found) return ChangeOutcome::MemberMissing;
    if (!passwordMatches(r.oldPassword, m.password)) return ChangeOutcome::WrongOldPassword;
    // Both are compared trimmed, as the password is stored trimmed.
    if (r.newPassword.trimmed() != r.confirmPassword.trimmed()) return ChangeOutcome::PasswordsDiffer;
    if (m.state != kUsable) return ChangeOutcome::CardUnusable;
    if (hasOpenVisit(c, r.oldCard)) return ChangeOutcome::OpenVisit;

    // Must be read before the updates below: afterwards the rows carry the new number and nothing
    // would be found under the old one.
    const members::CardState held = members::readCardState(c, r.oldCard);
    const QString pw = r.newPassword.trimmed();
    // Finds the member by the old number, so it has to run before the loop that replaces that
    // number.
    c.execute(q("update [会员信息] set [会员密码]=:hymm where [会员卡号]=:hykh"),
              {{q(":hymm"), pw.isEmpty() ? QString(QLatin1String("")) : password::hash(pw)}, {q(":hykh"), r.oldCard}});
    // The member's history follows the card, so balances, debts and reminders are still found
    // by the card number the member now carries.
    static const char* const kTables[] = {"会员信息", "计次卡消费", "挂帐", "会员充值", "兑换商品记录",
                                          "顾客消费", "消费商品", "员工提成", "事件提醒", "每日提醒"};
    // A table name cannot be a bound parameter, so it is put into the statement from the fixed
    // list above; the card numbers are bound. A new table that stores the member's card number
    // must join that list.
    for (const char* t : kTables)
        c.execute(q("update [%1] set [会员卡号]=:xkh where [会员卡号]=:hykh").arg(q(t)),
                  {{q(":xkh"), newCard}, {q(":hykh"), r.oldCard}});

    // Everything the old number held goes over to the new one.
    journal::Entry out;
    out.kind = journal::kind::ChangeOut;
    out.card = r.oldCard;
    out.name = held.name;
    out.remark = q("换卡，新卡号 ") + newCard;
    // The sign -1 takes the holdings off the old number, and the second call puts the same amounts
    // on the new one. A card with 120.50 and 300 points gives -120.50 and -300, then +120.50 and
    // +300, so the journal's total does not change.
    members::journalHoldings(c, out, held, -1);
    journal::Entry in = out;
    in.kind = journal::kind::ChangeIn;
    in.card = newCard;
    in.remark = q("换卡，原卡号 ") + r.oldCard;
    members::journalHoldings(c, in, held);
    tx.commit();
    return ChangeOutcome::Done;
}

// Checks and results use this one rounding: 12.344 counts as 12.34.
Decimal transferPrecision(const Decimal& v) { return v.roundedToCents(); }

namespace {
// Tests the source first, then the amount, then the receiver, so the first problem in that order
// is the one reported. The receiver is stored in *to only once its number has been accepted; to
// must not be null.
TransferResult check(db::Connection& c, const TransferRequest& r, Card* to)
{
    TransferResult res;
    const Card from = readCard(c, r.from);
    // A card whose scheme no longer exists is treated like a missing card.
    if (!from.found || schemeKind(c, from.scheme) < 0) { res.outcome = TransferOutcome::SourceMissing; return res; }
    if (from.state != kUsable) { res.outcome = TransferOutcome::SourceUnusable; return res; }
    if (schemeKind(c, from.scheme) == recharge::CountCard) { res.outcome = TransferOutcome::SourceCountCard; return res; }
    const Decimal balance = transferPrecision(from.balance);
    // Tested after rounding, so a balance of 0.004 has nothing to transfer.
    if (balance <= Decimal()) { res.outcome = TransferOutcome::NoSurplus; return res; }
    const Decimal amount = r.wholeBalance ? balance : transferPrecision(r.amount);
    if (!r.wholeBalance) {
        if (amount.isZero()) { res.outcome = TransferOutcome::ZeroAmount; return res; }
        if (amount > balance) { res.outcome = TransferOutcome::AmountTooLarge; return res; }
    }
    if (r.to.isEmpty()) { res.outcome = TransferOutcome::NoReceiver; return res; }
    // With one card on both sides the two updates in transfer would hit the same row: moving 30
    // out of 100 would write 130 and then 70.
    if (r.to == r.from) { res.outcome = TransferOutcome::SameCard; return res; }
    *to = readCard(c, r.to);
    if (!to->found) { res.outcome = TransferOutcome::ReceiverMissing; return res; }
    if (schemeKind(c, to->scheme) == recharge::CountCard) { res.outcome = TransferOutcome::ReceiverCountCard; return res; }
    if (to->state != kUsable) { res.outcome = TransferOutcome::ReceiverUnusable; return res; }
    res.moved = amount;
    // Moving 30.00 from a card with 100.00 to one with 20.00 gives 70.00 and 50.00. The whole
    // balance always leaves exactly zero.
    res.fromBalance = r.wholeBalance ? Decimal() : balance - amount;
    res.toBalance = transferPrecision(to->balance) + amount;
    res.outcome = TransferOutcome::Done;
    return res;
}
} // namespace

TransferResult checkTransfer(db::Connection& c, const TransferRequest& r)
{
    Card to;
    return check(c, r, &to);
}

TransferResult transfer(db::Connection& c, const TransferRequest& r)
{
    db::Transaction tx(c);
    Card to;
    // The checks run again inside the transaction, because the cards may have changed since
    // checkTransfer. The updates write finished balances rather than increments, so they depend on
    // these fresh reads.
    TransferResult res = check(c, r, &to);
    if (res.outcome != TransferOutcome::Done) return res;
    c.execute(q("update [会员信息] set [卡内金额]=:knje where [会员卡号]=:hykh"),
              {{q(":knje"), QVariant::fromValue(res.toBalance)}, {q(":hykh"), r.to}});
    c.execute(q("update [会员信息] set [卡内金额]=:knje where [会员卡号]=:hykh"),
              {{q(":knje"), QVariant::fromValue(res.fromBalance)}, {q(":hykh"), r.from}});
    // Read for the name only: check hands back the receiver but not the source, and the balance
    // has already been changed here.
    const Card from = readCard(c, r.from);
    journal::Entry out;
    out.kind = journal::kind::TransferOut;
    out.card = r.from;
    out.name = from.name;
    out.balanceChange = -res.moved;
    // Passing both values in one arg call keeps a percent sign in a card number or name from being
    // taken for a placeholder.
    out.remark = q("转帐到会员卡 %1（%2）").arg(r.to, to.name);
    journal::append(c, out);
    journal::Entry in;
    in.kind = journal::kind::TransferIn;
    in.card = r.to;
    in.name = to.name;
    in.balanceChange = res.moved;
    in.remark = q("由会员卡 %1（%2）转入").arg(r.from, from.name);
    journal::append(c, in);
    tx.commit();
    return res;
}

} // namespace cardops
