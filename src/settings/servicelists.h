#pragma once
// The count-card dialog's two work lists, edited through the data module's grid datasets.
#include "settings/cards.h"

#include <QList>
#include <QString>

namespace cards {

// The dialog's two lists (所有项目, 选中项目 through ADODS_syxm and ADODS_xzxm): both emptied,
// the card's services (edit: `cardName` given) put on the right, every goods name not on the
// card on the left, both datasets opened on their first rows.
void prepareServiceLists(const QString& cardName);
// Moves the current left item to the card with its uses; nothing when the left list is empty.
void moveToCard(qint64 uses);
// Moves the current right item back (its uses are dropped); nothing when the right list is empty.
void moveBack();
// The right-hand list as it stands.
QList<Service> chosenServices();

} // namespace cards
