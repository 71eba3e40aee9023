#pragma once
// A salon's history generated from a seed: catalogues, members and years of visits written
// row by row as the program's own operations write them, and the check that every member's
// card still equals its history.
#include "db/connection.h"

#include <QDate>
#include <QStringList>

namespace history {

struct Sizes {
    quint64 seed = 1;
    int members = 600;
    int years = 1;
    int visitsPerDay = 40;
    int employees = 8;
    int goods = 30;          // products beside the services
    int inShop = 4;          // visits of the last day still open
    QDate lastDay;           // the history ends on this day (today when invalid)
    int lastDayMinutes = 12 * 60;   // the last day's visits begin this many minutes after 9:00 at most
};

struct Counts {
    qint64 members = 0, visits = 0, lines = 0, commissions = 0, recharges = 0, exchanges = 0,
           purchases = 0, onAccount = 0, reminders = 0, journal = 0;
};

// Fills a database that holds only its built-in rows; a few big transactions. Every movement of
// money, points and uses has its row in the journal 资金流水, so that journal::verify() holds.
Counts generate(db::Connection& c, const Sizes& s);

// Each member's balance, total, visit count, points and remaining uses recomputed from the
// recharges, settled visits, lines and exchanges, and the stock of every product from its
// purchases and sales; one text per difference, empty when all agree. Holds for a history
// without card transfers or hand edits.
QStringList checkBalances(db::Connection& c);

} // namespace history
