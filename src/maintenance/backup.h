#pragma once
// Backup and restore of the database file, and the safe replacement of that file that restore
// and compaction share. No widgets: the windows show what these functions answer.
//
// A file that is to replace the database is first written beside it and checked; it is then
// moved over the database in one rename, and the old file stays until the new one has opened.
#include <QList>
#include <functional>
#include <QString>

namespace db {
class Dataset;
}
namespace work {
class Progress;
}

namespace backup {

// The prefilled folder of the backup and restore windows: "backup" in the program's folder.
QString defaultFolder();
// The backup file of a folder (one backup a folder): <folder>/zelva.mvb.
QString fileIn(const QString& folder);
// Where a restore leaves the database it replaced (a backup file itself, so it can be restored).
QString replacedByRestore();
// The copy taken before a clean-up empties the history (a backup file itself).
QString beforeCleanup();

// Empty when the file opens with `key`, passes the integrity check and holds this system's
// tables; otherwise the reason, for the operator. Opens the file for writing: give it a copy,
// never the operator's own file.
QString problemWith(const QString& path, const QString& key);

struct Result {
    bool ok = false;
    QString error;            // why the work was not done, for the operator (empty when ok)
    QString connectionError;  // set when the connection could not be opened again
};

// The data module's connection closed while its file is copied or replaced. Remembers the
// datasets that were open; reconnect() opens the connection with the start-up settings and
// reopens those datasets, answering the error text (empty when connected). Reconnects on
// destruction when nobody did.
class ClosedConnection {
public:
    ClosedConnection();
    ~ClosedConnection();
    ClosedConnection(const ClosedConnection&) = delete;
    ClosedConnection& operator=(const ClosedConnection&) = delete;
    QString reconnect();

private:
    QList<db::Dataset*> m_wereOpen;
    bool m_reconnected = false;
};

// Empty when the copy at `path` holds exactly the bytes whose digest (digestOf) is `digest`
// and opens with `key` as this system's database; otherwise the reason. Reads the copy once,
// counting its bytes into `progress`.
QString problemWithCopy(const QString& path, const QString& key, const QByteArray& digest, work::Progress* progress = nullptr);
// The digest of a file's bytes, as the copy check compares it.
QByteArray digestOf(const QString& path);

// Copies the database to `target` with the connection closed; the copy replaces a file of
// that name only after it has passed the check of its bytes against those read from the
// database. The copy and the check run off the calling thread; `progress` counts both.
Result copyDatabaseTo(const QString& target, work::Progress* progress = nullptr);

// Copies the database to <folder>/zelva.mvb with the connection closed. The copy replaces an
// older backup of the folder only after it has passed the check.
Result backUpTo(const QString& folder, work::Progress* progress = nullptr);

// Puts the backup `file` in place of the database. A copy of it is checked beside the database
// first: a file that is not this system's database, has another key or is damaged changes
// nothing. The replaced database is kept as replacedByRestore(). The restored file (upgraded
// by the open when older) gets a journal row naming the file; when that row cannot be
// written, the old database goes back.
Result restoreFrom(const QString& file);

// With the connection closed: moves the checked `candidate` (in the data folder) over the
// database in one rename and reconnects; when the new file does not open, the old one is put
// back. `opened`, when given, runs on the new file first: a database error there counts as a
// file that does not open. The old file is kept as `keepReplacedAs` when given, else removed
// once the new one works. The candidate is gone afterwards either way.
Result installDatabase(const QString& candidate, ClosedConnection& closed, const QString& keepReplacedAs = {},
                       const std::function<void()>& opened = {});

// Removes a file and the rollback journal SQLite may have left beside it.
void removeWithJournal(const QString& path);

} // namespace backup
