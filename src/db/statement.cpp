/*
 * Runs one SQL statement with the same calls on either engine. On the file SQLite is stepped row
 * by row; on the server the first next() or run() fetches the whole result, which later calls to
 * next() walk in memory. Columns are described from the prepared statement, so they can be asked
 * for before it has run. The handle st doubles as the test for the engine: set on the file, null
 * on the server. A statement built without parameters can be run repeatedly through run(params).
 */
#include "db/statement.h"

#include "db/rowstore.h"
#include "db/serverresult.h"

#include <sqlcipher/sqlite3.h>
#include <vector>

namespace db {

using namespace detail;

struct Statement::Impl {
    Connection& conn;
    // SQLCipher
    sqlite3_stmt* st = nullptr;
    // PostgreSQL
    std::shared_ptr<const Connection::ServerStatement> server;   // held: stays prepared while this runs
    // The bytes stay here while runServer() hands out pointers into them; given tells NULL apart
    // from an empty text.
    std::vector<QByteArray> values;
    std::vector<bool> given;
    PGresult* res = nullptr;
    int row = -1;
    bool ran = false;
    QString context;

    explicit Impl(Connection& c) : conn(c) {}
    void bindServer(const Params& params);
    ~Impl()
    {
        if (st) sqlite3_finalize(st);
        if (res) PQclear(res);
    }

    void runServer()
    {
        if (res) {
            PQclear(res);
            res = nullptr;
        }
        row = -1;
        std::vector<const char*> v(values.size());
        for (size_t i = 0; i < values.size(); ++i) v[i] = given[i] ? values[i].constData() : nullptr;
        // No lengths or formats are passed, so libpq takes the parameters and returns the results
        // as text.
        PGresult* r = PQexecPrepared(conn.serverHandle(), server->name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0);
        const auto st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throwServer(conn.serverHandle(), r, context);
        res = r;
        ran = true;
        // The new keys come back in the first column; after an insert of several rows the last one
        // counts.
        if (server->insert && PQntuples(res) > 0) conn.setLastInsertRowId(QByteArray(PQgetvalue(res, PQntuples(res) - 1, 0)).toLongLong());
    }
};

void Statement::Impl::bindServer(const Params& params)
{
    // Names match with or without the colon, and values the statement does not name are ignored. A
    // NULL value still counts as found; only a name that is absent from params throws.
    const int n = int(server->params.size());
    values.assign(n, QByteArray());
    given.assign(n, false);
    for (int i = 0; i < n; ++i) {
        bool found = false;
        for (const auto& [name, value] : params) {
            const QString k = name.startsWith(u':') ? name : QLatin1Char(':') + name;
            if (k != server->params.at(i)) continue;
            found = true;
            given[i] = serverText(value, &values[i]);
            break;
        }
        if (!found) throw DbError(QStringLiteral("parameter %1 has no value").arg(server->params.at(i)));
    }
}

Statement::Statement(Connection& c, const QString& sql, const Params& params) : d(std::make_unique<Impl>(c))
{
    if (!c.isServer()) {
        d->st = c.prepare(sql, params);
        return;
    }
    d->server = c.serverStatement(sql);
    d->bindServer(params);
}

Statement::Statement(Connection& c, const QString& sql) : d(std::make_unique<Impl>(c))
{
    if (!c.isOpen()) throw DbError(QStringLiteral("数据库没有连接"));
    if (c.isServer()) {
        d->server = c.serverStatement(sql);
        return;
    }
    // An empty or comment-only text prepares without an error but yields no statement, hence the
    // second test.
    if (sqlite3_prepare16_v2(c.handle(), sql.utf16(), -1, &d->st, nullptr) != SQLITE_OK || !d->st) {
        sqlite3_finalize(d->st);
        d->st = nullptr;
        c.fail(QString());
    }
}

Statement::~Statement() = default;

void Statement::setContext(const QString& context) { d->context = context; }

int Statement::columnCount() const
{
    return d->st ? sqlite3_column_count(d->st) : int(d->server->fields.size());
}

QString Statement::columnName(int col) const
{
    if (d->st) return QString::fromUtf8(sqlite3_column_name(d->st, col));
    return d->server->fields.value(col);
}

QString Statement::columnTable(int col) const
{
    if (d->st) {
        const char* t = sqlite3_column_table_name(d->st, col);
        // An expression such as a+b has no table or field of its own and gives an empty text.
        return t && sqlite3_column_origin_name(d->st, col) ? QString::fromUtf8(t) : QString();
    }
    return d->server->tables.value(col);
}

QString Statement::columnOrigin(int col) const
{
    if (d->st) {
        const char* o = sqlite3_column_origin_name(d->st, col);
        return o && sqlite3_column_table_name(d->st, col) ? QString::fromUtf8(o) : QString();
    }
    return d->server->origins.value(col);
}

bool Statement::next()
{
    if (d->st) {
        const int rc = sqlite3_step(d->st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) d->conn.fail(d->context, rc);
        return false;
    }
    if (!d->ran) d->runServer();
    // What an insert returns is its row key, already taken by runServer(), and not a row for the
    // caller.
    if (d->server->insert) return false;
    if (d->row + 1 >= PQntuples(d->res)) return false;
    ++d->row;
    return true;
}

QVariant Statement::value(int col) const
{
    if (d->st) return columnValue(d->st, col);
    if (!d->res || d->row < 0 || col < 0 || col >= PQnfields(d->res)) return {};
    return serverValue(d->res, d->row, col);
}

bool Statement::textBytes(int col, QByteArrayView* bytes) const
{
    if (!d->st || col < 0 || col >= sqlite3_column_count(d->st)) return false;
    sqlite3_value* v = sqlite3_column_value(d->st, col);
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    // The view points into SQLite's memory and ends with the next step or reset, so a caller must
    // copy what it keeps.
    const char* z = static_cast<const char*>(sqlite3_value_blob(v));
    *bytes = QByteArrayView(z, sqlite3_value_bytes(v));
    return true;
}

bool Statement::integer(int col, qint64* v) const
{
    if (!d->st) {
        const QVariant x = value(col);
        // Text is not converted: a field holding '12' is refused. A server bool passes, since
        // serverValue() turns it into 0 or 1.
        if (x.typeId() != QMetaType::LongLong) return false;
        *v = x.toLongLong();
        return true;
    }
    if (col < 0 || col >= sqlite3_column_count(d->st)) return false;
    sqlite3_value* x = sqlite3_column_value(d->st, col);
    if (sqlite3_value_type(x) != SQLITE_INTEGER) return false;
    *v = sqlite3_value_int64(x);
    return true;
}

bool Statement::number(int col, double* v) const
{
    if (!d->st) {
        const QVariant x = value(col);
        if (x.typeId() != QMetaType::LongLong && x.typeId() != QMetaType::Double) return false;
        *v = x.toDouble();
        return true;
    }
    if (col < 0 || col >= sqlite3_column_count(d->st)) return false;
    sqlite3_value* x = sqlite3_column_value(d->st, col);
    switch (sqlite3_value_type(x)) {
    case SQLITE_INTEGER: *v = double(sqlite3_value_int64(x)); return true;
    case SQLITE_FLOAT: *v = sqlite3_value_double(x); return true;
    default: return false;
    }
}

void Statement::appendRowTo(RowStore& store, int first) const
{
    const int n = store.columnCount();
    if (d->st) {
        store.appendFrom(d->st, first, n);
        return;
    }
    RowStore::Row r(n);
    for (int c = 0; c < n; ++c) r[c] = value(c + first);
    store.append(r);
}

int Statement::run()
{
    if (d->st) {
        int rc;
        while ((rc = sqlite3_step(d->st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) d->conn.fail(d->context, rc);
        return sqlite3_changes(d->conn.handle());
    }
    // If next() has already run the statement it is not sent again, and the count comes from the
    // result at hand.
    if (!d->ran) d->runServer();
    return atoi(PQcmdTuples(d->res));
}

int Statement::run(const Params& params)
{
    if (d->st) {
        // SQLite refuses to bind on a statement that is mid-run, and a reset alone keeps the old
        // values, so both calls come before binding.
        sqlite3_reset(d->st);
        sqlite3_clear_bindings(d->st);
        int given = 0;
        for (const auto& [name, value] : params) {
            const QByteArray key = (name.startsWith(u':') ? name : QLatin1Char(':') + name).toUtf8();
            const int idx = sqlite3_bind_parameter_index(d->st, key.constData());
            if (idx > 0) {
                bindValue(d->st, idx, value);
                ++given;
            }
        }
        // A name used twice is one parameter to SQLite: :a, :b, :a needs two values.
        if (given < sqlite3_bind_parameter_count(d->st)) throw DbError(QStringLiteral("a parameter has no value"));
        const int rc = sqlite3_step(d->st);
        // Reset before the result is judged, so the statement does not stay open and hold its lock
        // between runs or after an error.
        sqlite3_reset(d->st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) d->conn.fail(d->context, rc);
        return sqlite3_changes(d->conn.handle());
    }
    // Unlike run() without parameters, this goes to the server each time, whether or not the
    // statement ran before.
    d->bindServer(params);
    d->runServer();
    return atoi(PQcmdTuples(d->res));
}

} // namespace db
