#pragma once
// 员工提成统计: each employee's commission over a day range, computed from the commission
// records written at consumption time, and the records of one employee with their amounts.
// The results go into the work tables 员工提成汇总 and 员工提成明细, which the grids and the
// report show; datasets open on them are the caller's to close and open again.
#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}
namespace work {
class Progress;
}

namespace commission {

// 提成类别 1 is a percentage of the line amount; every other kind is a fixed amount per unit.
bool isPercent(int kind);
// "按比例提成" or "按金额提成".
QString kindText(int kind);
// The line amount of a record: unit amount after discount times quantity, in cents.
Decimal lineAmount(const Decimal& unitAmount, const Decimal& quantity);
// One record's commission, in cents (half to even): amount x quantity x percent / 100, or
// quantity x the amount per unit.
Decimal recordCommission(int kind, const Decimal& unitAmount, const Decimal& quantity, const Decimal& rate);
// recordCommission for the stored doubles, in whole cents, without exact decimals when the
// amount and rate hold whole cents and the quantity is whole (then the result is the same,
// exactly); false when they do not, and the caller takes the exact decimals.
bool recordCommissionCents(int kind, double unitAmount, double quantity, double rate, qint64* cents);
// The percentage shown in the details: the rate for a percentage, 0 for a fixed amount.
Decimal shownRate(int kind, const Decimal& rate);

struct Record {
    QString employee;
    int kind = 0;
    Decimal unitAmount, quantity, rate;
};
struct Total {
    QString employee;
    Decimal amount;
};
// One total per employee, in the order the employees are first met; each total is the sum of
// its records' (rounded) commissions, so it always equals the sum of the employee's details.
QList<Total> totalsOf(const QList<Record>& records);

// Empties both work tables (the window's opening), in one transaction.
void clearWorkTables(db::Connection& c);
// Rebuilds 员工提成汇总 on `c` from the records dated from `from` to `to`, both days included,
// in one transaction. Answers the number of employees. With a `reader` (a connection of its
// own) the records are read and summed off the calling thread, followed by `progress`; when
// it is stopped the summary stays as it was and the answer is -1. With a branch only the records
// of that branch's visits count; '' for all branches.
int rebuildSummary(db::Connection& c, const QDate& from, const QDate& to, db::Connection* reader = nullptr,
                   work::Progress* progress = nullptr, const QString& branch = {});
// Rebuilds 员工提成明细 on `c` with the records of one employee in the range, in one
// transaction. Answers the number of records.
int rebuildDetails(db::Connection& c, const QString& employee, const QDate& from, const QDate& to,
                   const QString& branch = {});

} // namespace commission
