#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace paths {

QString home()
{
    const QByteArray env = qgetenv("LANXING_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataFolder() { return home() + QStringLiteral("/data"); }
QString databaseFile() { return dataFolder() + QStringLiteral("/zelva.mvd"); }
QString lockFile() { return dataFolder() + QStringLiteral("/zelva.lock"); }

QString iniFile()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("lanxing");
    return home() + QLatin1Char('/') + name + QStringLiteral(".INI");
}

QString installFile() { return home() + QStringLiteral("/lanxing.conf"); }
QString manualFile() { return home() + QStringLiteral("/readme.htm"); }

} // namespace paths

namespace install {

QString value(const QString& section, const QString& key, const QString& fallback)
{
    QFile f(paths::installFile());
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
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).trimmed();
    }
    return fallback;
}

QString databasePassword()
{
    return value(QStringLiteral("database"), QStringLiteral("password"), QStringLiteral("pq35mn92sdkx"));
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

} // namespace install
