/*
 * Pure arithmetic for a consumption line's rate and amounts, with no database access.
 */
#include "visits/pricing.h"

namespace pricing {

Decimal lineRate(bool walkIn, bool service, const LevelRates& level, const Decimal& lowest)
{
    if (walkIn || !level.found) return Decimal(1);
    if (service) return level.service;
    return level.product > lowest ? level.product : lowest;
}

Amounts lineAmounts(const Decimal& price, const Decimal& rate, const Decimal& quantity)
{
    // A price of 10.50 at 0.85 for 3 pieces gives 8.92 (from 8.925) and 26.78 (from 26.775), not 3
    // × 8.92 = 26.76.
    return {(price * rate).roundedToCents(), (quantity * price * rate).roundedToCents()};
}

Decimal undiscountedTotal(const Decimal& price, const Decimal& quantity)
{
    return (price * quantity).roundedToCents();
}

bool quantityRefused(const QString& typed)
{
    return typed.isEmpty() || typed == QStringLiteral("0");
}

} // namespace pricing
