#pragma once
// 资金流水·合计: the totals of the journal rows a window shows, per kind and per way of
// payment - the day's cash-up: what the desk must hold - and the texts the window and its
// print share (the chain's head, the check's result).
#include "core/decimal.h"
#include "db/connection.h"
#include "db/journal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace journal {

// What a total needs of one row.
struct Movement {
    QString kind;
    QString payment;
    Decimal balanceChange;
    qint64 pointsChange = 0;
    qint64 usesChange = 0;
    Decimal received;
};

struct KindTotal {
    QString kind;
    int rows = 0;
    Decimal balanceChange;
    qint64 pointsChange = 0;
    qint64 usesChange = 0;
    Decimal received;
};

struct WayTotal {
    QString way;
    int rows = 0;
    Decimal received;
};

struct CashUp {
    QList<KindTotal> kinds;   // in the order of kind::all(), kinds not known after them
    QList<WayTotal> ways;     // cash, credit card, card, count card, on account, others after
    Decimal cash;             // taken in cash
    Decimal creditCard;       // taken by credit card
    // What the desk must hold: the cash and the credit-card slips.
    Decimal held() const { return cash + creditCard; }
};

// Only kinds and ways that occur are listed; a row without a way of payment counts for its
// kind only.
CashUp cashUp(const QList<Movement>& rows);

// "现金 120.00元，信用卡 80.00元，合计 200.00元"
QString heldText(const CashUp& c);
// "第 12 行，校验码 3f...": what the cash-up print shows and the owner writes down.
QString headText(const Head& h);
// The check's result in the operator's words: all agree, or every difference (at most
// `maxProblems`, then how many more).
QString reportText(const Report& r, int maxProblems = 20);

// The operators named in the journal (also those deleted since), for the window's filter.
QStringList journalOperators(db::Connection& c);

} // namespace journal
