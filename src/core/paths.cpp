/*
 * Works out where the program's files lie and reads or changes the installation settings. The
 * data, settings and INI paths all hang on home(), which is worked out anew at each call, so
 * nothing is cached. Settings are read from the file each time too: value() passes the
 * installation file to valueIn(), which scans it line by line. writeDatabasePassword() must follow
 * the same rules for sections and keys, or a key it writes would not be found again.
 */
#include "core/paths.h"

#include "core/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace paths {

QString shareFolderFor(const QString& exeDir)
{
    // For /usr/bin this gives /usr/share/lanxing, and only if that folder exists; a build folder
    // that happens to be called bin has no such neighbour and counts as not installed.
    const QDir bin(exeDir);
    if (bin.dirName() != QStringLiteral("bin")) return {};
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/lanxing")));
    return QFileInfo(share).isDir() ? share : QString();
}

QString shareFolder() { return shareFolderFor(QCoreApplication::applicationDirPath()); }

QString home()
{
    const QByteArray env = qgetenv("LANXING_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    if (!shareFolder().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lanxing");
    return QCoreApplication::applicationDirPath();
}

QString dataFolder() { return home() + QStringLiteral("/data"); }
QString databaseFile() { return dataFolder() + QStringLiteral("/zelva.mvd"); }
QString lockFile() { return dataFolder() + QStringLiteral("/zelva.lock"); }

QString iniFile()
{
    // completeBaseName() cuts only the last suffix: salon.v2.exe gives salon.v2.INI.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("lanxing");
    return home() + QLatin1Char('/') + name + QStringLiteral(".INI");
}

QString installFile() { return home() + QStringLiteral("/lanxing.conf"); }
QString manualFile()
{
    // The manual belongs to the installation, not to the salon's data.
    const QString share = shareFolder();
    return (share.isEmpty() ? home() : share) + QStringLiteral("/readme.htm");
}

} // namespace paths

namespace install {

QString value(const QString& section, const QString& key, const QString& fallback)
{
    return valueIn(paths::installFile(), section, key, fallback);
}

// Section and key match without regard to case, and the first match wins. A key above the first
// section header belongs to the section with the empty name. A file that cannot be opened gives
// the fallback, just like a missing key.
QString valueIn(const QString& file, const QString& section, const QString& key, const QString& fallback)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return fallback;
    QTextStream in(&f);
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq < 0 || current.compare(section, Qt::CaseInsensitive) != 0) continue;
        // Only the first "=" separates, so "password=a=b" gives "a=b". A key with nothing after
        // the "=" gives an empty text, not the fallback.
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).trimmed();
    }
    return fallback;
}

QString builtInDatabaseKey() { return QStringLiteral("pq35mn92sdkx"); }

QString databasePassword()
{
    // The built-in key only opens databases made before each installation had a key of its own.
    return value(QStringLiteral("database"), QStringLiteral("password"), builtInDatabaseKey());
}

bool setsDatabasePassword()
{
    // Asks with an empty fallback, since databasePassword() would answer with the built-in key and
    // hide that none is set.
    return !value(QStringLiteral("database"), QStringLiteral("password"), QString()).isEmpty();
}

bool writeDatabasePassword(const QString& key, QString* error)
{
    // The other settings and comments of the file stay as they are.
    QStringList lines;
    {
        QFile f(paths::installFile());
        // A missing file is no error: the settings then start from an empty list.
        if (f.exists() && !f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            if (error) *error = f.errorString();
            return false;
        }
        if (f.isOpen()) lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    }
    const QString entry = QStringLiteral("password=") + key;
    QString current;
    // The index just after the last line seen in a [database] section, -1 while there is none.
    // With "[database]", "# note", "[backup]" it ends at 2, so a new entry goes in before
    // "[backup]" and not into that section.
    int sectionEnd = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            if (current.compare(QStringLiteral("database"), Qt::CaseInsensitive) == 0) sectionEnd = i + 1;
            continue;
        }
        if (current.compare(QStringLiteral("database"), Qt::CaseInsensitive) != 0) continue;
        sectionEnd = i + 1;
        const int eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u'#') && !line.startsWith(u';')
            && line.left(eq).trimmed().compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0) {
            // The first match is replaced, the same one valueIn() would return.
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionEnd < 0) lines << QStringLiteral("[database]") << entry;
        else lines.insert(sectionEnd, entry);
    }
    // A new user's folder (~/.local/share/lanxing) does not exist before the first database.
    QDir().mkpath(paths::home());
    QSaveFile out(paths::installFile());
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = out.errorString();
        return false;
    }
    files::restrictToOwner(out);
    // The result of write() is not needed here: QSaveFile remembers a write error and commit()
    // then fails, leaving the old settings in place.
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

QString exitBackupFolder()
{
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("D:\\lxbak");
#else
    const QString fallback = QDir::homePath() + QStringLiteral("/lxbak");
#endif
    return value(QStringLiteral("backup"), QStringLiteral("exit_folder"), fallback);
}

QString deskBranch() { return value(QStringLiteral("desk"), QStringLiteral("branch"), QString()); }

} // namespace install
