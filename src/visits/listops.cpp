#include "visits/listops.h"

#include "core/decimal.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "settings/cards.h"
#include "core/text.h"

namespace listops {

const QString kGiftMark = QStringLiteral("(赠)");

namespace {
using text::q;

bool isOpen(db::Connection& c, const QString& visitNo)
{
    const QVariant settled = c.scalar(q("select [是否结帐] from [顾客消费] where [消费编号]=:xfbh"), {{q(":xfbh"), visitNo}});
    return settled.isValid() && settled.toLongLong() == 0;
}

// The uses a count-card line took go back to the member's service it was taken from; a gift
// still took them.
void giveUsesBack(db::Connection& c, const QString& card, const QString& lineName, const Decimal& quantity)
{
    const db::Params key{{q(":hykh"), card}, {q(":fwxm"), goodsOfLine(lineName)}};
    const QVariant left = c.scalar(q("select [剩余次数] from [计次卡消费] where [会员卡号]=:hykh and [服务项目]=:fwxm"), key);
    if (!left.isValid()) return;
    const qint64 uses = quantity.roundedHalfEven(0).truncatedToInt();
    c.execute(q("update [计次卡消费] set [剩余次数]=:sycs where [会员卡号]=:hykh and [服务项目]=:fwxm"),
              {{q(":sycs"), left.toLongLong() + uses}, key[0], key[1]});
}

void deleteCommission(db::Connection& c, const QString& visitNo, qint64 lineMark)
{
    c.execute(q("delete from [员工提成] where [标记编号]=:bjbh and [消费编号]=:xfbh"),
              {{q(":bjbh"), lineMark}, {q(":xfbh"), visitNo}});
}
} // namespace

bool isGift(const QString& goodsName) { return goodsName.contains(kGiftMark); }

QString goodsOfLine(const QString& lineName)
{
    return lineName.endsWith(kGiftMark) ? lineName.chopped(kGiftMark.size()) : lineName;
}

int schemeKindOfMember(db::Connection& c, const QString& card)
{
    if (card.isEmpty()) return 0;
    const QVariant kind = c.scalar(q("select [储值卡].[优惠编号] from [会员信息] join [储值卡] "
                                     "on [储值卡].[会员卡名称]=[会员信息].[优惠方式] where [会员信息].[会员卡号]=:hykh"),
                                   {{q(":hykh"), card}});
    return kind.isValid() ? int(kind.toLongLong()) : 0;
}

Outcome returnLine(db::Connection& c, const QString& visitNo, const QString& card, qint64 lineMark)
{
    db::Transaction tx(c);
    if (!isOpen(c, visitNo)) return Outcome::NotOpen;
    db::Dataset line(&c, q("line"), q("select [商品名称],[数量] from [消费商品] where [消费编号]=:xfbh and [标记编号]=:bjbh"));
    line.setParam(q(":xfbh"), visitNo);
    line.setParam(q(":bjbh"), lineMark);
    line.open();
    if (line.recordCount() == 0) return Outcome::LineMissing;
    if (schemeKindOfMember(c, card) == cards::KindCountCard)
        for (int r = 0; r < line.recordCount(); ++r)
            giveUsesBack(c, card, line.valueAt(r, 0).toString(), Decimal::fromVariant(line.valueAt(r, 1)));
    deleteCommission(c, visitNo, lineMark);
    c.execute(q("delete from [消费商品] where [消费编号]=:xfbh and [标记编号]=:bjbh"),
              {{q(":xfbh"), visitNo}, {q(":bjbh"), lineMark}});
    tx.commit();
    return Outcome::Done;
}

Outcome giveLineFree(db::Connection& c, const QString& visitNo, qint64 lineMark)
{
    db::Transaction tx(c);
    if (!isOpen(c, visitNo)) return Outcome::NotOpen;
    const QVariant name = c.scalar(q("select [商品名称] from [消费商品] where [消费编号]=:xfbh and [标记编号]=:bjbh"),
                                   {{q(":xfbh"), visitNo}, {q(":bjbh"), lineMark}});
    if (!name.isValid()) return Outcome::LineMissing;
    if (isGift(name.toString())) return Outcome::AlreadyGift;
    c.execute(q("update [消费商品] set [商品名称]=[商品名称]||:zs,[单价]=0,[折后金额]=0 "
                "where [消费编号]=:xfbh and [标记编号]=:bjbh"),
              {{q(":zs"), kGiftMark}, {q(":xfbh"), visitNo}, {q(":bjbh"), lineMark}});
    tx.commit();
    return Outcome::Done;
}

Outcome cancelVisit(db::Connection& c, const QString& visitNo, const QString& card)
{
    db::Transaction tx(c);
    if (!isOpen(c, visitNo)) return Outcome::NotOpen;
    const bool countCard = schemeKindOfMember(c, card) == cards::KindCountCard;
    db::Dataset lines(&c, q("lines"), q("select [商品名称],[数量],[标记编号] from [消费商品] where [消费编号]=:xfbh order by rowid"));
    lines.setParam(q(":xfbh"), visitNo);
    lines.open();
    for (int r = 0; r < lines.recordCount(); ++r) {
        if (countCard) giveUsesBack(c, card, lines.valueAt(r, 0).toString(), Decimal::fromVariant(lines.valueAt(r, 1)));
        deleteCommission(c, visitNo, lines.valueAt(r, 2).toLongLong());
    }
    c.execute(q("delete from [消费商品] where [消费编号]=:xfbh"), {{q(":xfbh"), visitNo}});
    c.execute(q("update [顾客消费] set [是否结帐]=:sfjz,[消费备注]=:xfbz where [消费编号]=:xfbh"),
              {{q(":sfjz"), true}, {q(":xfbz"), q("顾客退单")}, {q(":xfbh"), visitNo}});
    tx.commit();
    return Outcome::Done;
}

} // namespace listops
