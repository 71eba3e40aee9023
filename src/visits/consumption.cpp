/*
 * Carries an item selection from work tables to the stored lines of a visit. prepareWorkLists
 * clears 临时消费商品 and 临时员工提成, addWorkLine returns the row number that commissionFor and
 * deleteWorkLine take as the line's mark, and confirm reads the collected rows back in the order
 * of that number. What passes between these calls lives in the two tables, not in memory. 临时员工提成
 * is also the work table of the count-card code, so clearing it here drops shares collected there
 * as well.
 */
#include "visits/consumption.h"

#include "core/formats.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "visits/linemarks.h"
#include "visits/pricing.h"
#include "core/text.h"

namespace consumption {

namespace {
using text::q;
// Amounts are stored in whole cents. Quantities and rates go through exact instead, because
// rounding would cost a rate such as 0.885 its third decimal.
QVariant money(const Decimal& d) { return QVariant::fromValue(d.roundedToCents()); }
QVariant exact(const Decimal& d) { return QVariant::fromValue(d); }
}

void prepareWorkLists(db::Connection& c)
{
    db::Transaction tx(c);
    c.execute(q("delete from [临时消费商品]"));
    c.execute(q("delete from [临时员工提成]"));
    tx.commit();
}

qint64 addWorkLine(db::Connection& c, const WorkLine& l)
{
    c.execute(q("insert into [临时消费商品] ([商品名称],[原价],[数量],[折扣率],[折后单价],[合计],[商品编号]) "
                "values(:spmc,:yj,:sl,:zkl,:zhdj,:hj,:spbh)"),
              {{QStringLiteral(":spmc"), l.goodsName},
               {QStringLiteral(":yj"), money(l.price)},
               {QStringLiteral(":sl"), exact(l.quantity)},
               {QStringLiteral(":zkl"), exact(l.rate)},
               {QStringLiteral(":zhdj"), money(l.unitPrice)},
               {QStringLiteral(":hj"), money(l.total)},
               {QStringLiteral(":spbh"), l.goodsCode}});
    // The number has to be taken right after the insert, since a further insert on this connection
    // would replace it.
    return c.lastInsertRowId();
}

// The same number is 标记编号 in the share rows and 编号 in the line table. A mark that matches nothing
// removes nothing.
void deleteWorkLine(db::Connection& c, qint64 mark)
{
    db::Transaction tx(c);
    c.execute(q("delete from [临时员工提成] where [标记编号]=:bjbh"), {{QStringLiteral(":bjbh"), mark}});
    c.execute(q("delete from [临时消费商品] where [编号]=:bjbh"), {{QStringLiteral(":bjbh"), mark}});
    tx.commit();
}

// 合计 already covers the whole line, so it is added without multiplying by the quantity: rows with
// 数量 2, 合计 60.00 and 数量 1, 合计 38.00 give 3 and 98.00. An empty list keeps the starting values of
// Totals.
Totals workTotals(db::Connection& c)
{
    db::Dataset ds(&c, QStringLiteral("work_totals"), q("select [数量],[合计] from [临时消费商品]"));
    ds.open();
    Totals t;
    for (int r = 0; r < ds.recordCount(); ++r) {
        t.quantity += Decimal::fromVariant(ds.valueAt(r, 0));
        t.amount += Decimal::fromVariant(ds.valueAt(r, 1));
    }
    return t;
}

GoodsFacts goodsFacts(db::Connection& c, const QString& code)
{
    db::Dataset ds(&c, QStringLiteral("goods_facts"),
                   q("select [所属类别],[预售单价],[最低折扣],[提成类别],[提成比例/金额] from [商品信息] where [商品编号]=:spbh"));
    ds.setParam(QStringLiteral(":spbh"), code);
    ds.open();
    GoodsFacts g;
    // An unknown code returns the defaults with found false, which commissionFor turns into no
    // commission line.
    if (ds.isEmpty()) return g;
    g.found = true;
    // Values are read by position, so the column order of the select and these indexes must change
    // together.
    g.category = ds.valueAt(0, 0).toString();
    g.price = Decimal::fromVariant(ds.valueAt(0, 1));
    g.lowest = Decimal::fromVariant(ds.valueAt(0, 2));
    g.commissionKind = int(ds.valueAt(0, 3).toLongLong());
    g.commission = Decimal::fromVariant(ds.valueAt(0, 4));
    return g;
}

std::optional<commission::Line> commissionFor(const GoodsFacts& g, const WorkLine& l, qint64 mark,
                                              const QString& quantityText)
{
    if (!g.found || !commission::opensWindow(g.commissionKind, g.commission)) return std::nullopt;
    commission::Line c;
    c.kind = g.commissionKind;
    c.share = g.commission;
    // Worked out from list price and rate rather than taken from the display field unitPrice:
    // 38.00 at a rate of 0.85 gives 32.30.
    c.unitAmount = (l.price * l.rate).roundedToCents();
    c.lineMark = mark;
    c.goodsCode = l.goodsCode;
    c.goodsName = l.goodsName;
    c.priceText = fmt::yuan(l.price);
    c.quantityText = quantityText.trimmed();
    return c;
}

pricing::LevelRates levelRates(db::Connection& c, const QString& level)
{
    // Both rates are zero in this answer, so a caller has to look at the last flag before
    // multiplying by them.
    pricing::LevelRates r{Decimal(), Decimal(), false};
    if (level.isEmpty()) return r;
    db::Dataset ds(&c, QStringLiteral("level_rates"), q("select [服务折扣],[产品折扣] from [储值卡等级] where [会员卡级别]=:hykjb"));
    ds.setParam(QStringLiteral(":hykjb"), level);
    ds.open();
    if (ds.isEmpty()) return r;
    return {Decimal::fromVariant(ds.valueAt(0, 0)), Decimal::fromVariant(ds.valueAt(0, 1)), true};
}

Result confirm(db::Connection& c, const Visit& v)
{
    db::Transaction tx(c);
    const QVariant open = c.scalar(q("select count(*) from [顾客消费] where [消费编号]=:xfbh and [是否结帐]=0"),
                                   {{QStringLiteral(":xfbh"), v.visitNo}});
    // Tested inside the transaction and before the first write, so a visit that is no longer open
    // gets no lines and the work lists keep their rows.
    if (open.toLongLong() == 0) return {Outcome::VisitNotOpen, 0, 0};

    db::Dataset rules(&c, QStringLiteral("points_rules"), q("select [启用积分],[积分规则] from [积分设置]"));
    rules.open();
    // Both settings must agree; an empty 积分设置 or another rule leaves every line at 0 points.
    const bool pointsAtConsumption =
        !rules.isEmpty() && rules.valueAt(0, 0).toLongLong() != 0 && rules.valueAt(0, 1).toLongLong() == 1;

    db::Dataset work(&c, QStringLiteral("work_lines"),
                     q("select [编号],[商品名称],[原价],[数量],[折扣率],[合计],[商品编号] from [临时消费商品] order by [编号]"));
    work.open();
    const QString when = fmt::dbDateTime(v.when);
    // Work row numbers mean nothing within the visit, so this object gives each one a mark of the
    // visit. The loop and the later writeShares must use the same object, or shares would not meet
    // their lines.
    linemarks::NewLines marks(c, v.visitNo);
    Result res;
    for (int r = 0; r < work.recordCount(); ++r) {
        const QString code = work.valueAt(r, 6).toString();
        const Decimal price = Decimal::fromVariant(work.valueAt(r, 2));
        const Decimal qty = Decimal::fromVariant(work.valueAt(r, 3));
        const QString category =
            c.scalar(q("select [所属类别] from [商品信息] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}}).toString();
        qint64 points = 0;
        // The figure is stored per piece and is not multiplied by the quantity; goods without a
        // 积分商品 row give 0.
        if (pointsAtConsumption)
            points = c.scalar(q("select [所得积分] from [积分商品] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}}).toLongLong();
        // 合计金额 is worked out from price and quantity, while 折后金额 is copied from the work row's 合计,
        // so the visit is charged the same amounts that workTotals added up.
        c.execute(q("insert into [消费商品] ([消费编号],[会员卡号],[顾客名称],[会员等级],[优惠方式],[消费时间],[商品编号],"
                    "[商品名称],[所属类别],[单价],[数量],[合计金额],[折扣率],[折后金额],[所得积分],[操作员],[标记编号]) "
                    "values(:xfbh,:hykh,:gkmc,:hydj,:yhfs,:xfsj,:spbh,:spmc,:sslb,:dj,:sl,:hjje,:zkl,:zhje,:sdjf,:czy,:bjbh)"),
                  {{QStringLiteral(":xfbh"), v.visitNo},
                   {QStringLiteral(":hykh"), v.card},
                   {QStringLiteral(":gkmc"), v.customerName},
                   {QStringLiteral(":hydj"), v.level},
                   {QStringLiteral(":yhfs"), v.scheme},
                   {QStringLiteral(":xfsj"), when},
                   {QStringLiteral(":spbh"), code},
                   {QStringLiteral(":spmc"), work.valueAt(r, 1)},
                   {QStringLiteral(":sslb"), category},
                   {QStringLiteral(":dj"), money(price)},
                   {QStringLiteral(":sl"), exact(qty)},
                   {QStringLiteral(":hjje"), money(pricing::undiscountedTotal(price, qty))},
                   {QStringLiteral(":zkl"), exact(Decimal::fromVariant(work.valueAt(r, 4)))},
                   {QStringLiteral(":zhje"), money(Decimal::fromVariant(work.valueAt(r, 5)))},
                   {QStringLiteral(":sdjf"), points},
                   {QStringLiteral(":czy"), v.operatorName},
                   {QStringLiteral(":bjbh"), marks.markFor(work.valueAt(r, 0).toLongLong())}});
        ++res.lines;
    }

    // Only rows of a listed line: a share left behind by a removed line is paid to nobody.
    res.commissions = marks.writeShares(v.card, v.customerName, v.when.date());

    c.execute(q("delete from [临时员工提成]"));
    c.execute(q("delete from [临时消费商品]"));
    tx.commit();
    return res;
}

} // namespace consumption
