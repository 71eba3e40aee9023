#include "maintenance/compact.h"

#include "data/zelvoraDM.h"

#include "core/formats.h"
#include "core/paths.h"
#include "core/progress.h"
#include "db/journal.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace compact {

namespace {

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList tablesOf(db::Connection& c)
{
    QStringList out;
    sqlite3_stmt* st = c.prepare(QStringLiteral("select name from main.sqlite_master where type='table' order by name"), {});
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) out << db::columnValue(st, 0).toString();
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) c.fail(QString());
    return out;
}

// Every table's rows in the connection's own file, by name.
QList<QPair<QString, qint64>> rowsOf(db::Connection& c)
{
    QList<QPair<QString, qint64>> out;
    for (const QString& t : tablesOf(c))
        out.append({t, c.scalar(QStringLiteral("select count(*) from main.") + quoted(t)).toLongLong()});
    return out;
}

} // namespace

QString workFile() { return QDir(paths::dataFolder()).filePath(QStringLiteral("zelva1.mvd")); }

QString exportCompacted(const QString& source, const QString& target, const QString& key, const QString& targetKey,
                        work::Progress* progress, Contents* contents)
{
    // The connection opens files without creating them: the copy starts as an empty file,
    // which is an empty database to the engine. NewOnly: never over a file already there.
    QFile empty(target);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("压缩文件不能建立：") + QDir::toNativeSeparators(target) + QStringLiteral("，") + empty.errorString();
    empty.close();
    db::Connection c;
    try {
        c.open(source, key);
        // The path and the key are values, never SQL text; the key as bytes, exactly as the
        // connection keys its own file, so both files carry the same key.
        c.execute(QStringLiteral("ATTACH DATABASE :file AS [compacted] KEY :key"),
                  {{QStringLiteral(":file"), target}, {QStringLiteral(":key"), QVariant((targetKey.isEmpty() ? key : targetKey).toUtf8())}});
        // The copy is written with the current page size, so compaction converts an older file.
        c.executeScript(QStringLiteral("PRAGMA compacted.cipher_page_size=%1").arg(db::kCipherPageSize));
        // Exclusive: a file another program is using fails here instead of being copied.
        c.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
        struct Watch {
            work::Progress* progress;
            QString target;
        } watch{progress, target};
        if (progress) {
            progress->setTotal(QFileInfo(source).size());
            progress->setDone(0);
            // The export is one statement: the bar follows the copy's size as it grows.
            sqlite3_progress_handler(c.handle(), 200000, [](void* w) {
                auto* watched = static_cast<Watch*>(w);
                watched->progress->setDone(QFileInfo(watched->target).size());
                return 0;
            }, &watch);
        }
        c.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
        if (progress) progress->setTotal(0);  // the check that follows has no known length
        // The export leaves the user version behind.
        const qlonglong version = c.scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
        c.executeScript(QStringLiteral("PRAGMA compacted.user_version=%1").arg(version));
        // What the copy must hold, read under the same lock as the copy was made.
        if (contents) {
            contents->rows = rowsOf(c);
            contents->head = journal::head(c);
        }
        c.executeScript(QStringLiteral("COMMIT"));
        c.executeScript(QStringLiteral("DETACH DATABASE [compacted]"));
    } catch (const db::DbError& e) {
        c.close();  // rolls the export back
        backup::removeWithJournal(target);
        return e.message();
    }
    return {};
}

QString problemWithCompacted(const QString& path, const QString& key, const Contents& expected)
{
    const QString damaged = QStringLiteral("压缩后的文件已经损坏或不完整。");
    db::Connection c;
    try {
        c.open(path, key);
    } catch (const db::DbError& e) {
        if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_IOERR) return damaged;
        return QStringLiteral("压缩后的文件打不开：") + e.message();
    }
    try {
        c.executeScript(QStringLiteral("PRAGMA cache_size=-20000"));
        if (c.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok")) return damaged;
        if (!db::looksLikeOurDatabase(c)) return QStringLiteral("压缩后的文件不是本系统的数据库。");
        const auto rows = rowsOf(c);
        if (rows.size() != expected.rows.size()) return QStringLiteral("压缩后的数据不完整：数据表的个数不同。");
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i] != expected.rows[i]) return QStringLiteral("压缩后的数据不完整：") + expected.rows[i].first;
        const journal::Head head = journal::head(c);
        if (head.number != expected.head.number || head.hash != expected.head.hash)
            return QStringLiteral("压缩后的资金流水与原数据库的不同。");
    } catch (const db::DbError&) {
        // A page that fails its authentication is reported here rather than by the check.
        return damaged;
    }
    return {};
}

backup::Result compactDatabase(work::Progress* progress)
{
    if (zelvoraDMForm && zelvoraDMForm->mainADOC.isServer()) {
        // The server compacts in place: no file is copied.
        backup::Result r;
        zelvoraDMForm->mainADOC.executeScript(QStringLiteral("VACUUM ANALYZE"));
        r.ok = true;
        return r;
    }
    const QString work = workFile();
    const QString key = install::databasePassword();
    backup::ClosedConnection closed;
    // A half-written copy of an earlier attempt goes first.
    backup::removeWithJournal(work);
    const QString database = paths::databaseFile();
    QString why;
    work::runOffThread(progress, [&] {
        Contents held;
        why = exportCompacted(database, work, key, {}, progress, &held);
        if (why.isEmpty()) why = problemWithCompacted(work, key, held);
    });
    if (!why.isEmpty()) {
        backup::removeWithJournal(work);
        backup::Result r;
        r.error = why;
        r.connectionError = closed.reconnect();
        return r;
    }
    return backup::installDatabase(work, closed);
}

QStringList historyTables()
{
    return {QStringLiteral("兑换商品记录"), QStringLiteral("顾客消费"), QStringLiteral("挂帐"), QStringLiteral("会员充值"),
            QStringLiteral("商品进退单"), QStringLiteral("消费商品"), QStringLiteral("员工提成")};
}

PendingHistory pendingHistory(db::Connection& c)
{
    PendingHistory p;
    p.openVisits = c.scalar(QStringLiteral("select count(*) from [顾客消费] where [是否结帐]=0")).toInt();
    p.billsOnAccount = c.scalar(QStringLiteral("select count(*) from [挂帐]")).toInt();
    p.billsTotal = Decimal::fromVariant(c.scalar(QStringLiteral("select coalesce(sum([总金额]),0) from [挂帐]")));
    return p;
}

void clearHistory(db::Connection& c)
{
    db::Transaction tx(c);
    const PendingHistory p = pendingHistory(c);
    QStringList gone;
    // The journal is not history to clean: it stays, and says what went.
    for (const QString& t : historyTables()) {
        const int rows = c.execute(QStringLiteral("Delete From [") + t + QLatin1Char(']'));
        gone << t + QString::number(rows) + QStringLiteral("行");
    }
    journal::Entry e;
    e.kind = journal::kind::CleanUp;
    e.remark = QStringLiteral("数据清理，删除：") + gone.join(QStringLiteral("、"))
               + QStringLiteral("；其中未结帐的顾客消费单%1张，挂帐单%2张共%3")
                     .arg(p.openVisits)
                     .arg(p.billsOnAccount)
                     .arg(fmt::yuan(p.billsTotal));
    journal::append(c, e);
    tx.commit();
}

} // namespace compact
