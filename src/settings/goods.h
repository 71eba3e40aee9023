#pragma once
// The goods catalogue: categories, goods and services with their stock journal, and the
// exchange goods members obtain for points. Every write is one transaction.
#include "core/decimal.h"
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace goods {

// Goods of this category are services; the category itself can be neither edited nor deleted.
extern const QString kServiceCategory;  // "服务类"
bool isReservedCategory(const QString& name);

// Categories, addressed by their row key 编号 (names need not be unique).
void addCategory(db::Connection& c, const QString& code, const QString& name);
void updateCategory(db::Connection& c, qint64 rowKey, const QString& code, const QString& name);
void deleteCategory(db::Connection& c, qint64 rowKey);
// Every 类别名称 in table order.
QStringList categoryNames(db::Connection& c);

// The item index of the commission drop-down is the stored 提成类别.
enum CommissionKind { NoCommission = 0, PercentageCommission = 1, AmountCommission = 2 };

struct GoodsItem {
    QString code, name, unit, category;
    Decimal salePrice, purchasePrice;   // stored rounded to cents
    Decimal stock;                      // the opening stock when added; an edit never writes it
    Decimal lowestDiscount;             // 0.8 = never below 20 % off, 1 = never discounted, 0 = no floor
    Decimal commission;                 // percentage, yuan per unit, or 0 by commissionKind
    int commissionKind = NoCommission;
};

bool goodsCodeExists(db::Connection& c, const QString& code);
// Inserts the goods and, when its opening stock is not zero, the journal row that records that
// stock as a purchase dated `day`. Nothing is written when either fails.
void addGoods(db::Connection& c, const GoodsItem& g, const QString& operatorName, const QDate& day);
// Rewrites every field but the code and the stock: stock moves only through purchases,
// returns and checkout.
void updateGoods(db::Connection& c, const GoodsItem& g);
void deleteGoods(db::Connection& c, const QString& code);
// The current row of a dataset over select * from [商品信息].
GoodsItem goodsFromRow(const db::Dataset& ds);

// A purchase (or, isReturn, a return) of `quantity`: the journal row and the stock change by
// exactly that quantity, together. Answers the stock after the entry. Throws db::DbError and
// writes nothing when the goods no longer exists.
Decimal recordStockEntry(db::Connection& c, const QString& code, const Decimal& quantity, bool isReturn, const QString& remark,
                         const QString& operatorName, const QDate& day);

struct ExchangeItem {
    QString code, name;
    int stock = 0;    // pieces, as typed; nothing else changes it
    int points = 0;   // points per piece
};
bool exchangeCodeExists(db::Connection& c, const QString& code);
void addExchangeGoods(db::Connection& c, const ExchangeItem& e);
void updateExchangeGoods(db::Connection& c, const ExchangeItem& e);
void deleteExchangeGoods(db::Connection& c, const QString& code);

} // namespace goods
