/*
 * Writes the journal of money, points and uses as a chain of hashes, and checks it against the
 * tables it describes. append() takes the last row from head(), numbers the next one, adds the
 * card's present state, hashes it with rowHash() and inserts it; writeOpeningRows() does this for
 * the cards that already exist. verify() walks the chain from the first row with the same hash,
 * adds up the changes per card, service and bill on the way, and then compares the sums with the
 * members, the count cards and the settled visits.
 */
#include "db/journal.h"

#include "core/formats.h"
#include "core/progress.h"
#include "db/rowstore.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <sodium.h>

namespace journal {

// Kept by hand: a kind added to the header has to be added here as well.
QStringList kind::all()
{
    return {Opening, Registration, Referral, Recharge, Checkout, OnAccount, AccountSettled, AccountDeleted,
            Return, Gift, Cancel, CountUse, CountReturn, Exchange, ExchangeBack, ExchangeChange,
            TransferOut, TransferIn, ChangeOut, ChangeIn, Loss, LossCancel, MemberEdited, MemberDeleted,
            DataCleared, CleanUp, Restore, Login, LoginFailed, ShiftChange, RightsChanged};
}

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// Money as it reads back from either engine: to the cent, fixed notation.
QString cents(const Decimal& d) { return d.roundedToCents().toString(2); }

// Sixty-four characters, as long as a real hash in hex, so the first row is hashed in the same
// form as the later ones.
const QString kGenesis(64, QLatin1Char('0'));
using Row = StoredRow;
QString hashOf(const Row& r, const QString& previous) { return rowHash(r, previous); }

// readRow() takes the columns by position and append() lists its values in this order, so a change
// here has to be made in both.
const char* const kColumns =
    "[编号],[时间],[门店],[操作员],[类别],[会员卡号],[会员姓名],[单号],[金额变动],[积分变动],[次数变动],[服务项目],"
    "[余额],[积分],[剩余次数],[收款金额],[收款方式],[备注],[校验码]";

// The statement must have selected kColumns and stand on a row; i walks the columns from left to
// right.
Row readRow(db::Statement& st)
{
    Row r;
    int i = 0;
    r.number = st.value(i++).toLongLong();
    r.when = st.value(i++).toString();
    r.branch = st.value(i++).toString();
    r.op = st.value(i++).toString();
    r.kind = st.value(i++).toString();
    r.card = st.value(i++).toString();
    r.name = st.value(i++).toString();
    r.bill = st.value(i++).toString();
    r.balanceChange = Decimal::fromVariant(st.value(i++));
    r.pointsChange = st.value(i++).toLongLong();
    r.usesChange = st.value(i++).toLongLong();
    r.service = st.value(i++).toString();
    r.balance = Decimal::fromVariant(st.value(i++));
    r.points = st.value(i++).toLongLong();
    r.uses = st.value(i++).toLongLong();
    r.received = Decimal::fromVariant(st.value(i++));
    r.payment = st.value(i++).toString();
    r.remark = st.value(i++).toString();
    r.hash = st.value(i++).toString();
    return r;
}

} // namespace

QString emptyChain() { return kGenesis; }

std::optional<StoredRow> storedRow(db::Connection& c, qint64 number)
{
    db::Statement st(c, s("select ") + s(kColumns) + s(" from [资金流水] where [编号]=:bh"), {{s(":bh"), number}});
    if (!st.next()) return std::nullopt;
    return readRow(st);
}

// The order and form of the fields are part of the stored data: any change here would make the
// rows already written fail verify().
QString rowHash(const StoredRow& r, const QString& previous)
{
    // The fields as UTF-8, one unit separator between them; built in place, as the check hashes
    // every row of years.
    QByteArray in;
    in.reserve(256);
    // The number comes first and is not empty, so each later field gets its separator even when it
    // is empty itself. Card "12" with name "3" therefore hashes differently from card "1" with
    // name "23".
    const auto add = [&in](const QByteArray& field) {
        if (!in.isEmpty()) in += '\x1f';
        in += field;
    };
    add(QByteArray::number(r.number));
    for (const QString* t : {&r.when, &r.branch, &r.op, &r.kind, &r.card, &r.name, &r.bill}) add(t->toUtf8());
    // Fixed notation gives equal amounts equal bytes: 12.5 and 12.50 both go in as 12.50.
    add(cents(r.balanceChange).toLatin1());
    add(QByteArray::number(r.pointsChange));
    add(QByteArray::number(r.usesChange));
    add(r.service.toUtf8());
    add(cents(r.balance).toLatin1());
    add(QByteArray::number(r.points));
    add(QByteArray::number(r.uses));
    add(cents(r.received).toLatin1());
    // The previous hash goes in last and ties the row to the one before it. The row's own hash
    // field is left out, as it is the result.
    for (const QString* t : {&r.payment, &r.remark, &previous}) add(t->toUtf8());
    // A static local is initialised once, so the library is set up at the first hash and not again
    // for the later rows.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    // 32 bytes become 64 hex characters.
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(in.constData()),
                       static_cast<unsigned long long>(in.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

Head head(db::Connection& c)
{
    db::Statement st(c, s("select [编号],[校验码] from [资金流水] order by [编号] desc limit 1"), {});
    // Number 0 makes the first appended row number 1, chained to the empty chain's hash.
    if (!st.next()) return {0, kGenesis};
    return {st.value(0).toLongLong(), st.value(1).toString()};
}

qint64 append(db::Connection& c, const Entry& e)
{
    // Opened before head() is read, so that the last row and the insert that builds on it belong
    // to one transaction.
    db::Transaction tx(c);
    const Head last = head(c);
    Row r;
    // Without gaps: after row 7 comes row 8. verify() reports any number left out.
    r.number = last.number + 1;
    r.when = fmt::dbDateTime(e.when.isValid() ? e.when : QDateTime::currentDateTime());
    r.branch = Desk::branch;
    r.op = e.operatorName.isEmpty() ? Desk::operatorName : e.operatorName;
    r.kind = e.kind;
    r.card = e.card;
    r.name = e.name;
    r.bill = e.billNo;
    // Rounded before hashing and storing, so that the hash covers the same amount verify() reads
    // back later.
    r.balanceChange = e.balanceChange.roundedToCents();
    r.pointsChange = e.pointsChange;
    r.usesChange = e.usesChange;
    r.service = e.service;
    r.received = e.received.roundedToCents();
    r.payment = e.payment;
    r.remark = e.remark;
    // A row about no card, or about a card that is no longer among the members, keeps balance and
    // points at their defaults.
    if (!e.card.isEmpty()) {
        db::Statement m(c, s("select [卡内金额],[会员积分] from [会员信息] where [会员卡号]=:hykh"), {{s(":hykh"), e.card}});
        if (m.next()) {
            r.balance = Decimal::fromVariant(m.value(0)).roundedToCents();
            r.points = m.value(1).toLongLong();
        }
        // Looked up apart from the member, so uses left on a card whose member is gone are still
        // recorded.
        if (!e.service.isEmpty()) {
            db::Statement u(c, s("select [剩余次数] from [计次卡消费] where [会员卡号]=:hykh and [服务项目]=:fwxm"),
                            {{s(":hykh"), e.card}, {s(":fwxm"), e.service}});
            if (u.next()) r.uses = u.value(0).toLongLong();
        }
    }
    // Has to come after all other fields are set: the hash covers them, and a field changed later
    // would make the row fail its check.
    r.hash = hashOf(r, last.hash);
    c.execute(s("insert into [资金流水] (") + s(kColumns) +
                  s(") values(:bh,:sj,:md,:czy,:lb,:hykh,:hyxm,:dh,:jebd,:jfbd,:csbd,:fwxm,:ye,:jf,:sycs,:skje,:skfs,:bz,:jym)"),
              {{s(":bh"), r.number}, {s(":sj"), r.when}, {s(":md"), r.branch}, {s(":czy"), r.op}, {s(":lb"), r.kind},
               {s(":hykh"), r.card}, {s(":hyxm"), r.name}, {s(":dh"), r.bill},
               {s(":jebd"), QVariant::fromValue(r.balanceChange)}, {s(":jfbd"), r.pointsChange}, {s(":csbd"), r.usesChange},
               {s(":fwxm"), r.service}, {s(":ye"), QVariant::fromValue(r.balance)}, {s(":jf"), r.points}, {s(":sycs"), r.uses},
               {s(":skje"), QVariant::fromValue(r.received)}, {s(":skfs"), r.payment}, {s(":bz"), r.remark},
               {s(":jym"), r.hash}});
    tx.commit();
    return r.number;
}

void writeOpeningRows(db::Connection& c, const QString& remark)
{
    // One transaction around all the append() calls, so the opening rows are written together or
    // not at all.
    db::Transaction tx(c);
    struct Card { QString card, name; Decimal balance; qint64 points; };
    // The cards are read into memory first, so the query is closed before append() starts writing.
    QList<Card> cards;
    {
        db::Statement m(c, s("select [会员卡号],[会员姓名],[卡内金额],[会员积分] from [会员信息] order by rowid"), {});
        while (m.next())
            cards.append({m.value(0).toString(), m.value(1).toString(), Decimal::fromVariant(m.value(2)), m.value(3).toLongLong()});
    }
    // Per card, its services with the uses left, in the order they were read.
    QHash<QString, QList<QPair<QString, qint64>>> uses;
    {
        db::Statement u(c, s("select [会员卡号],[服务项目],[剩余次数] from [计次卡消费] order by rowid"), {});
        while (u.next()) uses[u.value(0).toString()].append({u.value(1).toString(), u.value(2).toLongLong()});
    }
    QSet<QString> members;
    // A card with 200 in money, 50 points and two services with 5 and 3 uses left gets three rows:
    // one with the 200 and the 50, one with the 5 and one with the 3. verify() adds them up to the
    // same figures.
    for (const Card& k : cards) {
        members.insert(k.card);
        Entry e;
        e.kind = kind::Opening;
        e.card = k.card;
        e.name = k.name;
        e.balanceChange = k.balance;
        e.pointsChange = k.points;
        e.remark = remark;
        append(c, e);
        for (const auto& [service, n] : uses.value(k.card)) {
            // An entry names one service, so each gets a row of its own. Money and points stay at
            // zero here, or they would be counted again for each service.
            Entry u;
            u.kind = kind::Opening;
            u.card = k.card;
            u.name = k.name;
            u.service = service;
            u.usesChange = n;
            u.remark = remark;
            append(c, u);
        }
    }
    // Uses left on a card whose member is gone still count.
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        // The loop above has already written the uses of these cards.
        if (members.contains(it.key())) continue;
        for (const auto& [service, n] : it.value()) {
            // The name stays empty, as there is no member to take it from.
            Entry u;
            u.kind = kind::Opening;
            u.card = it.key();
            u.service = service;
            u.usesChange = n;
            u.remark = remark;
            append(c, u);
        }
    }
    tx.commit();
}

Report verify(db::Connection& c, work::Progress* progress)
{
    // The server's snapshot holds off no one: the whole check reads it. On the file (or inside
    // the caller's transaction) the snapshots below are that one view, or short ones.
    std::optional<db::ReadSnapshot> whole;
    if (c.isServer()) whole.emplace(c);
    Report rep;
    // The closing line brings the list to 101 entries, after which neither branch adds anything
    // more.
    auto problem = [&rep](const QString& text) {
        // A thoroughly damaged journal would list every row; the first hundred say enough.
        if (rep.problems.size() < 100) rep.problems << text;
        else if (rep.problems.size() == 100) rep.problems << s("……（更多的差异未列出）");
    };
    // Leaves its answer in the report as well, so ok() is false for a check that was broken off.
    // Without a progress object the check runs to its end.
    const auto stopped = [&] {
        rep.stopped = progress && progress->stopRequested();
        return rep.stopped;
    };

    // The moment of the check: the journal's head with the cards and the visits as they stood.
    // A movement another desk commits halfway through would otherwise show as a difference.
    Head at;
    QString start;
    struct Card { QString card; Decimal balance; qint64 points; };
    QList<Card> cards;
    struct Uses { QString card, service; qint64 left; };
    QList<Uses> usesLeft;
    // Packed: a salon settles half a million visits in ten years.
    db::RowStore visits(4);
    {
        // Ends with this block, before the long read of the rows begins.
        db::ReadSnapshot moment(c);
        at = head(c);
        {
            // The time of the first row marks the journal's beginning. It stays empty when there
            // are no rows, and visits without rows are then passed over.
            db::Statement f(c, s("select [时间] from [资金流水] order by [编号] limit 1"), {});
            if (f.next()) start = f.value(0).toString();
        }
        {
            db::Statement m(c, s("select [会员卡号],[卡内金额],[会员积分] from [会员信息]"), {});
            while (m.next()) cards.append({m.value(0).toString(), Decimal::fromVariant(m.value(1)), m.value(2).toLongLong()});
        }
        {
            db::Statement u(c, s("select [会员卡号],[服务项目],[剩余次数] from [计次卡消费]"), {});
            while (u.next()) usesLeft.append({u.value(0).toString(), u.value(1).toString(), u.value(2).toLongLong()});
        }
        {
            // The visit loop at the end reads these four columns by position: number, time,
            // amount, way of payment.
            db::Statement v(c, s("select [消费编号],[消费时间],[消费金额/次数],[结帐方式] from [顾客消费] where [是否结帐]<>0"), {});
            while (v.next()) v.appendRowTo(visits);
        }
    }
    if (progress) {
        // Rows are numbered from 1 without gaps, so the head's number serves as the total and the
        // last number read as the progress.
        progress->setTotal(at.number);
        progress->setDone(0);
    }

    struct Sum { Decimal balance; qint64 points = 0; };
    QHash<QString, Sum> sums;
    QHash<QString, qint64> uses;                   // card + '\x1f' + service
    // What the rows say about one bill. The two amounts add up over several rows; the flags
    // remember which kinds of row were met.
    struct Paid { Decimal received; Decimal cardChange; bool countCard = false; bool settled = false; bool onAccount = false; bool cancelled = false; };
    QHash<QString, Paid> bills;

    // The rows up to that head, a few thousand a read: between the reads the desks commit.
    {
        const qint64 kRowsARead = 2000;
        // An empty journal passes the closing test below: nothing is read, and number 0 with this
        // hash is what head() answered.
        QString previous = kGenesis;
        qint64 expected = 1;
        qint64 after = 0;
        for (;;) {
            if (stopped()) return rep;
            // Remembered to notice a read that brought no rows. With 4500 rows the reads bring
            // 2000, 2000, 500 and none, and the last one ends the loop.
            const qint64 from = after;
            db::Statement st(c, s("select ") + s(kColumns) + s(" from [资金流水] where [编号]>:after and [编号]<=:head "
                                                                 "order by [编号] limit :n"),
                             {{s(":after"), after}, {s(":head"), at.number}, {s(":n"), kRowsARead}});
            while (st.next()) {
                const Row r = readRow(st);
                ++rep.rows;
                // When row 6 follows row 3, 4 was expected and 6 - 4 = 2 rows are missing.
                if (r.number != expected)
                    problem(s("资金流水第%1行之前缺少%2行（编号不连续）。").arg(r.number).arg(r.number - expected));
                // Goes on from the row found, so that one gap is reported once.
                expected = r.number + 1;
                if (hashOf(r, previous) != r.hash)
                    problem(s("资金流水第%1行的校验码不符：该行或它前面的行被修改、删除或插入过。").arg(r.number));
                // The stored hash is carried on, not the computed one. A row edited without its
                // hash is then reported alone, while the untouched rows behind it still fit.
                previous = r.hash;
                after = r.number;
                // The changes are added up per card: an opening 200 and a checkout of -30 leave
                // 170 to be compared with the member's balance.
                if (!r.card.isEmpty()) {
                    Sum& sum = sums[r.card];
                    sum.balance += r.balanceChange;
                    sum.points += r.pointsChange;
                    if (!r.service.isEmpty()) uses[r.card + QChar(0x1f) + r.service] += r.usesChange;
                }
                // Only these two kinds settle a bill. Rows of other kinds that carry a bill number
                // leave its amounts alone.
                if (!r.bill.isEmpty() && (r.kind == kind::Checkout || r.kind == kind::AccountSettled)) {
                    Paid& p = bills[r.bill];
                    p.settled = true;
                    p.received += r.received;
                    p.cardChange += r.balanceChange;
                    if (r.payment == way::CountCard) p.countCard = true;
                }
                // This creates the bill's entry if it has none, so the visit is examined below
                // even if it is older than the journal.
                if (!r.bill.isEmpty() && r.kind == kind::OnAccount) bills[r.bill].onAccount = true;
                if (!r.bill.isEmpty() && r.kind == kind::Cancel) bills[r.bill].cancelled = true;
            }
            if (after == from) break;
            if (progress) progress->setDone(after);
        }
        // The rows read are those of the moment only when they still end in its head.
        if (after != at.number || previous != at.hash)
            problem(s("资金流水在校验期间被改动过：开始校验时第%1行的校验码是 %2，读到的是 %3。")
                        .arg(at.number).arg(at.hash, after == at.number ? previous : s("（该行已不存在）")));
    }
    // The last place where a stop is noticed; the comparisons below run through.
    if (stopped()) return rep;

    // Every card against its rows; a card whose member is gone must have come to nothing.
    {
        QSet<QString> seen;
        for (const Card& m : cards) {
            ++rep.cards;
            const QString& card = m.card;
            seen.insert(card);
            // Both sides are brought to the cent, so smaller fractions do not count as a
            // difference.
            const Decimal balance = m.balance.roundedToCents();
            const qint64 points = m.points;
            // A card without rows gets a default Sum and is compared like the others, not skipped.
            const Sum sum = sums.value(card);
            if (sum.balance.roundedToCents() != balance)
                problem(s("会员卡 %1 的卡内金额是 %2，资金流水的合计是 %3。").arg(card, cents(balance), cents(sum.balance)));
            if (sum.points != points)
                problem(s("会员卡 %1 的会员积分是 %2，资金流水的合计是 %3。").arg(card).arg(points).arg(sum.points));
        }
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            // Already compared with its member above. What remains are cards without a member: 200
            // opened and 200 taken out on deletion come to zero and pass.
            if (seen.contains(it.key())) continue;
            if (!it->balance.roundedToCents().isZero() || it->points != 0)
                problem(s("会员卡 %1 已不在会员信息中，资金流水的合计却是金额 %2、积分 %3。")
                            .arg(it.key(), cents(it->balance)).arg(it->points));
        }
    }
    {
        QSet<QString> seen;
        for (const Uses& u : usesLeft) {
            // Built exactly as in the row loop, or the sums would not be found.
            const QString key = u.card + QChar(0x1f) + u.service;
            seen.insert(key);
            const qint64 have = u.left;
            const qint64 sum = uses.value(key);
            if (have != sum)
                problem(s("会员卡 %1 的“%2”剩余次数是 %3，资金流水的合计是 %4。").arg(u.card, u.service).arg(have).arg(sum));
        }
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            // Uses that came to zero need no record, so only a remainder is reported.
            if (seen.contains(it.key()) || it.value() == 0) continue;
            const QStringList parts = it.key().split(QChar(0x1f));
            problem(s("会员卡 %1 的“%2”已没有剩余次数的记录，资金流水的合计却是 %3。").arg(parts.value(0), parts.value(1)).arg(it.value()));
        }
    }

    // Settled visits: those with rows, and every one since the journal began.
    for (int i = 0; i < visits.size(); ++i) {
        const QString no = visits.value(i, 0).toString();
        // For a visit without rows the test below compares times as text, so the visit's time is
        // first parsed and written again in the journal's own format.
        const auto it = bills.constFind(no);
        // A visit without rows is asked for them only when settled since the journal began.
        if (it == bills.cend() && (start.isEmpty() || fmt::dbDateTime(fmt::parseDbDateTime(visits.value(i, 1))) < start)) continue;
        // Counts the visits examined, not those passed over above.
        ++rep.visits;
        const Paid p = it != bills.cend() ? *it : Paid{};
        const int wayCode = int(visits.value(i, 3).toLongLong());
        // Code 0 without a settling row is a visit put on account or left by the customer. With a
        // settling row it goes on to the comparison of amounts.
        if (wayCode == 0 && !p.settled) {
            // A visit the customer left is closed with nothing to pay.
            if (p.cancelled) continue;
            if (!p.onAccount) problem(s("消费单 %1 已挂帐，资金流水中却没有它的挂帐记录。").arg(no));
            continue;
        }
        if (!p.settled) {
            problem(s("消费单 %1 已结帐，资金流水中却没有它的结帐记录。").arg(no));
            continue;
        }
        const Decimal amount = Decimal::fromVariant(visits.value(i, 2)).roundedToCents();
        // A count card pays in uses, which the rows hold as a negative change: 3 uses taken are
        // -3, turned round to 3. Other ways of payment compare the money received.
        const Decimal journalled = p.countCard ? (-p.cardChange).roundedToCents() : p.received.roundedToCents();
        if (amount != journalled)
            problem(s("消费单 %1 的消费金额/次数是 %2，资金流水记录的是 %3。").arg(no, cents(amount), cents(journalled)));
    }
    return rep;
}

} // namespace journal
