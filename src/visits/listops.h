#pragma once
// Changes to the consumption list of a visit still in the shop: returning a line, giving a line
// free, the customer cancelling the whole visit. A line is its visit number and line mark; its
// commission rows carry the same two. Each operation is one transaction with its journal rows:
// uses given back (计次退回) per service, otherwise the return, the gift or the cancel itself.
#include "db/connection.h"

#include <QString>

namespace listops {

// The suffix of a line given free.
extern const QString kGiftMark;   // "(赠)"

// Whether a goods name marks a line given free.
bool isGift(const QString& goodsName);
// The goods a line was taken from: its name without the gift suffix.
QString goodsOfLine(const QString& lineName);

// The scheme kind (储值卡.优惠编号) of the member's card; 0 for a walk-in, a card that is gone or
// a scheme without a row.
int schemeKindOfMember(db::Connection& c, const QString& card);

enum class Outcome {
    Done,
    NotOpen,        // the visit is no longer in the shop: nothing changed
    LineMissing,    // no such line
    AlreadyGift,    // "该消费项目已赠送！"
};

// Deletes the line and its commission rows; the uses of a count-card member's line go back to the
// member's service the line was taken from, gifted or not (nothing when the member no longer holds that service).
Outcome returnLine(db::Connection& c, const QString& visitNo, const QString& card, qint64 lineMark);

// Marks the line free: its name gets "(赠)", price and amount become 0. Quantity, total, rate,
// points per piece and the commission rows stay.
Outcome giveLineFree(db::Connection& c, const QString& visitNo, qint64 lineMark);

// The customer leaves without paying: every line and its commission rows are deleted (a count
// card gets its uses back) and the visit is closed with the remark "顾客退单".
Outcome cancelVisit(db::Connection& c, const QString& visitNo, const QString& card);

} // namespace listops
