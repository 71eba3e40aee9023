#include "maintenance/backup.h"

#include "data/zelvoraDM.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/progress.h"
#include "db/journal.h"
#include "db/schema.h"

#include <sodium.h>

#include <QDir>
#include <sqlcipher/sqlite3.h>
#include <QFile>
#include <QFileInfo>

namespace backup {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The server's database is saved and restored with the server's own tools.
const QString kServerBackup = QStringLiteral(
    "数据库在 PostgreSQL 服务器上，不能在这里备份或恢复文件。请用服务器的备份：pg_dump 备份该数据库，pg_restore 恢复。");

bool onServer() { return zelvoraDMForm && zelvoraDMForm->mainADOC.isServer(); }

Result failed(const QString& why)
{
    Result r;
    r.error = why;
    return r;
}

// BLAKE2b over everything added: a copy that differs from its source in any byte, or is cut
// short, has another digest. Costs a fraction of reading the file.
class Digest {
public:
    Digest() { crypto_generichash_init(&m_state, nullptr, 0, kBytes); }
    void add(const QByteArray& piece)
    {
        crypto_generichash_update(&m_state, reinterpret_cast<const unsigned char*>(piece.constData()), size_t(piece.size()));
    }
    QByteArray result()
    {
        QByteArray out(kBytes, Qt::Uninitialized);
        crypto_generichash_final(&m_state, reinterpret_cast<unsigned char*>(out.data()), kBytes);
        return out;
    }

private:
    static constexpr int kBytes = 32;
    crypto_generichash_state m_state;
};

// The digest of a file read in the copy's pieces; empty when it cannot be read.
QByteArray digestOfFile(const QString& path, work::Progress* progress)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Digest d;
    QByteArray piece;
    while (!(piece = f.read(1 << 20)).isEmpty()) {
        d.add(piece);
        if (progress) progress->add(piece.size());
    }
    if (f.error() != QFile::NoError) return {};
    return d.result();
}


} // namespace

QString defaultFolder() { return native(QDir(paths::home()).filePath(QStringLiteral("backup"))); }

QString fileIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("zelva.mvb")); }

QString beforeCleanup() { return QDir(paths::dataFolder()).filePath(QStringLiteral("zelva_before_cleanup.mvb")); }

QString replacedByRestore() { return QDir(paths::dataFolder()).filePath(QStringLiteral("zelva_before_restore.mvb")); }

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString problemWith(const QString& path, const QString& key)
{
    db::Connection c;
    const QString damaged = QStringLiteral("该文件已经损坏或不完整。");
    try {
        c.open(path, key);
    } catch (const db::DbError& e) {
        if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_IOERR) return damaged;
        return QStringLiteral("该文件不是本系统的数据库，或者它的数据库密码不同。");
    }
    try {
        const QString check = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok")) return damaged;
        if (!db::looksLikeOurDatabase(c)) return QStringLiteral("该文件不是本系统的数据库。");
    } catch (const db::DbError&) {
        // A page that fails its authentication is reported here rather than by the check.
        return damaged;
    }
    return {};
}

QByteArray digestOf(const QString& path) { return digestOfFile(path, nullptr); }

QString problemWithCopy(const QString& path, const QString& key, const QByteArray& digest, work::Progress* progress)
{
    const QByteArray copied = digestOfFile(path, progress);
    if (copied.isEmpty() || copied != digest) return QStringLiteral("该文件已经损坏或不完整。");
    db::Connection c;
    try {
        c.open(path, key);
        if (!db::looksLikeOurDatabase(c)) return QStringLiteral("该文件不是本系统的数据库。");
    } catch (const db::DbError& e) {
        if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_IOERR) return QStringLiteral("该文件已经损坏或不完整。");
        return QStringLiteral("该文件不是本系统的数据库，或者它的数据库密码不同。");
    }
    // The copy holds the database's bytes exactly, so a page that fails here is damaged in the
    // database itself: such a copy must never take the place of the last good backup. The quick
    // check reads and authenticates every page (an eighth of the full check's time).
    const QString damaged = QStringLiteral("数据库文件已经损坏，不能备份，原有的备份文件没有被替换。请用原有的备份文件恢复数据。");
    try {
        c.executeScript(QStringLiteral("PRAGMA cache_size=-20000"));
        if (c.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok")) return damaged;
    } catch (const db::DbError&) {
        return damaged;
    }
    return {};
}

ClosedConnection::ClosedConnection()
{
    for (db::Dataset* d : zelvoraDMForm->datasets())
        if (d->isOpen()) m_wereOpen << d;
    zelvoraDMForm->disconnect();
}

ClosedConnection::~ClosedConnection()
{
    if (!m_reconnected) reconnect();
}

QString ClosedConnection::reconnect()
{
    m_reconnected = true;
    try {
        zelvoraDMForm->connect();
        for (db::Dataset* d : m_wereOpen) d->open();
    } catch (const db::DbError& e) {
        return QStringLiteral("数据库不能重新连接：") + e.message();
    }
    return {};
}

Result backUpTo(const QString& folder, work::Progress* progress)
{
    if (onServer()) return failed(kServerBackup);
    const QString dir = folder.trimmed();
    if (dir.isEmpty()) return failed(QStringLiteral("备份路径不能为空！"));
    if (!QFileInfo(dir).isDir()) return failed(QStringLiteral("备份路径不存在：") + native(dir));

    return copyDatabaseTo(fileIn(dir), progress);
}

Result copyDatabaseTo(const QString& target, work::Progress* progress)
{
    const QString temp = target + QStringLiteral(".new");
    removeWithJournal(temp);

    Result r;
    QString why;
    bool copied = false;
    Digest source;
    {
        ClosedConnection closed;  // the file is complete only while nobody has it open
        // Read once for the copy and read back once for the check.
        if (progress) progress->setTotal(2 * QFileInfo(paths::databaseFile()).size());
        work::runOffThread(progress, [&] {
            copied = files::copyAtomically(paths::databaseFile(), temp, &why, [&](const QByteArray& piece) {
                source.add(piece);
                if (progress) progress->add(piece.size());
            });
        });
        r.connectionError = closed.reconnect();
    }
    // The copy is proven to hold the database's bytes exactly (one reading of the copy) and its
    // pages sound (the quick check) instead of the full integrity check, which on a large file
    // took many times the copy.
    if (copied) {
        const QByteArray digest = source.result();
        const QString key = install::databasePassword();
        work::runOffThread(progress, [&] { why = problemWithCopy(temp, key, digest, progress); });
        copied = why.isEmpty();
    }
    // An older backup is replaced only by a copy that has passed the check.
    if (copied) copied = files::replaceAtomically(temp, target, &why);
    if (!copied) {
        removeWithJournal(temp);
        r.error = QStringLiteral("备份失败：") + why;
        return r;
    }
    r.ok = true;
    return r;
}

Result restoreFrom(const QString& file)
{
    if (onServer()) return failed(kServerBackup);
    const QString source = file.trimmed();
    if (source.isEmpty()) return failed(QStringLiteral("恢复文件名称不能为空！"));
    if (!QFileInfo(source).isFile()) return failed(QStringLiteral("恢复文件不存在：") + native(source));

    // Checked as a copy beside the database, so the chosen file itself is only read.
    const QString candidate = paths::databaseFile() + QStringLiteral(".restore");
    removeWithJournal(candidate);
    QString why;
    if (!files::copyAtomically(source, candidate, &why)) {
        removeWithJournal(candidate);
        return failed(QStringLiteral("恢复失败，备份文件不能读取：") + why);
    }
    why = problemWith(candidate, install::databasePassword());
    if (!why.isEmpty()) {
        removeWithJournal(candidate);
        return failed(QStringLiteral("不能恢复数据：") + why);
    }
    ClosedConnection closed;
    return installDatabase(candidate, closed, replacedByRestore(), [&source] {
        journal::Entry e;
        e.kind = journal::kind::Restore;
        e.remark = QStringLiteral("恢复数据，恢复文件：") + native(QFileInfo(source).absoluteFilePath()) +
                   QStringLiteral("；恢复前的数据库保存为：") + native(replacedByRestore());
        journal::append(zelvoraDMForm->mainADOC, e);
    });
}

Result installDatabase(const QString& candidate, ClosedConnection& closed, const QString& keepReplacedAs,
                       const std::function<void()>& opened)
{
    const QString database = paths::databaseFile();
    const QString old = database + QStringLiteral(".old");
    Result r;
    auto giveUp = [&](const QString& why) {
        removeWithJournal(candidate);
        r.error = why;
        r.connectionError = closed.reconnect();
        return r;
    };
    // A journal left beside the database would be rolled into whatever file takes its name.
    if (QFileInfo::exists(database + QStringLiteral("-journal")))
        return giveUp(QStringLiteral("数据库有未完成的写入（日志文件存在），不能替换数据库文件。"));
    QFile::remove(old);
    if (!files::linkOrCopy(database, old)) return giveUp(QStringLiteral("原数据库文件不能保留，数据库文件没有替换。"));
    QString why;
    if (!files::replaceAtomically(candidate, database, &why)) {
        QFile::remove(old);
        return giveUp(QStringLiteral("数据库文件不能替换：") + why);
    }

    QString failure = closed.reconnect();
    if (failure.isEmpty() && opened) {
        try {
            opened();
        } catch (const db::DbError& e) {
            failure = e.message();
        }
    }
    if (failure.isEmpty()) {
        if (keepReplacedAs.isEmpty() || !files::replaceAtomically(old, keepReplacedAs)) QFile::remove(old);
        r.ok = true;
        return r;
    }
    // The new file does not open: the old one goes back in its place.
    zelvoraDMForm->disconnect();
    if (files::replaceAtomically(old, database, &why)) {
        r.error = QStringLiteral("新的数据库文件不能打开，原数据库已经放回：") + failure;
        r.connectionError = closed.reconnect();
    } else {
        r.error = QStringLiteral("新的数据库文件不能打开，原数据库保存在：") + native(old);
        r.connectionError = failure;
    }
    return r;
}

} // namespace backup
