#pragma once
// Moving a salon between engines (lanxing --copy-database FROM.conf TO.conf): every table of
// one installation's database into another's new, empty one - the encrypted file into a
// PostgreSQL database, or back into a new file.
#include "db/connection.h"
#include "db/journal.h"

#include <QList>
#include <QString>

namespace db {

struct CopyReport {
    struct Table {
        QString name;
        qint64 from = 0, to = 0;
    };
    QList<Table> tables;
    journal::Report fromCheck, toCheck;
    // Every table holds as many rows on both sides, and the journal checks the same.
    bool same() const;
};

// Copies every table of `from` (this program's schema version) into `to`, which must hold no
// table: the tables are created and filled in one transaction on `to`, rows in stored order,
// autonumbers and their counters as they are, journal rows as stored (their hashes are not
// made again, so the chain stays valid). The desks' scratch lists are not copied.
// Throws DbError, leaving `to` as it was, on any failure.
CopyReport copyDatabase(Connection& from, Connection& to);

// The same between two installations named by their settings files. A file target is written
// under a temporary name and moved into place only when complete; it must not exist yet, and
// its settings must name a key.
CopyReport copyInstallation(const QString& fromSettings, const QString& toSettings);

} // namespace db
