#include "replay.h"

#include "core/paths.h"
#include "db/schema.h"

#include <QElapsedTimer>
#include <sqlcipher/sqlite3.h>

namespace bench {

// A replay connection, opened and set up as the program's own session is.
void openReplay(db::Connection& c, const QString& file)
{
    c.open(file, install::databasePassword());
    db::createSessionWorkTables(c);
}

namespace {

// What a row holds, summed so the reads are not left out: every column of every row read in
// its stored type, as any client of them must (stepping alone leaves texts and numbers unread).
volatile std::size_t g_read = 0;

void readRow(sqlite3_stmt* st)
{
    std::size_t sum = 0;
    for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sum += std::size_t(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: sum += std::size_t(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
            if (const unsigned char* t = sqlite3_column_text(st, c)) sum += t[0] + std::size_t(sqlite3_column_bytes(st, c));
            break;
        case SQLITE_BLOB: sqlite3_column_blob(st, c); sum += std::size_t(sqlite3_column_bytes(st, c)); break;
        default: break;
        }
    }
    g_read = g_read + sum;
}

QString head(const QString& sql) { return sql.trimmed().section(u' ', 0, 0).toLower(); }
bool isPragma(const QString& sql) { return head(sql) == u"pragma"; }
bool isTransactionControl(const QString& sql)
{
    const QString h = head(sql);
    return h == u"savepoint" || h == u"release" || h == u"begin" || h == u"commit" || h == u"rollback" || h == u"end";
}

// Runs one statement to its end, reading every row; answers its rows, or -1 with the engine's
// message in `error` when it fails.
int run(db::Connection& c, sqlite3_stmt* st, QString* error)
{
    int rows = 0, rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        readRow(st);
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(c.handle()));
        rows = -1;
    }
    sqlite3_finalize(st);
    return rows;
}

int run(db::Connection& c, const QString& sql, QString* error)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v2(c.handle(), sql.utf16(), -1, &st, nullptr) != SQLITE_OK || !st) {
        *error = QString::fromUtf8(sqlite3_errmsg(c.handle()));
        sqlite3_finalize(st);
        return -1;
    }
    return run(c, st, error);
}

// The statements that failed in a replay: a fault of the benchmark (the replay did less than
// the program), so the action fails naming the first.
struct Failures {
    int count = 0;
    QString first;
    void note(const QString& sql, const QString& error)
    {
        if (count++ == 0) first = sql + QStringLiteral(": ") + error;
    }
    void check(const char* replay) const
    {
        if (count)
            throw db::DbError(QStringLiteral("%1 statement(s) failed in the %2 replay, the first: %3")
                                  .arg(count).arg(QLatin1String(replay), first));
    }
};

// The statements replayed inside one transaction that is rolled back, begin/commit/savepoint
// and pragmas left out: the engine time without any commit. The caller sets the transaction.
double replayInOne(db::Connection& c, const QStringList& statements, Failures& failures)
{
    double ms = 0;
    for (const QString& s : statements) {
        if (isTransactionControl(s) || isPragma(s)) continue;
        QElapsedTimer t;
        t.start();
        QString error;
        const bool ok = run(c, s, &error) >= 0;
        ms += t.nsecsElapsed() / 1e6;
        if (!ok) failures.note(s, error);
    }
    return ms;
}

// The texts of every column of every row `sql` gives.
QStringList digest(db::Connection& c, const QString& sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v2(c.handle(), sql.utf16(), -1, &st, nullptr) != SQLITE_OK) c.fail(sql);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    sqlite3_finalize(st);
    return out;
}

} // namespace

double replayInOneTransaction(const QString& file, const QStringList& statements)
{
    db::Connection c;
    openReplay(c, file);
    c.executeScript(QStringLiteral("begin"));
    Failures failures;
    const double ms = replayInOne(c, statements, failures);
    c.executeScript(QStringLiteral("rollback"));
    failures.check("one-transaction");
    return ms;
}

QString withCondition(const QString& select, const QString& condition)
{
    const int at = select.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (at < 0) throw db::DbError(QStringLiteral("no order by in ") + select);
    return select.left(at) + QStringLiteral(" where ") + condition + select.mid(at);
}

QString likeContaining(const QString& text)
{
    QString e = text;
    e.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + e + u'%';
}

double replayEquivalent(const QString& file, const Equivalent& eq)
{
    db::Connection c;
    openReplay(c, file);
    c.executeScript(QStringLiteral("begin"));
    QElapsedTimer t;
    t.start();
    QString error;
    const int rows = run(c, c.prepare(eq.sql, eq.params), &error);
    const double ms = t.nsecsElapsed() / 1e6;
    c.executeScript(QStringLiteral("rollback"));
    if (rows < 0) throw db::DbError(eq.sql + QStringLiteral(": ") + error);
    if (rows != eq.shown)
        throw db::DbError(QStringLiteral("the equivalent statement gives %1 rows, the program shows %2: %3")
                              .arg(rows).arg(eq.shown).arg(eq.sql));
    return ms;
}

Twin::Twin(const QString& file) { openReplay(m_c, file); }

Twin::Figures Twin::replay(const QList<Logged>& log, int stage)
{
    Figures f;
    QStringList measured;
    for (const Logged& l : log)
        if (l.stage == stage) measured << l.sql;
    Failures failures, oneTxFailures;
    bool oneTxDone = false;
    for (const Logged& l : log) {
        if (l.stage == stage && !oneTxDone) {
            // Where the measured stage begins, the old figure, undone at once.
            m_c.executeScript(QStringLiteral("savepoint bench_one_tx"));
            f.oneTx = replayInOne(m_c, measured, oneTxFailures);
            m_c.executeScript(QStringLiteral("rollback to bench_one_tx; release bench_one_tx"));
            oneTxDone = true;
        }
        if (isPragma(l.sql)) continue;
        QElapsedTimer t;
        t.start();
        QString error;
        const bool ok = run(m_c, l.sql, &error) >= 0;
        if (l.stage == stage) f.raw += t.nsecsElapsed() / 1e6;
        if (!ok) failures.note(l.sql, error);
    }
    failures.check("twin");
    oneTxFailures.check("one-transaction");
    return f;
}

void Twin::checkInStep(db::Connection& program)
{
    for (const QString& t : program.tables()) {
        const QString sql = QStringLiteral("select * from (select count(*), max(rowid) from [%1]), "
                                           "(select * from [%1] order by rowid desc limit 3)").arg(t);
        if (digest(program, sql) != digest(m_c, sql))
            throw db::DbError(QStringLiteral("the twin is not in step with the program in ") + t);
    }
}

} // namespace bench
