/*
 * Changes the stored lines of an unsettled visit and journals each change. The three operations
 * share one course: open a transaction, check that the visit is open, read the lines before
 * altering them, write, journal, commit. Their refusals all return before the first write. For
 * count cards, giveUsesBack restores the balance line by line while addUses collects the restored
 * uses per service, and journalUsesBack turns that collection into journal rows.
 */
#include "visits/listops.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "core/text.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "settings/cards.h"
#include "visits/visitno.h"

#include <QList>
#include <QPair>

namespace listops {

const QString kGiftMark = QStringLiteral("(赠)");

namespace {
using text::q;

bool isOpen(db::Connection& c, const QString& visitNo)
{
    // A visit without a row gives an invalid value and so counts as not open, the same as a
    // settled one.
    const QVariant settled = c.scalar(q("select [是否结帐] from [顾客消费] where [消费编号]=:xfbh"), {{q(":xfbh"), visitNo}});
    return settled.isValid() && settled.toLongLong() == 0;
}

// The uses a count-card line took go back to the member's service it was taken from; a gift
// still took them. Answers the uses given back (0 when the member no longer holds the service).
qint64 giveUsesBack(db::Connection& c, const QString& card, const QString& lineName, const Decimal& quantity)
{
    // A gift line carries the suffix in its name but the service does not, so the suffix comes off
    // before the lookup.
    const db::Params key{{q(":hykh"), card}, {q(":fwxm"), goodsOfLine(lineName)}};
    const QVariant left = c.scalar(q("select [剩余次数] from [计次卡消费] where [会员卡号]=:hykh and [服务项目]=:fwxm"), key);
    if (!left.isValid()) return 0;
    // The balance and the journal both take this whole number. Half to even means that a quantity
    // of 2.5 gives back 2 uses and 3.5 gives back 4.
    const qint64 uses = quantity.roundedHalfEven(0).truncatedToInt();
    // The new balance is worked out here from the value just read, so the read and this update
    // must stay inside the caller's transaction. With 7 uses left and 2 given back, 9 is stored.
    c.execute(q("update [计次卡消费] set [剩余次数]=:sycs where [会员卡号]=:hykh and [服务项目]=:fwxm"),
              {{q(":sycs"), left.toLongLong() + uses}, key[0], key[1]});
    return uses;
}

// "洗剪吹×2 54.00元": a line as the journal names it.
QString lineText(const QString& name, const Decimal& quantity, const Decimal& amount)
{
    return q("%1×%2 %3").arg(name, quantity.toString(), fmt::yuan(amount));
}

journal::Entry visitEntry(db::Connection& c, const QString& kind, const QString& visitNo, const QString& card)
{
    journal::Entry e;
    e.kind = kind;
    e.card = card;
    // The name comes from the visit's own row, so the row must still exist when the entry is
    // built.
    e.name = visits::customerOfVisit(c, visitNo);
    e.billNo = visitNo;
    return e;
}

// One 计次退回 row per service whose uses went back, after they are back.
void journalUsesBack(db::Connection& c, const QString& visitNo, const QString& card,
                     const QList<QPair<QString, qint64>>& perService, const QString& remark)
{
    for (const auto& [service, uses] : perService) {
        journal::Entry e = visitEntry(c, journal::kind::CountReturn, visitNo, card);
        e.service = service;
        e.usesChange = uses;
        e.remark = remark;
        journal::append(c, e);
    }
}

void addUses(QList<QPair<QString, qint64>>& perService, const QString& service, qint64 uses)
{
    // Zero is left out so that an empty list means nothing went back; returnLine chooses its kind
    // of journal row by that.
    if (uses == 0) return;
    for (auto& [s, n] : perService)
        if (s == service) {
            // Lines of the same service are merged: 1 use and then 2 uses become one entry of 3,
            // and so one journal row.
            n += uses;
            return;
        }
    perService.append({service, uses});
}

void deleteCommission(db::Connection& c, const QString& visitNo, qint64 lineMark)
{
    // Both keys are needed, because marks are numbered per visit and the same mark occurs in other
    // visits.
    c.execute(q("delete from [员工提成] where [标记编号]=:bjbh and [消费编号]=:xfbh"),
              {{q(":bjbh"), lineMark}, {q(":xfbh"), visitNo}});
}
} // namespace

// Finds the mark anywhere in the name, whereas goodsOfLine removes it only from the end.
bool isGift(const QString& goodsName) { return goodsName.contains(kGiftMark); }

QString goodsOfLine(const QString& lineName)
{
    return lineName.endsWith(kGiftMark) ? lineName.chopped(kGiftMark.size()) : lineName;
}

int schemeKindOfMember(db::Connection& c, const QString& card)
{
    if (card.isEmpty()) return 0;
    // The member's row refers to its scheme by name, so the join goes through 会员卡名称 and not
    // through a number.
    const QVariant kind = c.scalar(q("select [储值卡].[优惠编号] from [会员信息] join [储值卡] "
                                     "on [储值卡].[会员卡名称]=[会员信息].[优惠方式] where [会员信息].[会员卡号]=:hykh"),
                                   {{q(":hykh"), card}});
    return kind.isValid() ? int(kind.toLongLong()) : 0;
}

Outcome returnLine(db::Connection& c, const QString& visitNo, const QString& card, qint64 lineMark)
{
    // Opened before the check, so that the check and the writes that rely on it belong to the same
    // transaction.
    db::Transaction tx(c);
    if (!isOpen(c, visitNo)) return Outcome::NotOpen;
    db::Dataset line(&c, q("line"),
                     q("select [商品名称],[数量],[折后金额] from [消费商品] where [消费编号]=:xfbh and [标记编号]=:bjbh"));
    line.setParam(q(":xfbh"), visitNo);
    line.setParam(q(":bjbh"), lineMark);
    line.open();
    if (line.recordCount() == 0) return Outcome::LineMissing;
    const bool countCard = schemeKindOfMember(c, card) == cards::KindCountCard;
    QList<QPair<QString, qint64>> usesBack;
    QStringList texts;
    // The line is read before it is deleted, since its name and quantity decide which uses go back
    // and what the journal says. All rows under the mark are visited because the delete below
    // removes them all.
    for (int r = 0; r < line.recordCount(); ++r) {
        const QString name = line.valueAt(r, 0).toString();
        const Decimal quantity = Decimal::fromVariant(line.valueAt(r, 1));
        texts << lineText(name, quantity, Decimal::fromVariant(line.valueAt(r, 2)));
        if (countCard) addUses(usesBack, goodsOfLine(name), giveUsesBack(c, card, name, quantity));
    }
    deleteCommission(c, visitNo, lineMark);
    c.execute(q("delete from [消费商品] where [消费编号]=:xfbh and [标记编号]=:bjbh"),
              {{q(":xfbh"), visitNo}, {q(":bjbh"), lineMark}});
    const QString remark = q("退单：") + texts.join(q("、"));
    // Uses given back are the return's trace; a line that gave nothing back is traced on its own.
    if (!usesBack.isEmpty()) {
        journalUsesBack(c, visitNo, card, usesBack, remark);
    } else {
        journal::Entry e = visitEntry(c, journal::kind::Return, visitNo, card);
        e.remark = remark;
        journal::append(c, e);
    }
    tx.commit();
    return Outcome::Done;
}

Outcome giveLineFree(db::Connection& c, const QString& visitNo, qint64 lineMark)
{
    db::Transaction tx(c);
    if (!isOpen(c, visitNo)) return Outcome::NotOpen;
    db::Dataset line(&c, q("line"),
                     q("select [商品名称],[数量],[折后金额] from [消费商品] where [消费编号]=:xfbh and [标记编号]=:bjbh"));
    line.setParam(q(":xfbh"), visitNo);
    line.setParam(q(":bjbh"), lineMark);
    line.open();
    if (line.isEmpty()) return Outcome::LineMissing;
    const QString name = line.valueAt(0, 0).toString();
    // This check also keeps the update below from adding a second suffix, since the update appends
    // to whatever name is stored.
    if (isGift(name)) return Outcome::AlreadyGift;
    c.execute(q("update [消费商品] set [商品名称]=[商品名称]||:zs,[单价]=0,[折后金额]=0 "
                "where [消费编号]=:xfbh and [标记编号]=:bjbh"),
              {{q(":zs"), kGiftMark}, {q(":xfbh"), visitNo}, {q(":bjbh"), lineMark}});
    // Nothing moves on the card yet, but what was given away, and by whom, is the owner's to see.
    journal::Entry e = visitEntry(c, journal::kind::Gift, visitNo,
                                  c.scalar(q("select [会员卡号] from [顾客消费] where [消费编号]=:xfbh"), {{q(":xfbh"), visitNo}})
                                      .toString());
    // These values were read before the update, so the journal shows the plain name and the amount
    // given up rather than the new 0.
    e.remark = q("赠送：") + lineText(name, Decimal::fromVariant(line.valueAt(0, 1)), Decimal::fromVariant(line.valueAt(0, 2)));
    journal::append(c, e);
    tx.commit();
    return Outcome::Done;
}

Outcome cancelVisit(db::Connection& c, const QString& visitNo, const QString& card)
{
    db::Transaction tx(c);
    if (!isOpen(c, visitNo)) return Outcome::NotOpen;
    const bool countCard = schemeKindOfMember(c, card) == cards::KindCountCard;
    // Row order makes the journal text list the items in the order they are stored.
    db::Dataset lines(&c, q("lines"),
                      q("select [商品名称],[数量],[标记编号],[折后金额] from [消费商品] where [消费编号]=:xfbh order by rowid"));
    lines.setParam(q(":xfbh"), visitNo);
    lines.open();
    QList<QPair<QString, qint64>> usesBack;
    QStringList texts;
    Decimal total;
    for (int r = 0; r < lines.recordCount(); ++r) {
        const QString name = lines.valueAt(r, 0).toString();
        const Decimal quantity = Decimal::fromVariant(lines.valueAt(r, 1));
        const Decimal amount = Decimal::fromVariant(lines.valueAt(r, 3));
        texts << lineText(name, quantity, amount);
        // This sums the stored discounted amounts, so a line given free adds 0: a line of 54.00
        // and a gift together show 54.00.
        total += amount;
        if (countCard) addUses(usesBack, goodsOfLine(name), giveUsesBack(c, card, name, quantity));
        deleteCommission(c, visitNo, lines.valueAt(r, 2).toLongLong());
    }
    // Only now, after the loop has taken the names, quantities and marks it needs from the lines.
    c.execute(q("delete from [消费商品] where [消费编号]=:xfbh"), {{q(":xfbh"), visitNo}});
    // The row is closed rather than deleted. nextVisitNo still counts its number, openVisitOfCard
    // no longer finds it, and isOpen refuses any later change to the visit.
    c.execute(q("update [顾客消费] set [是否结帐]=:sfjz,[消费备注]=:xfbz where [消费编号]=:xfbh"),
              {{q(":sfjz"), true}, {q(":xfbz"), q("顾客退单")}, {q(":xfbh"), visitNo}});
    // The visit closes without payment: its row says so, the uses that went back have theirs.
    journal::Entry e = visitEntry(c, journal::kind::Cancel, visitNo, card);
    e.remark = texts.isEmpty() ? q("顾客退单：没有消费项目")
                               : q("顾客退单：%1，共%2").arg(texts.join(q("、")), fmt::yuan(total));
    journal::append(c, e);
    // Writes nothing when no uses went back; the cancel entry above is written either way.
    journalUsesBack(c, visitNo, card, usesBack, q("顾客退单"));
    tx.commit();
    return Outcome::Done;
}

} // namespace listops
