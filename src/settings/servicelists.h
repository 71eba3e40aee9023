#pragma once
// The count-card dialog's two work lists on the data module's grid datasets (ADODS_syxm on the
// left, ADODS_xzxm on the right); the writes are the card logic's.
#include "settings/cards.h"

#include <QString>

namespace cards {

// Fills both lists for the card named (none: adding) and opens both datasets on their first rows.
void prepareServiceLists(const QString& cardName);
// Moves the current left item to the card with its uses; nothing when the left list is empty.
void moveToCard(qint64 uses);
// Moves the current right item back (its uses are dropped); nothing when the right list is empty.
void moveBack();

} // namespace cards
