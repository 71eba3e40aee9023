#pragma once
// Points exchange: members spend points on exchange goods; a record can be taken back or its
// quantity changed. Every write checks the member's points as they stand in the database and
// writes the change of points to the journal in the same transaction.
#include "db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace exchange {

// The member's stored points; 0 when the card is not found.
qint64 memberPoints(db::Connection& c, const QString& card);

// A typed quantity of pieces: empty, "0" and "00" alike are refused.
enum class QuantityCheck {
    Ok,
    EmptyOrZero,   // "兑换商品数量不能为空或零！"
    NotANumber,    // "兑换数量不是有效的数字！"
};
struct Quantity {
    QuantityCheck check = QuantityCheck::EmptyOrZero;
    qint64 pieces = 0;
};
Quantity readQuantity(const QString& typed);

// The member's points left after each chosen row, in order, starting from `points`.
QList<qint64> remainingAfterEach(qint64 points, const QList<qint64>& rowPoints);

// The points per piece a record was bought at: its points div its pieces; 0 for a record of
// no pieces (whole-number division by zero has no answer).
qint64 pointsPerPiece(qint64 points, qint64 pieces);

// A record's quantity changed to newQuantity at `unit` points per piece.
struct QuantityChange {
    qint64 memberPoints = 0;   // the member's points afterwards
    qint64 rowPoints = 0;      // the record's 兑换积分 afterwards
    qint64 rowRemaining = 0;   // the record's 剩余积分 afterwards
    bool enough = false;       // the member's points stay at 0 or above
};
QuantityChange changeQuantity(qint64 memberPoints, qint64 unit, qint64 oldPoints, qint64 oldRemaining,
                              qint64 newQuantity);

enum class Outcome {
    Done,
    NotEnoughPoints,   // "会员积分不够，无法兑换！"; nothing written
    MemberMissing,     // the card is no member any more; nothing written
    RecordMissing,     // the record is no longer stored; nothing written
};
struct Result {
    Outcome outcome = Outcome::Done;
    qint64 points = 0;   // the member's points afterwards (or as read, when refused)
};

// Empties the chosen list 临时兑换商品 before a new exchange starts.
void clearChosen(db::Connection& c);
// Adds goods to the chosen list: `pieces` of it for `points` in all.
void choose(db::Connection& c, const QString& code, const QString& name, qint64 pieces, qint64 points);
// Takes one row of that goods name off the chosen list.
void unchoose(db::Connection& c, const QString& name);

// Books the chosen rows of 临时兑换商品 as exchange records of `day`, each with the member's
// points left after it, lowers the member's points and empties the chosen list; one transaction.
Result exchangeChosen(db::Connection& c, const QString& card, const QString& memberName, const QDate& day);

// One stored exchange record, as the history lists it.
struct Record {
    QVariant date;
    QString code, name;
    qint64 quantity = 0, points = 0, remaining = 0;
};

// Takes a record back: its points return to the member and it is deleted; one transaction.
Result deleteRecord(db::Connection& c, const QString& card, const Record& r);

// Changes a record's quantity; the member pays or gets back the difference. Later records keep
// their 剩余积分. One transaction.
Result changeRecord(db::Connection& c, const QString& card, const Record& r, qint64 newQuantity);

} // namespace exchange
