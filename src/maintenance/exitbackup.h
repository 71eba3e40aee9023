#pragma once
// The automatic copy of the database made at every confirmed exit: one copy a day,
// "zelva" + yymmdd + ".mvb" in the exit-backup folder, old copies pruned after 15 days.
#include <QDate>
#include <QFileInfo>
#include <QString>
#include <functional>

namespace exitbackup {

QString targetName(const QString& folder, const QDate& today);
// The creation date of a file in UTC (the birth time where the file system gives it,
// else the modification time).
QDate creationDateUtc(const QFileInfo& f);
// Deletes the *.mvb files of the folder whose creation date is more than 15 days before today.
void prune(const QString& folder, const QDate& today,
           const std::function<QDate(const QFileInfo&)>& dateOf = creationDateUtc);
// Copies the database file to the day's copy (atomically) and prunes only when that worked.
// Answers whether the copy was made; `error` says why not.
bool run(const QString& databaseFile, const QString& folder, const QDate& today, QString* error = nullptr);

// Closes the connection and makes the day's copy (the main window's exit paths). Answers false,
// with `error`, when the copy failed: the caller shows it, since the salon would otherwise trust
// a copy it lacks. A server database has no file here and answers true.
bool closeAndCopy(QString* error = nullptr);

} // namespace exitbackup
