#pragma once
// The price of a consumption line: the discount rate a customer gets on a goods item, and the
// line's amounts, each the exact product rounded once to cents, half to even.
#include "core/decimal.h"

#include <QString>

namespace pricing {

struct LevelRates {
    Decimal service;   // 服务折扣
    Decimal product;   // 产品折扣
    bool found = true; // false when the member's level is no longer in the catalogue
};

// Walk-ins pay the list price (1), and so does a member whose level was deleted: rates of 0
// would make everything free. Services (category "服务类") take the level's service rate;
// other goods the level's product rate, but never below the goods' lowest discount (so a lowest
// discount of 0 leaves the level's rate and 1 forbids any discount).
Decimal lineRate(bool walkIn, bool service, const LevelRates& level, const Decimal& lowest);

struct Amounts {
    Decimal unitPrice;   // price × rate, rounded: shown as 折后单价 and the commission's base
    Decimal total;       // quantity × price × rate, rounded once: 合计 / 折后金额
};
Amounts lineAmounts(const Decimal& price, const Decimal& rate, const Decimal& quantity);

// 合计金额 of a consumption line: the undiscounted price × quantity, rounded.
Decimal undiscountedTotal(const Decimal& price, const Decimal& quantity);

// Only an empty text or exactly "0" is refused as a quantity ("0.00" and "00" pass).
bool quantityRefused(const QString& typed);

} // namespace pricing
