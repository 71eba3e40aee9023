#pragma once
// Opening a visit: the day's next visit number, the next walk-in name, and the 顾客消费 row
// written for the customer who has just come in.
#include "db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace visits {

// The daily sequences have three digits; the 999th visit (or walk-in) is the last of a day.
constexpr int kLastOfDay = 999;

// "yyyymmdd" + the next three-digit sequence of that day, one past the highest number the
// day already holds (a cancelled visit keeps its row, so its number is never given again).
// None once the day has used "999".
std::optional<QString> nextVisitNo(db::Connection& c, const QDate& day);

// "顾客" + day of month (2 digits) + the next three-digit walk-in number of that day. Only that
// day's walk-in visits (card number '') are counted; a name still held by an open visit of an
// earlier month is passed over, because the in-store lists find a walk-in by name.
// None once the day has used "999".
std::optional<QString> nextWalkInName(db::Connection& c, const QDate& day);

struct NewVisit {
    QString card;          // '' for a walk-in
    QString customerName;  // member name or walk-in name
    QString sex;           // "男" or "女"
    QString level, scheme; // the member's, '' for a walk-in
    QString operatorName;
    QDateTime when;
    // A walk-in who keeps the name the window proposed is given the day's next name as the
    // visit is written, so that two desks never give the same one.
    bool walkInNameProposed = false;
};

enum class OpenOutcome {
    Opened,
    AlreadyInShop,     // "该会员卡正在消费，不能再次录入！"
    NumbersUsedUp,     // the day's visit numbers are used up
    WalkInNamesUsedUp, // the day's walk-in names are used up
};

struct Opened {
    OpenOutcome outcome = OpenOutcome::Opened;
    QString visitNo;
    QString customerName;  // as written: the walk-in name given, or the name passed in
};

// The open visit of a card, if it has one.
std::optional<QString> openVisitOfCard(db::Connection& c, const QString& card);

// Numbers the visit (and names a walk-in who kept the proposed name) and inserts its 顾客消费
// row (open, nothing consumed yet) in one transaction; a member who meanwhile has an open
// visit is refused.
Opened openVisit(db::Connection& c, const NewVisit& v);

// The customer name the visit was opened for (the member's or the walk-in's); '' when it is gone.
QString customerOfVisit(db::Connection& c, const QString& visitNo);

} // namespace visits
