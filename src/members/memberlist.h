#pragma once
// Member management's list (the data module's ADODS_hyxx): its current row is the member the
// card commands act on.
#include "members/cardops.h"

#include <QString>

namespace cardops {

// The card number of the list's current row; empty when the list is closed or empty.
QString currentListCard();
// Moves the list to the card's row; the first row when the card is not shown.
void selectListCard(const QString& card);
// Reopens the list (its filter stays in force) and selects the card's row (first row when empty).
void reloadMemberList(const QString& selectCard = {});
// Reads the card's row back after a write to that member alone (the rest of the list has not
// changed); the current row stays. A card the list does not show (a new number) reloads the
// list with that card current. True when the whole list was read again; nothing happens while
// the list is closed.
bool refreshListCard(const QString& card);
// The member of the list's current row; found is false when the list is closed or empty.
MemberCard currentMemberCard();

} // namespace cardops
