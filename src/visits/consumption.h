#pragma once
// The items of an item selection: lines chosen into the work list 临时消费商品 (with their
// commission work rows in 临时员工提成) and, on confirmation, written to the visit as
// 消费商品 lines and 员工提成 rows tied by the visit number and the line mark.
#include "core/decimal.h"
#include "db/connection.h"
#include "visits/commission.h"
#include "visits/pricing.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace consumption {

// Empties both work lists before an item selection starts.
void prepareWorkLists(db::Connection& c);

struct WorkLine {
    QString goodsCode, goodsName;
    Decimal price;      // list price
    Decimal quantity;
    Decimal rate;
    Decimal unitPrice;  // 折后单价, display only
    Decimal total;      // 合计, the line amount after discount
};
// Appends the line; answers its 编号, the mark of its commission work rows. The number is
// AUTOINCREMENT, so a mark never comes back while the list is open; the visit's own mark of the
// line is given when it is confirmed (linemarks).
qint64 addWorkLine(db::Connection& c, const WorkLine& l);
// Removes the line and its commission work rows together.
void deleteWorkLine(db::Connection& c, qint64 mark);

struct Totals {
    Decimal quantity;
    Decimal amount;     // the sum of the lines' 合计: what the lines will be charged
};
Totals workTotals(db::Connection& c);

// What the goods carries for its lines: category, lowest discount, commission rule.
struct GoodsFacts {
    bool found = false;
    QString category;
    Decimal price, lowest;
    int commissionKind = 0;
    Decimal commission;
};
GoodsFacts goodsFacts(db::Connection& c, const QString& code);

// The commission line of a work line just added (mark: its 编号), when its goods carries a
// commission rule; the unit amount is the discounted unit price.
std::optional<commission::Line> commissionFor(const GoodsFacts& g, const WorkLine& l, qint64 mark,
                                              const QString& quantityText);

// The rates of a member level; not found for an empty or deleted level.
pricing::LevelRates levelRates(db::Connection& c, const QString& level);

struct Visit {
    QString visitNo, card, customerName, level, scheme, operatorName;
    QDateTime when;
};

enum class Outcome {
    Done,
    VisitNotOpen,   // the visit was settled or cancelled meanwhile: nothing written
};
struct Result {
    Outcome outcome = Outcome::Done;
    int lines = 0;
    int commissions = 0;
};

// Moves the work list into the visit: one 消费商品 line per work row (category read from the
// goods, points per piece from 积分商品 when points are earned at consumption), then one
// 员工提成 row per commission work row of a listed line, dated the day of `when`, each line and its
// rows under a mark above every mark the visit had (another desk's lines included). Both work
// lists are emptied, so the same lines can never be written twice. All in one transaction.
Result confirm(db::Connection& c, const Visit& v);

} // namespace consumption
