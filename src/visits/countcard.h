#pragma once
// Count-card consumption: the uses a visit takes off a member's prepaid services, checked and
// written as the visit's zero-priced lines with their commission rows.
#include "core/decimal.h"
#include "db/connection.h"
#include "visits/commission.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace countcard {

// True when the scheme name is a 储值卡 row of kind 3 (a count card); an unknown name is not.
bool isCountCardScheme(db::Connection& c, const QString& schemeName);

// The check of "增加" for the uses typed against a service of the member.
enum class AddCheck {
    Ok,
    AlreadyListed,   // "该项目已存在本次消费列表中！"
    EmptyOrZero,     // "消费次数不能为空或零！"
    NotANumber,      // "消费次数不是有效的数字！"
    MoreThanLeft,    // "消费次数不能大于剩余次数！"
};
struct Addition {
    AddCheck check = AddCheck::EmptyOrZero;
    qint64 uses = 0;
};
// `typed` is the edit's text as it stands; equal to what is left is accepted.
Addition checkAddition(bool alreadyListed, const QString& typed, qint64 remaining);

// Empties the work list 临时计次卡消费 and the commission work rows before a dialog starts.
void prepareWorkLists(db::Connection& c);
// Lists the service with its uses; answers its 编号, the mark of its commission rows. The number
// is AUTOINCREMENT, so a mark never comes back while the list is open.
qint64 addWorkLine(db::Connection& c, const QString& service, qint64 uses);
// Removes the listed line and its commission work rows together.
void deleteWorkLine(db::Connection& c, qint64 mark);

// The commission line of a newly listed service, when the goods of that name carries a
// commission rule. Count-card lines earn commission on the list price.
std::optional<commission::Line> commissionFor(db::Connection& c, const QString& service, qint64 lineMark,
                                              const QString& quantityText);

struct Visit {
    QString visitNo, card, name, level, scheme, operatorName;
    QDateTime when;
};

enum class Outcome {
    Done,
    NotEnoughUses,   // a service has fewer uses left than listed (or no row): nothing written
};
struct Result {
    Outcome outcome = Outcome::Done;
    QString service;       // the service refused
    qint64 remaining = 0;  // its uses left, as read when refused
    int lines = 0;         // lines written
};

// Moves the work list 临时计次卡消费 into the visit: each service's uses, read afresh, are
// lowered by the listed uses, a line of price 0 is written per work row, and the commission
// work rows of those rows become 员工提成 rows, each line and its rows under a mark above every
// mark the visit had; each service's uses taken get a journal row; the
// work lists are emptied, so the same uses can never be taken twice. All in one transaction; a
// refusal writes nothing.
Result confirm(db::Connection& c, const Visit& v);

} // namespace countcard
