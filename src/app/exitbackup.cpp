#include "app/exitbackup.h"

#include "app/zelvoraDM.h"
#include "core/files.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>

namespace exitbackup {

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
    const QDate limit = today.addDays(-15);
    for (const QFileInfo& f : entries) {
        if (!f.fileName().endsWith(QStringLiteral(".mvb"), Qt::CaseInsensitive) || f.isDir()) continue;
        const QDate created = dateOf(f);
        if (created.isValid() && limit > created) QFile::remove(f.absoluteFilePath());
    }
}

bool run(const QString& databaseFile, const QString& folder, const QDate& today)
{
    if (!files::makeFolder(folder)) return false;
    if (!files::copyAtomically(databaseFile, targetName(folder, today))) return false;
    prune(folder, today);
    return true;
}

} // namespace exitbackup

void ExitBackup()
{
    if (zelvoraDMForm) zelvoraDMForm->disconnect();
    exitbackup::run(paths::databaseFile(), install::exitBackupFolder(), QDate::currentDate());
}
