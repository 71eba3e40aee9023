#include "db/server.h"

#include "core/paths.h"
#include "db/schema.h"

#include <QDir>

namespace db {

namespace {
QString setting(const char* key, const QString& fallback = {})
{
    return install::value(QStringLiteral("database"), QString::fromLatin1(key), fallback);
}
} // namespace

Engine installedEngine()
{
    const QString e = setting("engine", QStringLiteral("sqlcipher")).toLower();
    if (e == QLatin1String("sqlcipher") || e.isEmpty()) return Engine::SQLCipher;
    if (e == QLatin1String("postgresql") || e == QLatin1String("postgres")) return Engine::PostgreSQL;
    throw DbError(QStringLiteral("lanxing.conf 中的数据库类型 engine=%1 不认识（sqlcipher 或 postgresql）。").arg(e));
}

ServerAddress installedServer()
{
    ServerAddress a;
    a.host = setting("host");
    a.port = setting("port");
    a.name = setting("name", QStringLiteral("lanxing"));
    a.user = setting("user");
    a.sslmode = setting("sslmode");
    a.passwordFile = setting("password_file");
    if (!a.passwordFile.isEmpty()) a.passwordFile = QDir(paths::home()).absoluteFilePath(a.passwordFile);
    return a;
}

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
    if (!looksLikeOurDatabase(c)) {
        c.close();
        throw DbError((server ? QStringLiteral("该数据库不是本系统的数据库：") : QStringLiteral("该文件不是本系统的数据库："))
                      + installedDatabaseName());
    }
    // Desks share the database, not their scratch lists.
    createSessionWorkTables(c);
    try {
        upgradeSchema(c);
    } catch (...) {
        c.close();
        throw;
    }
}

} // namespace db
