#pragma once
// The one SQLCipher connection of the process.
#include <QString>
#include <QVariant>
#include <QList>
#include <QPair>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// An unexpected database failure. The text is for the operator: the program's own words for a
// full disk, a read-only or damaged file, with the engine's message as detail.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    QString message() const { return m_message; }
    // The engine's primary result code (SQLITE_FULL, ...), 0 when the failure is not the engine's.
    int code() const { return m_code; }
private:
    QString m_message;
    int m_code;
};

// The operator's message for an engine failure: a Chinese text naming the cause when the code
// is one a front desk meets (full disk, read-only file, I/O error, damaged file, file in use),
// followed by the engine's text; the engine's text alone otherwise.
QString failureText(int code, const QString& engineText);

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
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Runs one statement with named parameters; returns the number of rows changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs statements without parameters (schema scripts, pragmas).
    void executeScript(const QString& sql);
    // The first column of the first row, or an invalid value when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;

    // Prepares a statement and binds the parameters by name. The caller finalizes it.
    sqlite3_stmt* prepare(const QString& sql, const Params& params);
    // Throws the engine's last failure (or the given result code's) as a DbError.
    [[noreturn]] void fail(const QString& context, int rc = 0) const;

    // Transaction nesting, used by db::Transaction.
    int transactionDepth() const { return m_depth; }
    void setTransactionDepth(int d) { m_depth = d; }

private:
    void openFile(const QString& path, const QString& key, bool create);
    void configure();
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_depth = 0;
};

// Reads the value of a column of the current row of a stepped statement.
QVariant columnValue(sqlite3_stmt* stmt, int col);
// Binds one value: text (a null QString as ''), whole numbers, yes/no as 0/1, doubles,
// exact decimals as their value, dates as "yyyy-MM-dd hh:mm:ss" text; an invalid QVariant as NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);

} // namespace db
