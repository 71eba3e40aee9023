/*
 * Takes prepaid uses off a member's count card and records them as lines of a visit. A dialog's
 * input passes checkAddition, is listed by addWorkLine, and may get a commission line from
 * commissionFor under the number addWorkLine returned; confirm then books the whole list or
 * nothing. The check against the remaining uses happens twice, first with the number the caller
 * passes in and again in confirm with the stored one. Lines wait in 临时计次卡消费 and their shares in
 * 临时员工提成, which item selections use too.
 */
#include "visits/countcard.h"

#include "core/formats.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "core/text.h"
#include "settings/goodsfields.h"
#include "visits/linemarks.h"

namespace countcard {

namespace {
using text::q;
constexpr int kCountCard = 3;
} // namespace

bool isCountCardScheme(db::Connection& c, const QString& schemeName)
{
    if (schemeName.isEmpty()) return false;
    const QVariant kind = c.scalar(q("select [优惠编号] from [储值卡] where [会员卡名称]=:hykmc"), {{q(":hykmc"), schemeName}});
    return kind.isValid() && kind.toLongLong() == kCountCard;
}

// The tests run in a fixed order and the first that fails decides the message. With 5 uses left,
// "5" is accepted, "6" is MoreThanLeft, "2.5" and "-1" are NotANumber, and blanks alone are
// EmptyOrZero. A listed service is refused before its text is even looked at.
Addition checkAddition(bool alreadyListed, const QString& typed, qint64 remaining)
{
    if (alreadyListed) return {AddCheck::AlreadyListed, 0};
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {AddCheck::EmptyOrZero, 0};
    bool ok = false;
    const Decimal n = Decimal::parse(t, &ok);
    // Comparing with the truncated value is what refuses fractions: 2.5 truncates to 2 and
    // differs.
    if (!ok || n.isNegative() || n.truncated(0) != n) return {AddCheck::NotANumber, 0};
    // "00" is zero uses as well: a line that consumes nothing is refused like "0".
    if (n.isZero()) return {AddCheck::EmptyOrZero, 0};
    if (n > Decimal(remaining)) return {AddCheck::MoreThanLeft, 0};
    return {AddCheck::Ok, n.truncatedToInt()};
}

void prepareWorkLists(db::Connection& c)
{
    db::Transaction tx(c);
    c.execute(q("delete from [临时计次卡消费]"));
    c.execute(q("delete from [临时员工提成]"));
    tx.commit();
}

qint64 addWorkLine(db::Connection& c, const QString& service, qint64 uses)
{
    c.execute(q("insert into [临时计次卡消费] ([服务项目],[消费次数]) values(:fwxm,:xfcs)"),
              {{q(":fwxm"), service}, {q(":xfcs"), uses}});
    return c.lastInsertRowId();
}

void deleteWorkLine(db::Connection& c, qint64 mark)
{
    db::Transaction tx(c);
    // Shares are found by the line's number in 标记编号; both deletes commit as one, so no share
    // outlives its line.
    c.execute(q("delete from [临时员工提成] where [标记编号]=:bjbh"), {{q(":bjbh"), mark}});
    c.execute(q("delete from [临时计次卡消费] where [编号]=:bjbh"), {{q(":bjbh"), mark}});
    tx.commit();
}

std::optional<commission::Line> commissionFor(db::Connection& c, const QString& service, qint64 lineMark,
                                              const QString& quantityText)
{
    // A work line knows its service only by name, so the goods are looked up by 商品名称 and the code
    // found here leads to the commission rule. A service without goods of that name can still be
    // listed and consumed, but earns no commission.
    db::Dataset goods(&c, q("goods"), q("select [商品编号],[预售单价] from [商品信息] where [商品名称]=:spmc"));
    goods.setParam(q(":spmc"), service);
    goods.open();
    if (goods.isEmpty()) return std::nullopt;
    const QString code = goods.value(fields::goods::kCode).toString();
    const Decimal price = Decimal::fromVariant(goods.value(fields::goods::kSalePrice));

    db::Dataset rule(&c, q("rule"), q("select [提成类别],[提成比例/金额] from [商品信息] where [商品编号]=:spbh"));
    rule.setParam(q(":spbh"), code);
    rule.open();
    if (rule.isEmpty()) return std::nullopt;
    const Decimal share = Decimal::fromVariant(rule.value(q("提成比例/金额")));
    const int kind = int(rule.value(fields::goods::kCommissionKind).toLongLong());
    if (!commission::opensWindow(kind, share)) return std::nullopt;

    commission::Line m;
    m.kind = kind;
    m.share = share;
    // No discount is applied: at a price of 100.00, 2 uses and 10 percent, commission::money comes
    // to 20.00, although the visit line itself is priced 0.
    m.unitAmount = price;
    m.lineMark = lineMark;
    m.goodsCode = code;
    m.goodsName = service;
    m.priceText = fmt::yuan(price);
    m.quantityText = quantityText.trimmed();
    return m;
}

Result confirm(db::Connection& c, const Visit& v)
{
    Result res;
    db::Transaction tx(c);

    db::Dataset work(&c, q("work"), q("select [编号],[服务项目],[消费次数] from [临时计次卡消费] order by [编号]"));
    work.open();
    // One object serves the loop and writeShares, because the shares must end up under the same
    // visit marks that markFor gave to the lines.
    linemarks::NewLines marks(c, v.visitNo);
    const QString now = fmt::dbDateTime(v.when);
    for (int i = 0; i < work.recordCount(); ++i) {
        const qint64 mark = work.valueAt(i, 0).toLongLong();
        const QString service = work.valueAt(i, 1).toString();
        const qint64 uses = work.valueAt(i, 2).toLongLong();
        // The select and the update below share these two parameters, so both address the same
        // service row of the same card.
        const db::Params key{{q(":fwxm"), service}, {q(":hykh"), v.card}};

        // Read afresh: the list the window showed may be older than the card.
        const QVariant left = c.scalar(q("select [剩余次数] from [计次卡消费] where [服务项目]=:fwxm and [会员卡号]=:hykh"), key);
        const qint64 remaining = left.isValid() ? left.toLongLong() : 0;
        // The validity test is needed besides the comparison: without a row remaining is 0, and a
        // listed count of 0 would pass.
        if (!left.isValid() || uses > remaining) {
            res.outcome = Outcome::NotEnoughUses;
            res.service = service;
            res.remaining = remaining;
            // Leaving without a commit also discards what earlier turns of the loop did. If the
            // first service was lowered and journaled and the second falls short, neither change
            // is kept.
            return res;
        }
        // The new count is written as a figure, not as a subtraction in SQL: 10 left and 3 used
        // stores 7. That holds because the 10 was read in this same transaction.
        c.execute(q("update [计次卡消费] set [剩余次数]=:sycs where [服务项目]=:fwxm and [会员卡号]=:hykh"),
                  {{q(":sycs"), remaining - uses}, key[0], key[1]});
        journal::Entry e;
        e.kind = journal::kind::CountUse;
        e.card = v.card;
        e.name = v.name;
        e.billNo = v.visitNo;
        e.service = service;
        // Uses taken are negative in the journal, so 3 uses are entered as -3.
        e.usesChange = -uses;
        e.operatorName = v.operatorName;
        journal::append(c, e);

        db::Dataset goods(&c, q("goods"), q("select [商品编号],[所属类别] from [商品信息] where [商品名称]=:spmc"));
        goods.setParam(q(":spmc"), service);
        goods.open();
        // Goods missing from 商品信息 do not stop the booking; the line is written with an empty code
        // and category.
        const QString code = goods.isEmpty() ? QString() : goods.value(fields::goods::kCode).toString();
        const QString category = goods.isEmpty() ? QString() : goods.value(fields::goods::kCategory).toString();

        // The uses are already paid for, so price, amounts and points are 0 and the rate is 1;
        // only the quantity carries the number of uses.
        c.execute(q("insert into [消费商品] ([消费编号],[会员卡号],[顾客名称],[会员等级],[优惠方式],[消费时间],[商品编号],"
                    "[商品名称],[所属类别],[单价],[数量],[合计金额],[折扣率],[折后金额],[所得积分],[操作员],[标记编号]) "
                    "values(:xfbh,:hykh,:gkmc,:hydj,:yhfs,:xfsj,:spbh,:spmc,:sslb,:dj,:sl,:hjje,:zkl,:zhje,:sdjf,:czy,:bjbh)"),
                  {{q(":xfbh"), v.visitNo}, {q(":hykh"), v.card}, {q(":gkmc"), v.name}, {q(":hydj"), v.level},
                   {q(":yhfs"), v.scheme}, {q(":xfsj"), now}, {q(":spbh"), code}, {q(":spmc"), service},
                   {q(":sslb"), category}, {q(":dj"), 0}, {q(":sl"), uses}, {q(":hjje"), 0}, {q(":zkl"), 1},
                   {q(":zhje"), 0}, {q(":sdjf"), 0}, {q(":czy"), v.operatorName}, {q(":bjbh"), marks.markFor(mark)}});
        ++res.lines;
    }

    // A share whose line is not in the list belongs to no line of this visit.
    marks.writeShares(v.card, v.name, v.when.date());

    c.execute(q("delete from [临时计次卡消费]"));
    c.execute(q("delete from [临时员工提成]"));
    tx.commit();
    return res;
}

} // namespace countcard
