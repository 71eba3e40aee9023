/*
 * Copies the database file into a backup folder at exit, under a name made from the day, and then
 * clears out old copies. ExitBackup calls disconnect() on the form first and passes the paths to
 * run, which makes the folder, copies and prunes in that order. A failed step ends run before
 * prune, so old backups go only after a new one is written.
 */
#include "app/exitbackup.h"

#include "app/zelvoraDM.h"
#include "core/files.h"
#include "core/paths.h"
#include "ui/messages.h"

#include <QDir>
#include <QFile>

namespace exitbackup {

// The name holds only the day, so two exits on one day share a target: 5 March 2031 gives
// zelva310305.mvb.
QString targetName(const QString& folder, const QDate& today)
{
    return QDir(folder).filePath(QStringLiteral("zelva") + today.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".mvb"));
}

QDate creationDateUtc(const QFileInfo& f)
{
    // Not every file system records a birth time; the last change stands in for it.
    QDateTime t = f.birthTime();
    if (!t.isValid()) t = f.lastModified();
    return t.toUTC().date();
}

void prune(const QString& folder, const QDate& today, const std::function<QDate(const QFileInfo&)>& dateOf)
{
    QDir dir(folder);
    const auto entries = dir.entryInfoList({QStringLiteral("*.mvb")}, QDir::Files | QDir::Hidden | QDir::System);
    // With today the 20th the limit is the 5th: a file from the 5th stays, one from the 4th goes.
    const QDate limit = today.addDays(-15);
    for (const QFileInfo& f : entries) {
        if (!f.fileName().endsWith(QStringLiteral(".mvb"), Qt::CaseInsensitive) || f.isDir()) continue;
        const QDate created = dateOf(f);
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

} // namespace exitbackup

void ExitBackup(QWidget* parent)
{
    // A server database has no file here to copy: the server's own backup applies.
    const bool server = zelvoraDMForm && zelvoraDMForm->mainADOC.isServer();
    if (zelvoraDMForm) zelvoraDMForm->disconnect();
    if (server) return;
    QString error;
    if (!exitbackup::run(paths::databaseFile(), install::exitBackupFolder(), QDate::currentDate(), &error))
        ui::showError(parent, QStringLiteral("退出时的数据备份没有完成！\n%1\n数据库没有受到影响，以前的备份也保持原样；"
                                             "请检查磁盘空间和备份文件夹，或者用“数据备份”另行备份。").arg(error));
}
