/*
 * Supplies the installation's database password and changes it on request. The change goes through
 * two side files next to the database: .rekey holds the checked copy under the new key, .old the
 * original under the old one. changeDatabaseKey reports by text, an empty string meaning success.
 * The settings file is written last, so until then a failure can still be answered by putting .old
 * back.
 */
#include "maintenance/dbkey.h"

#include "core/files.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "db/connection.h"
#include "db/schema.h"
#include "maintenance/backup.h"
#include "maintenance/compact.h"

#include <QFile>
#include <QFileInfo>

namespace dbkey {

QString installationKey(QString* error)
{
    // A key already set is returned as it is: a fresh one would not open a database made with the
    // old.
    if (install::setsDatabasePassword()) return install::databasePassword();
    const QString key = password::randomKey();
    QString why;
    if (!install::writeDatabasePassword(key, &why)) {
        if (error) *error = QStringLiteral("设置文件不能写入：") + why;
        return {};
    }
    return key;
}

QString changeDatabaseKey(const QString& newKey)
{
    if (newKey.size() < kMinimumLength) return QStringLiteral("新的数据库密码至少要有%1个字符。").arg(kMinimumLength);
    if (newKey.contains(QLatin1Char('\n')) || newKey.contains(QLatin1Char('\r')) || newKey != newKey.trimmed())
        return QStringLiteral("新的数据库密码不能以空格开头或结尾，也不能换行。");
    const QString database = paths::databaseFile();
    if (!QFileInfo::exists(database)) return QStringLiteral("数据库文件不存在：") + database;
    // A journal belongs to the content of the present file; exchanging the file under it would
    // part the two.
    if (QFileInfo::exists(database + QStringLiteral("-journal")))
        return QStringLiteral("数据库有未完成的写入（日志文件存在），不能更换数据库密码。");
    const QString oldKey = install::databasePassword();
    if (newKey == oldKey) return QStringLiteral("新的数据库密码与原密码相同。");

    const QString work = database + QStringLiteral(".rekey");
    const QString old = database + QStringLiteral(".old");
    // A run broken off earlier may have left a work file here.
    backup::removeWithJournal(work);
    compact::Contents held;
    QString why = compact::exportCompacted(database, work, oldKey, newKey, nullptr, &held);
    if (why.isEmpty()) why = compact::problemWithCompacted(work, newKey, held);
    if (!why.isEmpty()) {
        backup::removeWithJournal(work);
        return QStringLiteral("数据库密码没有更换：") + why;
    }
    // Until lanxing.conf names the new key, the old file stays reachable under its old key.
    QFile::remove(old);
    if (!files::linkOrCopy(database, old)) {
        backup::removeWithJournal(work);
        return QStringLiteral("原数据库文件不能保留，数据库密码没有更换。");
    }
    // From here the database opens only with the new key while the settings still name the old
    // one, so each later failure must return through putBack.
    if (!files::replaceAtomically(work, database, &why)) {
        backup::removeWithJournal(work);
        QFile::remove(old);
        return QStringLiteral("数据库文件不能替换：") + why;
    }
    // Callers end their reason with “，” because the outcome of the way back is added to the same
    // sentence.
    auto putBack = [&](const QString& reason) {
        if (files::replaceAtomically(old, database)) return reason + QStringLiteral("原数据库已经放回。");
        return reason + QStringLiteral("原数据库保存在：") + old;
    };
    try {
        db::Connection c;
        c.open(database, newKey);
        if (!db::looksLikeOurDatabase(c)) return putBack(QStringLiteral("新的数据库文件不能打开，"));
    } catch (const db::DbError& e) {
        return putBack(QStringLiteral("新的数据库文件不能打开（") + e.message() + QStringLiteral("），"));
    }
    if (!install::writeDatabasePassword(newKey, &why))
        return putBack(QStringLiteral("设置文件不能写入（") + why + QStringLiteral("），"));
    // The old file opens with the old key: it must not outlive the change.
    QFile::remove(old);
    return {};
}

} // namespace dbkey
