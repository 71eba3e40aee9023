/*
 * Copies a whole database from one connection to another and reports how the two compare.
 * copyInstallation resolves two settings files, opens the source, and either connects to the
 * target server or builds a new file under a temporary name; both ways go through copyDatabase.
 * That checks both sides before writing, then fills the target in one transaction while a snapshot
 * holds the source still. After the commit it counts rows and verifies the journal on both sides,
 * which CopyReport::same compares.
 */
#include "db/copy.h"

#include "core/files.h"
#include "core/paths.h"
#include "db/schema.h"
#include "db/server.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

// pg_get_serial_sequence folds an unquoted table name to lower case, so the name goes in double
// quotes, with inner ones doubled. Its field argument is taken literally and needs none.
QString quotedName(QString name)
{
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

// The highest number an autonumber has given, so that the copy never gives it again (rows
// deleted at the end of a table included).
qint64 autonumberHigh(Connection& c, const QString& table, const QString& field)
{
    // A sequence that has given no number yet has a null last value, which coalesce turns into 0.
    if (c.isServer())
        return c.scalar(QStringLiteral("select coalesce(pg_sequence_last_value(cast(pg_get_serial_sequence(:t,:f) as regclass)),0)"),
                        {{QStringLiteral(":t"), quotedName(table)}, {QStringLiteral(":f"), field}})
            .toLongLong();
    return c.scalar(QStringLiteral("select seq from sqlite_sequence where name=:t"), {{QStringLiteral(":t"), table}}).toLongLong();
}

void setAutonumberHigh(Connection& c, const QString& table, const QString& field, qint64 high)
{
    // With 0 there is nothing to carry over, and a sequence refuses values below its minimum, by
    // default 1.
    if (high <= 0) return;
    if (c.isServer()) {
        // The true marks the number as used: after 120 the next one is 121.
        c.scalar(QStringLiteral("select setval(cast(pg_get_serial_sequence(:t,:f) as regclass),:v,true)"),
                 {{QStringLiteral(":t"), quotedName(table)}, {QStringLiteral(":f"), field}, {QStringLiteral(":v"), high}});
        return;
    }
    const Params p{{QStringLiteral(":t"), table}, {QStringLiteral(":v"), high}};
    // SQLite adds a table's row here at its first insert and does not keep names unique, so the
    // insert runs only when the update found nothing. With copied rows up to 95 and a source
    // counter of 120, the update lifts 95 to 120.
    if (c.execute(QStringLiteral("update sqlite_sequence set seq=:v where name=:t"), p) == 0)
        c.execute(QStringLiteral("insert into sqlite_sequence (name,seq) values(:t,:v)"), p);
}

qint64 rowCount(Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("select count(*) from [%1]").arg(table)).toLongLong();
}

// Copies one table's rows in stored order; answers the number of rows read.
qint64 copyRows(Connection& from, Connection& to, const QString& table)
{
    const QStringList fields = fieldNames(table);
    QStringList names;
    // Three fields give :c1, :c2 and :c3, in the order of the column list, so read.value(i)
    // belongs to names[i].
    for (int i = 1; i <= fields.size(); ++i) names << QStringLiteral(":c%1").arg(i);
    const QString columns = u'[' + fields.join(QStringLiteral("],[")) + u']';
    Statement read(from, QStringLiteral("select %1 from [%2] order by rowid").arg(columns, table), {});
    Statement write(to, QStringLiteral("insert into [%1] (%2) values(%3)").arg(table, columns, names.join(u',')));
    qint64 rows = 0;
    Params p;
    while (read.next()) {
        p.clear();
        for (int i = 0; i < fields.size(); ++i) p << qMakePair(names[i], read.value(i));
        write.run(p);
        ++rows;
    }
    return rows;
}

} // namespace

// The problems need only be equal, not absent: a source with faults in its journal matches a copy
// that shows the same ones.
bool CopyReport::same() const
{
    for (const auto& t : tables)
        if (t.from != t.to) return false;
    return fromCheck.problems == toCheck.problems && fromCheck.rows == toCheck.rows;
}

CopyReport copyDatabase(Connection& from, Connection& to)
{
    if (!looksLikeOurDatabase(from)) throw DbError(QStringLiteral("要复制的数据库不是本系统的数据库。"));
    // Tables and columns are taken from this program's own schema, which fits only a source of the
    // same version.
    if (schemaVersion(from) != kSchemaVersion)
        throw DbError(QStringLiteral("要复制的数据库是版本 %1，本程序是版本 %2：请先用同一版本的程序打开它一次，再复制。")
                          .arg(schemaVersion(from)).arg(kSchemaVersion));
    // Never over another salon's tables.
    if (!to.tables().isEmpty()) throw DbError(QStringLiteral("目标数据库不是空的，不能复制到其中。"));

    CopyReport report;
    const QStringList scratch = workTableNames();
    {
        // The source as of one moment, even if a desk writes meanwhile.
        ReadSnapshot snapshot(from);
        Transaction tx(to);
        createTables(to);
        for (const QString& table : tableNames()) {
            // Scratch tables are created in the target but stay empty, and are left out of the
            // report, so same() does not compare them.
            if (scratch.contains(table)) continue;
            CopyReport::Table t;
            t.name = table;
            t.from = copyRows(from, to, table);
            const QString autonumber = autonumberField(table);
            if (!autonumber.isEmpty()) setAutonumberHigh(to, table, autonumber, autonumberHigh(from, table, autonumber));
            report.tables << t;
        }
        tx.commit();
    }
    // Counted anew after the commit; this replaces the number copyRows gave.
    for (auto& t : report.tables) {
        t.from = rowCount(from, t.name);
        t.to = rowCount(to, t.name);
    }
    report.fromCheck = journal::verify(from);
    report.toCheck = journal::verify(to);
    return report;
}

CopyReport copyInstallation(const QString& fromSettings, const QString& toSettings)
{
    const Installation source = installationOf(fromSettings);
    const Installation target = installationOf(toSettings);
    if (source.engine == target.engine && source.name == target.name)
        throw DbError(QStringLiteral("源数据库和目标数据库是同一个：") + source.name);

    Connection from;
    if (source.engine == Engine::PostgreSQL) from.openServer(source.server);
    else {
        if (!QFileInfo::exists(source.file)) throw DbError(QStringLiteral("数据库文件不存在：") + source.file);
        // A source without a key falls back to the built-in one; a target file without a key is
        // refused below.
        from.open(source.file, source.key.isEmpty() ? install::builtInDatabaseKey() : source.key);
    }

    Connection to;
    if (target.engine == Engine::PostgreSQL) {
        to.openServer(target.server);
        return copyDatabase(from, to);
    }
    // A new file only, keyed with its installation's own key.
    if (QFileInfo::exists(target.file)) throw DbError(QStringLiteral("数据库文件已经存在，不能覆盖：") + target.file);
    if (target.key.isEmpty())
        throw DbError(QStringLiteral("%1 没有指定数据库密码（[database] password=），不能建立加密的数据库文件。").arg(target.settingsFile));
    const QString temp = target.file + QStringLiteral(".new");
    QFile::remove(temp);
    // SQLite could take a leftover journal of this name for the new file's own and roll it back
    // into it.
    QFile::remove(temp + QStringLiteral("-journal"));
    CopyReport report;
    try {
        files::makeFolder(QFileInfo(target.file).absolutePath());
        to.create(temp, target.key);
        report = copyDatabase(from, to);
        // Closed before the rename, because Windows does not move a file that is open.
        to.close();
    } catch (...) {
        to.close();
        QFile::remove(temp);
        throw;
    }
    // The target may have appeared during the copying, so it is looked for again. QFile::rename
    // does not overwrite either.
    if (QFileInfo::exists(target.file) || !QFile::rename(temp, target.file)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("数据库文件不能建立：") + target.file);
    }
    return report;
}

} // namespace db
