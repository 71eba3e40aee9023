/*
 * Fills a shop with fixed goods and then plays random visits against it through the program's own
 * visit and consumption calls. The random choices come from the caller's generator, so their order
 * is part of what a seed reproduces: adding or moving a draw changes the visits that follow.
 * openWithLines repeats the codes, names and prices that addCatalogue enters, and the employee 王丽,
 * so both must be changed together.
 */
#include "frontdesk.h"

#include "data/zelvoraDM.h"
#include "db/dataset.h"
#include "fixture.h"
#include "settings/goods.h"
#include "visits/consumption.h"

namespace frontdesk {

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

void addCatalogue()
{
    fx::addScheme({.code = "002", .name = "存款优惠", .kind = 1, .factor = 1.2});
    fx::addScheme({.code = "003", .name = "转现金卡", .kind = 2, .step = 100, .cash = 10});
    fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
    fx::addCountCardService(s("护理十次卡"), s("面部护理"), 10);
    fx::addCategory(s("洗护用品"));
    fx::addGoods({.code = "S001", .name = "洗剪吹", .price = 30});
    fx::addGoods({.code = "S003", .name = "面部护理", .price = 128});
    for (const auto& [code, name, price] : {std::tuple{"P001", "洗发水", "68"}, std::tuple{"P002", "发膜", "15.5"}})
        goods::addGoods(zelvoraDMForm->mainADOC, {s(code), s(name), s("瓶"), s("洗护用品"), Decimal::parse(s(price)), Decimal(10), Decimal(500), Decimal(), Decimal(), 0},
                        s("超级用户"), QDate(2026, 12, 1));
    fx::addEmployee(s("王丽"));
    fx::conn().execute(s("insert into [兑换商品] values('D01','毛巾',9999,10)"));
    fx::conn().execute(s("update [积分设置] set [启用积分]=1,[积分规则]=1,[消费积分]=1,[累计积分]=0"));
}

QStringList column(db::Connection& c, const QString& sql)
{
    db::Dataset ds(&c, s("list"), sql);
    ds.open();
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) out << ds.valueAt(i, 0).toString();
    return out;
}

// An empty list gives an empty string without drawing from the generator; passed on as a card,
// that means a walk-in.
QString pick(QRandomGenerator& rnd, const QStringList& l) { return l.isEmpty() ? QString() : l.at(int(rnd.bounded(l.size()))); }

Decimal cents(QRandomGenerator& rnd, int low, int high)
{
    // With low 1 and high 3 this draws 100 to 299, giving 1.00 to 2.99. Printing two decimals
    // before parsing keeps the binary fraction of the division out of the Decimal.
    return Decimal::parse(QString::number((low * 100 + rnd.bounded((high - low) * 100)) / 100.0, 'f', 2));
}

visits::Opened openWithLines(db::Connection& c, QRandomGenerator& rnd, const QString& card, const QDateTime& when,
                             const QString& operatorName)
{
    visits::NewVisit v;
    v.card = card;
    v.when = when;
    v.customerName = card.isEmpty() ? visits::nextWalkInName(c, when.date()).value_or(s("顾客")) : s("会员") + card;
    v.walkInNameProposed = card.isEmpty();
    v.sex = s("女");
    v.operatorName = operatorName;
    const visits::Opened o = visits::openVisit(c, v);
    // A refused visit returns before any draw, so the generator stands where it was.
    if (o.outcome != visits::OpenOutcome::Opened) return o;
    // confirm is handed no lines, so they have to reach it through the work lists filled in the
    // loop.
    consumption::prepareWorkLists(c);
    static const char* goods[][2] = {{"S001", "洗剪吹"}, {"P001", "洗发水"}, {"P002", "发膜"}};
    // Runs parallel to goods: index g must pick the same article in both.
    static const char* prices[] = {"30", "68", "15.5"};
    const int n = 1 + int(rnd.bounded(3));
    for (int i = 0; i < n; ++i) {
        const int g = int(rnd.bounded(3));
        const Decimal price = Decimal::parse(s(prices[g])), qty(qint64(1 + rnd.bounded(3)));
        const Decimal rate = card.isEmpty() ? Decimal(1) : Decimal::parse(s("0.9"));
        // Three P002 for a member come to 15.5 * 3 * 0.9 = 41.85.
        const Decimal total = (price * qty * rate).roundedToCents();
        const qint64 mark = consumption::addWorkLine(c, {s(goods[g][0]), s(goods[g][1]), price, qty, rate, price * rate, total});
        // About half of the lines get a commission row, tied to its line by the mark.
        if (rnd.bounded(2))
            c.execute(s("insert into [临时员工提成] values('王丽',10,1,:a,1,:m)"), {{s(":a"), total.toVariant()}, {s(":m"), mark}});
    }
    consumption::confirm(c, {o.visitNo, card, o.customerName, s("普通会员"), QString(), operatorName, when});
    return o;
}

Decimal billOf(db::Connection& c, const QString& visitNo)
{
    return Decimal::fromVariant(c.scalar(s("select ifnull(sum([折后金额]),0) from [消费商品] where [消费编号]=:v"), {{s(":v"), visitNo}}));
}

} // namespace frontdesk
