/*
 * Makes the day's copy of the database at exit and clears old ones. closeAndCopy disconnects first
 * and hands the paths to run, which makes the folder, copies the file and then prunes.
 */
#include "maintenance/exitbackup.h"

#include "data/zelvoraDM.h"
#include "core/files.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>

namespace exitbackup {

// The name holds only the date, so a second exit on 5 March 2024 aims at zelva240305.mvb again.
QString targetName(const QString& folder, const QDate& today)
{
    return QDir(folder).filePath(QStringLiteral("zelva") + today.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".mvb"));
}

QDate creationDateUtc(const QFileInfo& f)
{
    QDateTime t = f.birthTime();
    if (!t.isValid()) t = f.lastModified();
    return t.toUTC().date();
}

void prune(const QString& folder, const QDate& today, const std::function<QDate(const QFileInfo&)>& dateOf)
{
    QDir dir(folder);
    const auto entries = dir.entryInfoList({QStringLiteral("*.mvb")}, QDir::Files | QDir::Hidden | QDir::System);
    // With today at 20 March the limit is 5 March: a file of 4 March goes, one of 5 March stays.
    const QDate limit = today.addDays(-15);
    for (const QFileInfo& f : entries) {
        if (!f.fileName().endsWith(QStringLiteral(".mvb"), Qt::CaseInsensitive) || f.isDir()) continue;
        const QDate created = dateOf(f);
        // A file whose date cannot be read is kept.
        if (created.isValid() && limit > created) QFile::remove(f.absoluteFilePath());
    }
}

bool run(const QString& databaseFile, const QString& folder, const QDate& today, QString* error)
{
    if (!files::makeFolder(folder)) {
        if (error) *error = QStringLiteral("不能建立备份文件夹：") + QDir::toNativeSeparators(folder);
        return false;
    }
    const QString target = targetName(folder, today);
    QString why;
    if (!files::copyAtomically(databaseFile, target, &why)) {
        if (error) *error = QStringLiteral("不能写入备份文件：%1（%2）").arg(QDir::toNativeSeparators(target), why);
        return false;
    }
    prune(folder, today);
    return true;
}

bool closeAndCopy(QString* error)
{
    // A server database has no file here to copy: the server's own backup applies.
    const bool server = zelvoraDMForm && zelvoraDMForm->mainADOC.isServer();
    // The connection is closed before the copy, so the program itself is not writing to the file
    // while it is read.
    if (zelvoraDMForm) zelvoraDMForm->disconnect();
    if (server) return true;
    return run(paths::databaseFile(), install::exitBackupFolder(), QDate::currentDate(), error);
}

} // namespace exitbackup
