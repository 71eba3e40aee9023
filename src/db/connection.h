#pragma once
// The one connection of the process: an encrypted SQLCipher file, or a PostgreSQL database
// through libpq. Everything above the db layer writes the same SQL for both (the SQLite
// dialect with [bracketed] names and :name parameters); db/sqltext rewrites it for the server.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPair>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace db {

namespace detail {
class PreparedStatements;
}

// An unexpected database failure. The text is for the operator: the program's own words for a
// full disk, a read-only or damaged file, with the engine's message as detail.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0, const QString& state = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_state(state) {}
    QString message() const { return m_message; }
    // The engine's primary result code (SQLITE_FULL, ...), 0 when the failure is not the engine's.
    int code() const { return m_code; }
    // The SQLSTATE of a server error ("40001" a serialization failure, "23505" a duplicate key).
    QString state() const { return m_state; }
    // Another desk's transaction got in the way; running the whole operation again may succeed.
    bool isConflict() const { return m_state == QLatin1String("40001") || m_state == QLatin1String("40P01"); }
    bool isDuplicate() const { return m_state == QLatin1String("23505"); }
private:
    QString m_message;
    int m_code;
    QString m_state;
};

// The operator's message for an engine failure: a Chinese text naming the cause when the code
// is one a front desk meets (full disk, read-only file, I/O error, damaged file, file in use),
// followed by the engine's text; the engine's text alone otherwise.
QString failureText(int code, const QString& engineText);

enum class Engine { SQLCipher, PostgreSQL };

// Where a PostgreSQL database is. The password comes from `passwordFile` (mode 0600) or,
// when that is empty, from libpq's own pgpass file; never from a command line.
struct ServerAddress {
    QString host;           // a host name, or the folder of a Unix socket
    QString port;
    QString name;           // the database
    QString user;
    QString sslmode;        // libpq's sslmode; empty = libpq's default
    QString passwordFile;
};

// The cipher page size of the files this program writes. Files written before with 1 KB pages
// keep opening with their key; compaction rewrites them with this size.
inline constexpr int kCipherPageSize = 4096;
inline constexpr int kLegacyCipherPageSize = 1024;

// Named parameters in the order given: {":name" or "name", value}.
using Params = QList<QPair<QString, QVariant>>;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing encrypted database file with its key and proves the key at once.
    // Throws DbError with a message fit for the operator when the file is missing, the key
    // is wrong or the file is no database.
    void open(const QString& path, const QString& key);
    // Creates a new encrypted file (refuses an existing one) and leaves it open.
    void create(const QString& path, const QString& key);
    // Connects to a PostgreSQL database. Throws DbError when it cannot be reached.
    void openServer(const ServerAddress& address);
    void close();
    bool isOpen() const { return m_db != nullptr || m_pg != nullptr; }
    Engine engine() const { return m_pg ? Engine::PostgreSQL : Engine::SQLCipher; }
    bool isServer() const { return m_pg != nullptr; }
    QString path() const { return m_path; }
    const ServerAddress& server() const { return m_server; }
    // The SQLCipher handle; null on a server.
    sqlite3* handle() const { return m_db; }
    pg_conn* serverHandle() const { return m_pg; }

    // Runs one statement with named parameters; returns the number of rows changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs statements without parameters (schema scripts, pragmas).
    void executeScript(const QString& sql);
    // The first column of the first row, or an invalid value when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;

    // The tables of the open database, sorted by name.
    QStringList tables();

    // SQLCipher only: prepares a statement and binds the parameters by name. The caller
    // finalizes it. Code for both engines uses db::Statement (db/statement.h).
    sqlite3_stmt* prepare(const QString& sql, const Params& params);
    // Throws the engine's last failure (or the given result code's) as a DbError.
    [[noreturn]] void fail(const QString& context, int rc = 0) const;

    // Transaction nesting, used by db::Transaction.
    int transactionDepth() const { return m_depth; }
    void setTransactionDepth(int d) { m_depth = d; }

    // The server's form of a statement, prepared once per connection and kept while it is
    // among the recently used or a statement holds it.
    struct ServerStatement {
        QByteArray name;        // of the prepared statement
        QStringList params;     // the :name of each $n
        bool insert = false;    // returns the new row's key
        QStringList fields;
        QStringList tables;     // the table behind each result column, or empty
        QStringList origins;    // that table's column
    };
    std::shared_ptr<const ServerStatement> serverStatement(const QString& sql);
    void setLastInsertRowId(qint64 id) { m_lastId = id; }
    // Runs server SQL without parameters; the text is rewritten first.
    void serverExec(const QString& sql);

private:
    void openFile(const QString& path, const QString& key, bool create);
    int tryOpen(const QString& path, const QByteArray& key, bool create, int pageSize);
    void configure();
    QString serverColumnName(unsigned oid, int column, QString* table);
    QString replaceClause(const QString& table, const QStringList& columns);
    sqlite3* m_db = nullptr;
    pg_conn* m_pg = nullptr;
    QString m_path;
    ServerAddress m_server;
    int m_depth = 0;
    qint64 m_lastId = 0;
    std::shared_ptr<detail::PreparedStatements> m_statements;
    QHash<unsigned, QPair<QString, QStringList>> m_relations;   // table oid -> name, columns by number
};

// SQLCipher: reads the value of a column of the current row of a stepped statement.
QVariant columnValue(sqlite3_stmt* stmt, int col);
// SQLCipher: binds one value: text (a null QString as ''), whole numbers, yes/no as 0/1,
// doubles, exact decimals as their value, dates as "yyyy-MM-dd hh:mm:ss" text; an invalid
// QVariant as NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);

} // namespace db
