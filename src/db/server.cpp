/*
 * Turns the [database] settings into an engine, a server address or a file with its key, and opens
 * a connection on what they name. The private readers take the settings file as a parameter, so
 * this installation and one in another folder follow the same rules. Opening for normal work keeps
 * a fixed order: connect, check that the tables are ours, make the session's work tables, upgrade
 * the schema. A reader connection stops after connecting.
 */
#include "db/server.h"

#include "core/paths.h"
#include "db/journal.h"
#include "db/schema.h"

#include <QDir>
#include <QFileInfo>

namespace db {

namespace {
QString settingIn(const QString& file, const char* key, const QString& fallback = {})
{
    return install::valueIn(file, QStringLiteral("database"), QString::fromLatin1(key), fallback);
}

Engine engineIn(const QString& file)
{
    const QString e = settingIn(file, "engine", QStringLiteral("sqlcipher")).toLower();
    // A key that is present but empty counts like a missing one.
    if (e == QLatin1String("sqlcipher") || e.isEmpty()) return Engine::SQLCipher;
    if (e == QLatin1String("postgresql") || e == QLatin1String("postgres")) return Engine::PostgreSQL;
    throw DbError(QStringLiteral("%1 中的数据库类型 engine=%2 不认识（sqlcipher 或 postgresql）。")
                      .arg(QFileInfo(file).fileName(), e));
}

// A relative password_file is found beside the settings file.
ServerAddress serverIn(const QString& file)
{
    ServerAddress a;
    a.host = settingIn(file, "host");
    a.port = settingIn(file, "port");
    a.name = settingIn(file, "name", QStringLiteral("lanxing"));
    a.user = settingIn(file, "user");
    a.sslmode = settingIn(file, "sslmode");
    a.passwordFile = settingIn(file, "password_file");
    // An empty value must stay empty: joined to the folder it would become the folder's own path.
    // An absolute path passes through unchanged.
    if (!a.passwordFile.isEmpty()) a.passwordFile = QFileInfo(file).absoluteDir().absoluteFilePath(a.passwordFile);
    return a;
}
} // namespace

Engine installedEngine() { return engineIn(paths::installFile()); }

ServerAddress installedServer() { return serverIn(paths::installFile()); }

Installation installationOf(const QString& settingsFile)
{
    if (!QFileInfo(settingsFile).isFile()) throw DbError(QStringLiteral("设置文件不存在：") + settingsFile);
    Installation i;
    i.settingsFile = QFileInfo(settingsFile).absoluteFilePath();
    i.engine = engineIn(i.settingsFile);
    if (i.engine == Engine::PostgreSQL) {
        i.server = serverIn(i.settingsFile);
        i.name = i.server.host.isEmpty() ? i.server.name : i.server.name + u'@' + i.server.host;
    } else {
        i.file = QFileInfo(settingsFile).absoluteDir().absoluteFilePath(QStringLiteral("data/zelva.mvd"));
        i.key = settingIn(i.settingsFile, "password");
        i.name = i.file;
    }
    return i;
}

void setUpDesk() { journal::Desk::branch = install::deskBranch(); }

QString installedDatabaseName()
{
    if (installedEngine() == Engine::SQLCipher) return paths::databaseFile();
    const ServerAddress a = installedServer();
    return a.host.isEmpty() ? a.name : a.name + u'@' + a.host;
}

void openInstalled(Connection& c)
{
    const bool server = installedEngine() == Engine::PostgreSQL;
    if (server) c.openServer(installedServer());
    else c.open(paths::databaseFile(), install::databasePassword());
    // Checked before the steps that write, so a foreign database gets neither work tables nor an
    // upgrade.
    if (!looksLikeOurDatabase(c)) {
        c.close();
        throw DbError((server ? QStringLiteral("该数据库不是本系统的数据库：") : QStringLiteral("该文件不是本系统的数据库："))
                      + installedDatabaseName());
    }
    // Desks share the database, not their scratch lists.
    createSessionWorkTables(c);
    // A failed upgrade closes the connection before the error goes on, so the caller is not left
    // with an open database of an unsuitable version.
    try {
        upgradeSchema(c);
    } catch (...) {
        c.close();
        throw;
    }
}

void openInstalledReader(Connection& c)
{
    if (installedEngine() == Engine::PostgreSQL) c.openServer(installedServer());
    else c.open(paths::databaseFile(), install::databasePassword());
}

} // namespace db
