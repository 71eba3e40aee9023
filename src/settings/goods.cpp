/*
 * Reads and writes the tables 商品类别, 商品信息, 商品进退单 and 兑换商品 on the connection the caller passes in.
 * Each write opens a db::Transaction, runs its statements with bound parameters and commits last,
 * so an exception on the way leaves before the commit. Category changes first look up the stored
 * name and stop on the reserved one; goods and exchange goods are addressed directly by 商品编号.
 * Stock in 商品信息 is set by addGoods and afterwards moved here only by recordStockEntry, each with
 * its row in 商品进退单.
 */
#include "settings/goods.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "core/formats.h"
#include "db/transaction.h"
#include "settings/goodsfields.h"

namespace goods {

const QString kServiceCategory = QStringLiteral("服务类");

// The comparison is exact, so a name with an added space is not reserved, and neither is an empty
// one.
bool isReservedCategory(const QString& name) { return name == kServiceCategory; }

namespace {
// Prices are rounded before they are bound: 3.1416 is stored as 3.14.
QVariant cents(const Decimal& d) { return QVariant::fromValue(d.roundedToCents()); }
QVariant exact(const Decimal& d) { return QVariant::fromValue(d); }
} // namespace

void addCategory(db::Connection& c, const QString& code, const QString& name)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("insert into [商品类别] ([类别编号],[类别名称]) values(:lbbh,:lbmc)"),
                   {{QStringLiteral(":lbbh"), code}, {QStringLiteral(":lbmc"), name}});
    tx.commit();
}

namespace {
// The reserved category stays as it is, whoever asks.
void refuseReserved(db::Connection& c, qint64 rowKey, const QString& refusal)
{
    // The name is read from the stored row, not taken from the caller, who in updateCategory
    // passes the new name. A null or invalid answer becomes an empty string, which is not
    // reserved, so the caller's statement still runs.
    const QVariant name = c.scalar(QStringLiteral("select [类别名称] from [商品类别] where [编号]=:bh"),
                                        {{QStringLiteral(":bh"), rowKey}});
    if (isReservedCategory(name.toString())) throw db::DbError(refusal);
}
} // namespace

void updateCategory(db::Connection& c, qint64 rowKey, const QString& code, const QString& name)
{
    db::Transaction tx(c);
    // The check has to come before the update and inside the same transaction: its exception skips
    // both the update and the commit.
    refuseReserved(c, rowKey, QStringLiteral("[服务类]是系统保留类别，不能被修改！"));
    c.execute(QStringLiteral("update [商品类别] set [类别编号]=:lbbh,[类别名称]=:lbmc where [编号]=:bh"),
                   {{QStringLiteral(":lbbh"), code}, {QStringLiteral(":lbmc"), name}, {QStringLiteral(":bh"), rowKey}});
    tx.commit();
}

void deleteCategory(db::Connection& c, qint64 rowKey)
{
    db::Transaction tx(c);
    // Same order as in updateCategory: once the row is deleted, its name could no longer be
    // checked.
    refuseReserved(c, rowKey, QStringLiteral("[服务类]是系统保留类别，不能被删除！"));
    c.execute(QStringLiteral("delete from [商品类别] where [编号]=:bh"), {{QStringLiteral(":bh"), rowKey}});
    tx.commit();
}

QStringList categoryNames(db::Connection& c)
{
    db::Dataset list(&c, QStringLiteral("categories"), QStringLiteral("select [类别名称] from [商品类别]"));
    list.open();
    QStringList names;
    // The query has a single column, hence column 0; rows keep the order the database gives them,
    // and a repeated name appears repeatedly.
    for (int r = 0; r < list.recordCount(); ++r) names << list.valueAt(r, 0).toString();
    return names;
}

bool goodsCodeExists(db::Connection& c, const QString& code)
{
    // count(*) answers a row even when no goods match, so the number has to be compared with zero;
    // the mere presence of an answer would prove nothing.
    return c.scalar(QStringLiteral("select count(*) from [商品信息] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}})
               .toLongLong() > 0;
}

void addGoods(db::Connection& c, const GoodsItem& g, const QString& operatorName, const QDate& day)
{
    db::Transaction tx(c);
    // The brackets around 提成比例/金额 are needed, as the slash would otherwise be read as a division.
    // With a sale price of 19.999 and a stock of 2.5, the price is bound as 20.00 and the stock as
    // 2.5, and the journal row below repeats that 2.5.
    c.execute(QStringLiteral("insert into [商品信息] ([商品编号],[商品名称],[预售单价],[进货单价],[单位],[数量],[最低折扣],"
                                  "[提成比例/金额],[所属类别],[提成类别]) values(:spbh,:spmc,:ysdj,:jhdj,:dw,:sl,:zdzk,:tcbl,:sslb,:tclb)"),
                   {{QStringLiteral(":spbh"), g.code}, {QStringLiteral(":spmc"), g.name},
                    {QStringLiteral(":ysdj"), cents(g.salePrice)}, {QStringLiteral(":jhdj"), cents(g.purchasePrice)},
                    {QStringLiteral(":dw"), g.unit}, {QStringLiteral(":sl"), exact(g.stock)},
                    {QStringLiteral(":zdzk"), exact(g.lowestDiscount)}, {QStringLiteral(":tcbl"), exact(g.commission)},
                    {QStringLiteral(":sslb"), g.category}, {QStringLiteral(":tclb"), g.commissionKind}});
    // The opening stock is journaled as a purchase, so stock and journal agree from the start.
    if (!g.stock.isZero())
        c.execute(QStringLiteral("insert into [商品进退单] ([日期],[商品编号],[数量],[操作员],[备注]) values(:rq,:spbh,:sl,:czy,:bz)"),
                       {{QStringLiteral(":rq"), fmt::dbDate(day)}, {QStringLiteral(":spbh"), g.code},
                        {QStringLiteral(":sl"), exact(g.stock)}, {QStringLiteral(":czy"), operatorName},
                        {QStringLiteral(":bz"), QString()}});
    tx.commit();
}

void updateGoods(db::Connection& c, const GoodsItem& g)
{
    db::Transaction tx(c);
    // 数量 is left out on purpose of g.stock, which is ignored: if the form was opened at a stock of
    // 10 and sales have since brought it to 8, saving a new price leaves the 8. The code only
    // selects the row, so a code that matches none changes nothing and raises no error here.
    c.execute(QStringLiteral("update [商品信息] set [商品名称]=:spmc,[预售单价]=:ysdj,[进货单价]=:jhdj,[单位]=:dw,"
                                  "[最低折扣]=:zdzk,[提成比例/金额]=:tcbl,[所属类别]=:sslb,[提成类别]=:tclb where [商品编号]=:spbh"),
                   {{QStringLiteral(":spmc"), g.name}, {QStringLiteral(":ysdj"), cents(g.salePrice)},
                    {QStringLiteral(":jhdj"), cents(g.purchasePrice)}, {QStringLiteral(":dw"), g.unit},
                    {QStringLiteral(":zdzk"), exact(g.lowestDiscount)}, {QStringLiteral(":tcbl"), exact(g.commission)},
                    {QStringLiteral(":sslb"), g.category}, {QStringLiteral(":tclb"), g.commissionKind},
                    {QStringLiteral(":spbh"), g.code}});
    tx.commit();
}

void deleteGoods(db::Connection& c, const QString& code)
{
    db::Transaction tx(c);
    // Only the row in 商品信息 is addressed; the statement does not name the journal 商品进退单.
    c.execute(QStringLiteral("delete from [商品信息] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}});
    tx.commit();
}

// Expects a dataset standing on a row and carrying all the columns named below. It fills the same
// ten fields that addGoods writes, so a column added to one belongs in the other and in
// updateGoods too.
GoodsItem goodsFromRow(const db::Dataset& ds)
{
    GoodsItem g;
    g.code = ds.value(fields::goods::kCode).toString();
    g.name = ds.value(fields::goods::kName).toString();
    g.salePrice = Decimal::fromVariant(ds.value(fields::goods::kSalePrice));
    g.purchasePrice = Decimal::fromVariant(ds.value(QStringLiteral("进货单价")));
    g.unit = ds.value(QStringLiteral("单位")).toString();
    g.stock = Decimal::fromVariant(ds.value(fields::goods::kQuantity));
    g.lowestDiscount = Decimal::fromVariant(ds.value(QStringLiteral("最低折扣")));
    g.commission = Decimal::fromVariant(ds.value(QStringLiteral("提成比例/金额")));
    g.category = ds.value(fields::goods::kCategory).toString();
    // A null column converts to 0, which is NoCommission.
    g.commissionKind = int(ds.value(fields::goods::kCommissionKind).toLongLong());
    return g;
}

// Checks the limit before a transaction exists, then changes the stock, writes the journal row,
// reads the new stock and commits. Both refusals are thrown as db::DbError before the journal
// insert, so a refused entry leaves no row behind.
Decimal recordStockEntry(db::Connection& c, const QString& code, const Decimal& quantity, bool isReturn, const QString& remark,
                         const QString& operatorName, const QDate& day)
{
    // A quantity the window let through must still not turn the stock into a figure that
    // later entries cannot change.
    if (!fmt::withinEntryLimit(quantity)) throw db::DbError(fmt::entryRefusal(fmt::Entry::TooLarge, QStringLiteral("数量")));
    // The sign carries the direction in both tables: a return of 3 gives 0 - 3 = -3, so a stock of
    // 10 becomes 7 and the journal row holds -3. A caller passes the quantity as positive and lets
    // isReturn turn it.
    const Decimal delta = isReturn ? Decimal() - quantity : quantity;
    db::Transaction tx(c);
    // Changed by the entry's own quantity, never set from a stock figure read earlier.
    const int changed = c.execute(QStringLiteral("update [商品信息] set [数量]=round([数量]+:delta,6) where [商品编号]=:spbh"),
                                       {{QStringLiteral(":delta"), exact(delta)}, {QStringLiteral(":spbh"), code}});
    // A count of 0 means the code matches no goods any more. Without this stop the insert below
    // would journal an entry for goods that have no stock row.
    if (changed != 1) throw db::DbError(QStringLiteral("商品编号“%1”的商品已不存在！").arg(code));
    c.execute(QStringLiteral("insert into [商品进退单] ([日期],[商品编号],[数量],[操作员],[备注]) values(:rq,:spbh,:sl,:czy,:bz)"),
                   {{QStringLiteral(":rq"), fmt::dbDate(day)}, {QStringLiteral(":spbh"), code},
                    {QStringLiteral(":sl"), exact(delta)}, {QStringLiteral(":czy"), operatorName},
                    {QStringLiteral(":bz"), remark}});
    // Read back inside the transaction, so the answer includes this entry and the rounding to six
    // decimals done in the SQL.
    const Decimal stock = Decimal::fromVariant(
        c.scalar(QStringLiteral("select [数量] from [商品信息] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}}));
    tx.commit();
    return stock;
}

bool exchangeCodeExists(db::Connection& c, const QString& code)
{
    // Existence is taken from whether the answer is a valid QVariant, not from a count as in
    // goodsCodeExists; the value itself is not used. Changing the query to count(*) would
    // therefore make every code appear to exist.
    return c.scalar(QStringLiteral("select * from [兑换商品] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}}).isValid();
}

void addExchangeGoods(db::Connection& c, const ExchangeItem& e)
{
    db::Transaction tx(c);
    // Stock and points are plain integers here, so they are bound without cents() or exact().
    c.execute(QStringLiteral("insert into [兑换商品] ([商品编号],[商品名称],[库存数量],[兑换积分]) values(:spbh,:spmc,:kcsl,:dhjf)"),
                   {{QStringLiteral(":spbh"), e.code}, {QStringLiteral(":spmc"), e.name},
                    {QStringLiteral(":kcsl"), e.stock}, {QStringLiteral(":dhjf"), e.points}});
    tx.commit();
}

void updateExchangeGoods(db::Connection& c, const ExchangeItem& e)
{
    db::Transaction tx(c);
    // Unlike updateGoods, this overwrites the stock with the typed figure and writes no journal
    // row: typing 50 over a stored 20 leaves 50.
    c.execute(QStringLiteral("update [兑换商品] set [商品名称]=:spmc,[库存数量]=:kcsl,[兑换积分]=:dhjf where [商品编号]=:spbh"),
                   {{QStringLiteral(":spmc"), e.name}, {QStringLiteral(":kcsl"), e.stock},
                    {QStringLiteral(":dhjf"), e.points}, {QStringLiteral(":spbh"), e.code}});
    tx.commit();
}

void deleteExchangeGoods(db::Connection& c, const QString& code)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from [兑换商品] where [商品编号]=:spbh"), {{QStringLiteral(":spbh"), code}});
    tx.commit();
}

} // namespace goods
