#pragma once
// What a member card holds as the journal counts it - balance (uses for a count card), points
// and each service's remaining uses - and the journal rows that put it on or take it off.
#include "core/decimal.h"
#include "db/connection.h"
#include "db/journal.h"

#include <QList>
#include <QPair>
#include <QString>

namespace members {

struct CardState {
    bool found = false;                      // the member exists
    QString name;
    Decimal balance;
    qint64 points = 0;
    QList<QPair<QString, qint64>> uses;      // 计次卡消费: service, remaining uses, in stored order
};
// Reads the member and the uses rows of its card (uses are read even when the member is gone).
CardState readCardState(db::Connection& c, const QString& card);
// after - before, service by service.
CardState difference(const CardState& after, const CardState& before);
bool isEmpty(const CardState& s);

// Journals `moved` (times sign) on e.card: one row for the balance and points that carries e's
// amount received, way of payment and remark, then a row for each service whose uses change.
// Call it after the movement's own statements, inside its transaction.
void journalHoldings(db::Connection& c, const journal::Entry& e, const CardState& moved, int sign = 1);

} // namespace members
