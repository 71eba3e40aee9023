#pragma once
// The main window's consumption-list commands on the visit it shows: "加单", "退单", "赠单", "顾客退单"
// (its right is checked by the main window first) and "挂帐取单". Each
// asks (over parent), writes through listops and announces what changed.
#include "app/shownvisit.h"

class QWidget;

namespace listcommands {

// "加单" (also a double click on a customer): the count-card window for a count-card member,
// the item-selection window otherwise; nothing without a shown visit.
void AddItems(const ShownVisit& v);

// "退单": the selected line, its commission rows and a count card's uses go back.
void ReturnLine(QWidget* parent, const ShownVisit& v);
// "赠单": the selected line becomes free; a line given free already is refused.
void GiveLineFree(QWidget* parent, const ShownVisit& v);
// "顾客退单": every line goes and the customer leaves the shop without paying.
void CancelVisit(QWidget* parent, const ShownVisit& v);
// "挂帐取单": the shown member's bills on account.
void TakeBillFromAccount(const ShownVisit& v);

} // namespace listcommands
