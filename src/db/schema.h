#pragma once
// The tables of the system, their built-in rows and the indexes of every history lookup.
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace db {

// The table names in creation order (settings, operators, catalogues, members, visits,
// reminders, work tables).
QStringList tableNames();
// Field names of a table in column order.
QStringList fieldNames(const QString& table);

// Creates every table, index and built-in row on an open, empty database, in one transaction.
void createSchema(Connection& c, const QString& superUserPassword);
// The tables, indexes and journal alone, no rows, in the caller's transaction.
void createTables(Connection& c);
// The autonumber field of a table ('' when it has none).
QString autonumberField(const QString& table);

// Creates data/zelva.mvd at `path` keyed with `key`; refuses to overwrite an existing file.
// The file is written under a temporary name and moved into place only when complete.
void createDatabaseFile(const QString& path, const QString& key, const QString& superUserPassword);

// Creates the tables, indexes and built-in rows in an empty PostgreSQL database (one
// transaction); refuses a database that already holds tables.
void createServerDatabase(const ServerAddress& address, const QString& superUserPassword);

// The work tables: scratch lists of one desk. Each connection gets its own, on the file as on
// the server: temporary tables of the same names, which the session sees in place of the
// database's own. Those stay in every database (empty), so files keep opening in older programs.
QStringList workTableNames();
void createSessionWorkTables(Connection& c);

// The schema version this program writes (PRAGMA user_version; a one-row table on the server).
// 0: the tables as first made; 1: with the journal 资金流水; 2: visits and recharges record
// their branch (门店); 3: the consumed lines indexed by goods item (ix_消费商品_商品).
inline constexpr int kSchemaVersion = 3;
int schemaVersion(Connection& c);
// Throws, changing nothing, when the database was made by a newer program.
void checkSchemaVersion(Connection& c);
// Brings an older database up to this version in one transaction (the journal with its opening
// rows, the branch columns, the goods index); answers whether it changed anything. Refuses a newer database as above.
bool upgradeSchema(Connection& c);

// Whether an open database holds this system's tables.
bool looksLikeOurDatabase(Connection& c);

} // namespace db
