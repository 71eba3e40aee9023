#pragma once
// What a busy front desk does, drawn from a seeded generator, for the programs that play one
// (the kill test's workload, the two-desk test's desks): the goods and schemes they sell, a
// visit opened with its lines confirmed, the bill of a visit.
#include "core/decimal.h"
#include "db/connection.h"
#include "visits/visitno.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

namespace frontdesk {

// The schemes, goods (S001 洗剪吹, S003 面部护理, P001 洗发水, P002 发膜 with stock), employee
// 王丽 and points rule the desks work with; on the fixture's installation.
void addCatalogue();

// The first column of every row.
QStringList column(db::Connection& c, const QString& sql);
QString pick(QRandomGenerator& rnd, const QStringList& l);
// An amount of cents from low up to below high yuan.
Decimal cents(QRandomGenerator& rnd, int low, int high);

// Opens a visit for `card` (a walk-in when empty, who keeps the name the window proposes) and
// confirms one to three lines of the catalogue into it, at the member's 0.9. The visit as
// opened; not Opened when it was refused, and then nothing was confirmed.
visits::Opened openWithLines(db::Connection& c, QRandomGenerator& rnd, const QString& card, const QDateTime& when,
                             const QString& operatorName);

// The sum of a visit's lines after discount: what it is settled for.
Decimal billOf(db::Connection& c, const QString& visitNo);

} // namespace frontdesk
