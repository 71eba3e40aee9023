#pragma once
// Compaction of the database file and the clean-up of old history. No widgets.
#include "core/decimal.h"
#include "db/journal.h"
#include "maintenance/backup.h"

#include <QStringList>

namespace db {
class Connection;
}
namespace work {
class Progress;
}

namespace compact {

// The compacted copy while compaction runs: data/zelva1.mvd (it does not exist otherwise).
QString workFile();

// What a compacted copy must hold, as its source held it when copied: the rows of every
// table and the journal's head.
struct Contents {
    QList<QPair<QString, qint64>> rows;
    journal::Head head;
};

// Writes a compacted copy of `source` to `target` with the same key (every table, index, row,
// autonumber counter and the schema's user version), holding `source` exclusively meanwhile,
// so a file in use elsewhere fails instead of being copied half-written. Refuses an existing
// target and removes its own on failure. Empty when done, else the reason. With `targetKey`
// the copy is keyed with it instead (a change of the database key). `contents`, when given,
// receives what the source held. `progress`, when given, follows the bytes written against
// the size of the source.
QString exportCompacted(const QString& source, const QString& target, const QString& key, const QString& targetKey = {},
                        work::Progress* progress = nullptr, Contents* contents = nullptr);

// Empty when the copy at `path` opens with `key` as this system's database, passes the quick
// check (every page read and authenticated, every tree sound) and holds exactly `expected`;
// otherwise the reason. A fresh export has no index to disagree with its table, so this
// takes the place of the full integrity check at a fraction of its time.
QString problemWithCompacted(const QString& path, const QString& key, const Contents& expected);

// Compacts the database: the connection is closed, the compacted copy is written to
// workFile(), checked, and moved over the database; on any failure the old file stays in
// place and is opened again. workFile() never remains. The copy and its check run off the
// calling thread, followed by `progress`.
backup::Result compactDatabase(work::Progress* progress = nullptr);

// The history tables the clean-up empties, in the order it empties them.
QStringList historyTables();
// What a clean-up would take that is not finished business: the open visits and the bills
// on account with their total.
struct PendingHistory {
    int openVisits = 0;
    int billsOnAccount = 0;
    Decimal billsTotal;
};
PendingHistory pendingHistory(db::Connection& c);
// Empties the history tables in one transaction; members, catalogues, employees, operators,
// reminders and settings stay.
void clearHistory(db::Connection& c);

} // namespace compact
