/*
 * Exchanges member points for goods, and takes such exchanges back or changes them. choose and
 * unchoose keep the pending goods in 临时兑换商品, and exchangeChosen turns them into rows of 兑换商品记录;
 * deleteRecord and changeRecord later work on one such row. These three share a pattern: open a
 * transaction, read the stored points, test, write the rows and the new balance, add a journal
 * row, commit. A refusal returns before the first write. The small arithmetic functions touch no
 * database.
 */
#include "visits/exchange.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "core/text.h"

#include <optional>

namespace exchange {

namespace {
using text::q;

// The stored points, or nothing when the card is no member.
std::optional<qint64> storedPoints(db::Connection& c, const QString& card)
{
    const QVariant v = c.scalar(q("select [会员积分] from [会员信息] where [会员卡号]=:hykh"), {{q(":hykh"), card}});
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// Stores a complete balance, not a difference, so the caller must have worked it out from points
// read in the same transaction.
void writePoints(db::Connection& c, const QString& card, qint64 points)
{
    c.execute(q("update [会员信息] set [会员积分]=:hyjf where [会员卡号]=:hykh"), {{q(":hyjf"), points}, {q(":hykh"), card}});
}

// The journal row of a change of points, after the points are written.
void journalPoints(db::Connection& c, const QString& kind, const QString& card, qint64 change, const QString& remark)
{
    journal::Entry e;
    e.kind = kind;
    e.card = card;
    e.name = c.scalar(q("select [会员姓名] from [会员信息] where [会员卡号]=:hykh"), {{q(":hykh"), card}}).toString();
    e.pointsChange = change;
    e.remark = remark;
    journal::append(c, e);
}

// "洗发水×2 300分": a record as the journal names it.
QString recordText(const QVariant& name, qint64 pieces, qint64 points)
{
    return q("%1×%2 %3分").arg(name.toString()).arg(pieces).arg(points);
}

// The rowid of one stored row equal to the record; rows equal in every field are
// interchangeable, so any one of them is the record.
std::optional<qint64> findRecord(db::Connection& c, const QString& card, const Record& r)
{
    // The date is compared with "is" so that a record without a date is found too; "=" is not true
    // for NULL. The rowid is used by the caller within the same transaction.
    const QVariant id = c.scalar(
        q("select rowid from [兑换商品记录] where [会员卡号]=:hykh and [兑换日期] is :dhrq and [商品编号]=:spbh "
          "and [商品名称]=:spmc and [数量]=:sl and [兑换积分]=:dhjf and [剩余积分]=:syjf limit 1"),
        {{q(":hykh"), card}, {q(":dhrq"), r.date}, {q(":spbh"), r.code}, {q(":spmc"), r.name},
         {q(":sl"), r.quantity}, {q(":dhjf"), r.points}, {q(":syjf"), r.remaining}});
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}
} // namespace

qint64 memberPoints(db::Connection& c, const QString& card) { return storedPoints(c, card).value_or(0); }

// Surrounding blanks are ignored, so " 12 " gives 12. "0" and "00" are EmptyOrZero, while "2.5",
// "-1" and 2147483648 are NotANumber.
Quantity readQuantity(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {QuantityCheck::EmptyOrZero, 0};
    bool ok = false;
    const Decimal n = Decimal::parse(t, &ok);
    // Pieces are whole; a count past what an int holds is no quantity either.
    if (!ok || n.isNegative() || n.truncated(0) != n || n > Decimal(qint64(2147483647))) return {QuantityCheck::NotANumber, 0};
    if (n.isZero()) return {QuantityCheck::EmptyOrZero, 0};
    return {QuantityCheck::Ok, n.truncatedToInt()};
}

// A running balance: 500 points with rows of 100 and 150 give 400 and 250. The last entry equals
// the member's points after the whole exchange.
QList<qint64> remainingAfterEach(qint64 points, const QList<qint64>& rowPoints)
{
    QList<qint64> out;
    for (qint64 p : rowPoints) {
        points -= p;
        out << points;
    }
    return out;
}

// 300 points for 2 pieces give 150. The 0 for a record without pieces avoids a division by zero;
// changeRecord looks up another price in that case.
qint64 pointsPerPiece(qint64 points, qint64 pieces) { return pieces > 0 ? points / pieces : 0; }

// The old charge is given back before the new one is taken, so the member only has to cover the
// difference. With 200 points now, a unit of 150, and a record of 300 points with 200 remaining, 3
// pieces cost 450 and leave 50 in both balances. 4 pieces cost 600 and give -100, so enough is
// false and the caller must not write the figures.
QuantityChange changeQuantity(qint64 memberPoints, qint64 unit, qint64 oldPoints, qint64 oldRemaining, qint64 newQuantity)
{
    QuantityChange ch;
    ch.rowPoints = newQuantity * unit;
    ch.memberPoints = memberPoints + oldPoints - ch.rowPoints;
    ch.rowRemaining = oldRemaining + oldPoints - ch.rowPoints;
    ch.enough = ch.memberPoints >= 0;
    return ch;
}

void clearChosen(db::Connection& c) { c.execute(q("delete from [临时兑换商品]")); }

// The points are those of the whole row, not of one piece: exchangeChosen adds them up without
// looking at the quantity.
void choose(db::Connection& c, const QString& code, const QString& name, qint64 pieces, qint64 points)
{
    c.execute(q("insert into [临时兑换商品] ([商品编号],[商品名称],[数量],[兑换积分]) values(:spbh,:spmc,:sl,:dhjf)"),
              {{q(":spbh"), code}, {q(":spmc"), name}, {q(":sl"), pieces}, {q(":dhjf"), points}});
}

// If a name is listed more than once, just the row with the lowest rowid goes. An unknown name
// makes the subquery NULL, which matches no row.
void unchoose(db::Connection& c, const QString& name)
{
    // The list has no key of its own; the window lists a name once.
    c.execute(q("delete from [临时兑换商品] where rowid=(select min(rowid) from [临时兑换商品] where [商品名称]=:spmc)"),
              {{q(":spmc"), name}});
}

Result exchangeChosen(db::Connection& c, const QString& card, const QString& memberName, const QDate& day)
{
    db::Transaction tx(c);
    const std::optional<qint64> points = storedPoints(c, card);
    if (!points) return {Outcome::MemberMissing, 0};

    // Both loops below walk this one loaded list, so rowPoints and left line up with its rows by
    // index.
    db::Dataset chosen(&c, q("chosen"), q("select [商品编号],[商品名称],[数量],[兑换积分] from [临时兑换商品] order by rowid"));
    chosen.open();
    QList<qint64> rowPoints;
    qint64 total = 0;
    for (int i = 0; i < chosen.recordCount(); ++i) {
        rowPoints << chosen.valueAt(i, 3).toLongLong();
        total += rowPoints.last();
    }
    // The sum is tested before any row is written, because rows that fit singly may not fit
    // together: 300 and 250 are refused at 500 points. A total equal to the balance passes and
    // leaves 0.
    if (total > *points) return {Outcome::NotEnoughPoints, *points};

    const QList<qint64> left = remainingAfterEach(*points, rowPoints);
    QStringList texts;
    for (int i = 0; i < chosen.recordCount(); ++i) {
        texts << recordText(chosen.valueAt(i, 1), chosen.valueAt(i, 2).toLongLong(), rowPoints.at(i));
        c.execute(q("insert into [兑换商品记录] ([会员卡号],[会员姓名],[兑换日期],[商品编号],[商品名称],[数量],[兑换积分],[剩余积分]) "
                    "values(:hykh,:hyxm,:dhrq,:spbh,:spmc,:sl,:dhjf,:syjf)"),
                  {{q(":hykh"), card}, {q(":hyxm"), memberName}, {q(":dhrq"), fmt::dbDate(day)},
                   {q(":spbh"), chosen.valueAt(i, 0)}, {q(":spmc"), chosen.valueAt(i, 1)}, {q(":sl"), chosen.valueAt(i, 2)},
                   {q(":dhjf"), rowPoints.at(i)}, {q(":syjf"), left.at(i)}});
    }
    const qint64 after = *points - total;
    writePoints(c, card, after);
    // Nothing chosen moves nothing.
    if (!texts.isEmpty()) journalPoints(c, journal::kind::Exchange, card, -total, q("兑换：") + texts.join(q("、")));
    // Booked rows leave the chosen list, so a second confirmation cannot book them again.
    c.execute(q("delete from [临时兑换商品]"));
    tx.commit();
    return {Outcome::Done, after};
}

Result deleteRecord(db::Connection& c, const QString& card, const Record& r)
{
    db::Transaction tx(c);
    const std::optional<qint64> points = storedPoints(c, card);
    if (!points) return {Outcome::MemberMissing, 0};
    const std::optional<qint64> id = findRecord(c, card, r);
    // Without the stored row nothing is credited, so repeating the call for a record already taken
    // back cannot refund it again, unless an equal row exists. The current points go back with the
    // refusal so that the caller can show them.
    if (!id) return {Outcome::RecordMissing, *points};
    const qint64 after = *points + r.points;
    writePoints(c, card, after);
    c.execute(q("delete from [兑换商品记录] where rowid=:id"), {{q(":id"), *id}});
    journalPoints(c, journal::kind::ExchangeBack, card, r.points, q("兑换退回：") + recordText(r.name, r.quantity, r.points));
    tx.commit();
    return {Outcome::Done, after};
}

Result changeRecord(db::Connection& c, const QString& card, const Record& r, qint64 newQuantity)
{
    db::Transaction tx(c);
    const std::optional<qint64> points = storedPoints(c, card);
    if (!points) return {Outcome::MemberMissing, 0};
    const std::optional<qint64> id = findRecord(c, card, r);
    if (!id) return {Outcome::RecordMissing, *points};

    qint64 unit = pointsPerPiece(r.points, r.quantity);
    if (r.quantity <= 0) {
        // A record of no pieces tells no price: the goods' present points per piece stand in.
        const QVariant per = c.scalar(q("select [兑换积分] from [兑换商品] where [商品编号]=:spbh"), {{q(":spbh"), r.code}});
        // Goods no longer offered in 兑换商品 leave no price to charge, so the change is refused as if
        // the record were gone.
        if (!per.isValid()) return {Outcome::RecordMissing, *points};
        unit = per.toLongLong();
    }
    // Uses the balance just read, not the one a window showed; points spent elsewhere in the
    // meantime count against the new quantity.
    const QuantityChange ch = changeQuantity(*points, unit, r.points, r.remaining, newQuantity);
    if (!ch.enough) return {Outcome::NotEnoughPoints, *points};

    c.execute(q("update [兑换商品记录] set [数量]=:sl,[兑换积分]=:dhjf,[剩余积分]=:syjf where rowid=:id"),
              {{q(":sl"), newQuantity}, {q(":dhjf"), ch.rowPoints}, {q(":syjf"), ch.rowRemaining}, {q(":id"), *id}});
    writePoints(c, card, ch.memberPoints);
    // The journal gets the signed difference: a balance going from 200 to 50 is entered as -150,
    // and a smaller quantity gives a positive figure.
    journalPoints(c, journal::kind::ExchangeChange, card, ch.memberPoints - *points,
                  q("兑换更改：%1 改为 %2").arg(recordText(r.name, r.quantity, r.points),
                                              recordText(r.name, newQuantity, ch.rowPoints)));
    tx.commit();
    return {Outcome::Done, ch.memberPoints};
}

} // namespace exchange
