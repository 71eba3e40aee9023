#include "db/connection.h"

#include "core/decimal.h"
#include "core/files.h"
#include "core/formats.h"
#include "db/schema.h"
#include "db/sqltext.h"
#include "db/statement.h"
#include "db/serverresult.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>
#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace db {

using namespace detail;

Connection::~Connection() { close(); }

QString failureText(int code, const QString& engineText)
{
    QString cause;
    switch (code & 0xff) {
    case SQLITE_FULL:
        cause = QStringLiteral("磁盘已满，数据没有保存。请腾出磁盘空间后再试。");
        break;
    case SQLITE_READONLY:
        cause = QStringLiteral("数据库文件是只读的，数据没有保存。请检查数据库文件和文件夹的写入权限。");
        break;
    case SQLITE_IOERR:
        cause = QStringLiteral("读写数据库文件时出错，数据没有保存。请检查磁盘。");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        cause = QStringLiteral("数据库文件已损坏或不完整。请用“数据恢复”恢复最近的备份。");
        break;
    case SQLITE_CANTOPEN:
        cause = QStringLiteral("数据库文件不能打开。请检查数据库文件是否存在、是否可以访问。");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = QStringLiteral("数据库文件正被其他程序使用，数据没有保存。请稍后再试。");
        break;
    default:
        return engineText;
    }
    return cause + QStringLiteral("\n（") + engineText + QStringLiteral("）");
}

void Connection::fail(const QString& context, int rc) const
{
    if (m_pg) throwServer(m_pg, nullptr, context);
    if (!m_db) throw DbError(QStringLiteral("数据库没有连接"));
    const int code = rc ? rc : sqlite3_errcode(m_db);
    const QString engine = QString::fromUtf8(sqlite3_errmsg(m_db));
    const QString detail = context.isEmpty() ? engine : context + QStringLiteral(": ") + engine;
    throw DbError(failureText(code, detail), code & 0xff);
}

void Connection::openServer(const ServerAddress& a)
{
    close();
    QByteArray password;
    if (!a.passwordFile.isEmpty()) {
        QFile f(a.passwordFile);
        if (!f.exists()) throw DbError(QStringLiteral("数据库密码文件不存在：") + a.passwordFile);
        // Like libpq's own pgpass: a password others can read is refused.
        if (f.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                               | QFile::WriteOther | QFile::ExeOther))
            throw DbError(QStringLiteral("数据库密码文件只能由本用户读写（权限 0600）：") + a.passwordFile);
        if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("数据库密码文件不能读取：") + a.passwordFile);
        password = f.readLine();
        while (password.endsWith('\n') || password.endsWith('\r')) password.chop(1);
    }
    std::vector<QByteArray> keys, values;
    auto add = [&](const char* k, const QByteArray& v) {
        if (v.isEmpty()) return;
        keys.emplace_back(k);
        values.push_back(v);
    };
    add("host", a.host.toUtf8());
    add("port", a.port.toUtf8());
    add("dbname", a.name.toUtf8());
    add("user", a.user.toUtf8());
    add("sslmode", a.sslmode.toUtf8());
    add("password", password);
    add("client_encoding", "UTF8");
    add("application_name", "lanxing");
    add("connect_timeout", "10");
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* pg = PQconnectdbParams(k.data(), v.data(), 0);
    password.fill('\0');
    if (!pg || PQstatus(pg) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(pg ? PQerrorMessage(pg) : "out of memory").trimmed();
        PQfinish(pg);
        throw DbError(QStringLiteral("数据库服务器不能连接：") + msg);
    }
    m_pg = pg;
    m_server = a;
    m_path.clear();
    PQclear(checked(m_pg, PQexec(m_pg, "set client_min_messages=warning")));
}

void Connection::open(const QString& path, const QString& key)
{
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：") + path);
    openFile(path, key, false);
}

void Connection::create(const QString& path, const QString& key)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件已经存在，不能覆盖：") + path);
    openFile(path, key, true);
}

namespace {

// A journal left by a crash names, in its clear header, the page size of the file it restores.
// Only that size is tried: the engine rolls the journal back before the key is proven, and a
// rollback under another page size would decrypt pages of the wrong length.
int journalPageSize(const QString& path)
{
    QFile j(path + QStringLiteral("-journal"));
    if (!j.open(QIODevice::ReadOnly)) return 0;
    const QByteArray h = j.read(28);
    if (h.size() < 28 || !h.startsWith(QByteArray::fromHex("d9d505f920a163d7"))) return 0;
    return int(qFromBigEndian<quint32>(h.constData() + 24));
}

} // namespace

void Connection::openFile(const QString& path, const QString& key, bool create)
{
    close();
    // An existing file is read with the page size it was written with. Only its encrypted pages
    // know it, so the sizes are tried in turn, the current first.
    QList<int> sizes{kCipherPageSize, kLegacyCipherPageSize};
    const int journal = create ? 0 : journalPageSize(path);
    if (create) sizes = {kCipherPageSize};
    else if (journal == kCipherPageSize || journal == kLegacyCipherPageSize) sizes = {journal};
    const QByteArray k = key.toUtf8();
    int code = SQLITE_OK;
    for (int size : sizes) {
        code = tryOpen(path, k, create, size);
        if (code == SQLITE_OK) {
            configure();
            return;
        }
        const QString engine = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        // A right key on a cut-off or damaged file reads the first page and fails later: that is
        // a damaged file, not a wrong password.
        if (code == SQLITE_CORRUPT || code == SQLITE_IOERR) throw DbError(failureText(code, engine), code);
    }
    throw DbError(QStringLiteral("数据库密码不正确，或者该文件不是本系统的数据库。"), code);
}

// Opens and keys the file with one cipher page size and proves the key; the handle stays open
// for the caller to read the failure from. The engine's primary result code, SQLITE_OK when open.
int Connection::tryOpen(const QString& path, const QByteArray& key, bool create, int pageSize)
{
    const QByteArray file = path.toUtf8();
    // A connection is used by one thread at a time (the interface's, or the worker of a long
    // read on its own connection): the engine's lock around every call would only cost time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        QString msg = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DbError(QStringLiteral("数据库文件不能打开：") + msg);
    }
    // The engine gives its journal the database file's mode, so this covers both.
    if (create) files::makePrivate(path);
    const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(pageSize);
    if (sqlite3_key(handle, key.constData(), int(key.size())) != SQLITE_OK ||
        sqlite3_exec(handle, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        throw DbError(QStringLiteral("数据库密码不能设置"));
    }
    m_db = handle;
    m_path = path;
    // A wrong key (or page size) shows only at the first read: probe now.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "select count(*) from sqlite_master", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW ? SQLITE_OK : (rc & 0xff);
}

void Connection::configure()
{
    // Rollback journal: a closed database is one complete file. FULL sync: a committed
    // checkout survives a power cut. Temporary tables (the desk's scratch lists) and sorts in
    // memory: the engine writes its temporary files unencrypted.
    executeScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF; "
                                 "PRAGMA temp_store=MEMORY;"));
    sqlite3_busy_timeout(m_db, 2000);
}

void Connection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (m_pg) {
        PQfinish(m_pg);
        m_pg = nullptr;
    }
    if (m_statements) m_statements->clear();
    m_relations.clear();
    m_lastId = 0;
    m_depth = 0;
}

void bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid()) { sqlite3_bind_null(st, i); return; }
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        sqlite3_bind_double(st, i, v.value<Decimal>().toDouble());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QDate:
        v.toDate().isValid() ? (void)sqlite3_bind_text16(st, i, fmt::dbDate(v.toDate()).utf16(), -1, SQLITE_TRANSIENT)
                             : (void)sqlite3_bind_null(st, i);
        break;
    case QMetaType::QDateTime:
        v.toDateTime().isValid()
            ? (void)sqlite3_bind_text16(st, i, fmt::dbDateTime(v.toDateTime()).utf16(), -1, SQLITE_TRANSIENT)
            : (void)sqlite3_bind_null(st, i);
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString s = v.toString();  // a null text is stored as ''
        sqlite3_bind_text16(st, i, s.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(s.utf16()), -1, SQLITE_TRANSIENT);
    }
    }
}

QVariant columnValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT: {
        // The stored UTF-8 bytes as they are (the files are UTF-8): the UTF-16 view would have
        // the engine convert and keep a copy of every cell first.
        const char* z = static_cast<const char*>(sqlite3_column_blob(st, c));
        const int n = sqlite3_column_bytes(st, c);
        return QVariant(n ? QString::fromUtf8(z, n) : QStringLiteral(""));
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
    default: return QVariant();
    }
}

sqlite3_stmt* Connection::prepare(const QString& sql, const Params& params)
{
    if (m_pg) throw DbError(QStringLiteral("this statement needs the SQLCipher engine"));
    if (!m_db) throw DbError(QStringLiteral("数据库没有连接"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK) fail(QString());
    if (!st) throw DbError(QStringLiteral("empty statement"));
    for (const auto& [name, value] : params) {
        const QByteArray key = (name.startsWith(u':') ? name : QLatin1Char(':') + name).toUtf8();
        const int idx = sqlite3_bind_parameter_index(st, key.constData());
        if (idx > 0) bindValue(st, idx, value);
    }
    // Every parameter the statement names must have been given.
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* n = sqlite3_bind_parameter_name(st, i);
        bool given = false;
        for (const auto& p : params) {
            const QString k = p.first.startsWith(u':') ? p.first : QLatin1Char(':') + p.first;
            if (n && k == QString::fromUtf8(n)) { given = true; break; }
        }
        if (!given) {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("parameter %1 has no value").arg(QString::fromUtf8(n ? n : "?")));
        }
    }
    return st;
}

int Connection::execute(const QString& sql, const Params& params)
{
    Statement st(*this, sql, params);
    return st.run();
}

void Connection::executeScript(const QString& sql)
{
    if (m_pg) { serverExec(sql); return; }
    if (!m_db) throw DbError(QStringLiteral("数据库没有连接"));
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw DbError(failureText(rc, msg), rc & 0xff);
    }
}

namespace {
// A statement that may change a table's columns: the columns remembered per table are then stale.
bool changesSchema(const QString& sql)
{
    const QString head = sql.trimmed().left(8).toLower();
    return head.startsWith(QLatin1String("alter")) || head.startsWith(QLatin1String("create")) || head.startsWith(QLatin1String("drop"));
}
} // namespace

void Connection::serverExec(const QString& sql)
{
    if (!m_pg) throw DbError(QStringLiteral("数据库没有连接"));
    if (changesSchema(sql)) m_relations.clear();
    const QByteArray text = sqltext::toPostgres(sql).sql.toUtf8();
    PQclear(checked(m_pg, PQexec(m_pg, text.constData())));
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    Statement st(*this, sql, params);
    return st.next() ? st.value(0) : QVariant();
}

qint64 Connection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : m_lastId; }

QStringList Connection::tables()
{
    QStringList out;
    Statement st(*this, m_pg ? QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema() "
                                              "and table_type='BASE TABLE' order by table_name")
                             : QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' order by name"));
    while (st.next()) out << st.value(0).toString();
    return out;
}

QString Connection::serverColumnName(unsigned oid, int column, QString* table)
{
    if (oid == 0 || column <= 0) return {};
    auto it = m_relations.find(oid);
    if (it == m_relations.end()) {
        const QByteArray o = QByteArray::number(oid);
        const char* v[] = {o.constData()};
        PGresult* r = checked(m_pg, PQexecParams(m_pg,
            "select c.relname, a.attnum, a.attname from pg_class c join pg_attribute a on a.attrelid=c.oid "
            "where c.oid=$1::oid and a.attnum>0 and not a.attisdropped order by a.attnum", 1, nullptr, v, nullptr, nullptr, 0));
        QPair<QString, QStringList> rel;
        for (int i = 0; i < PQntuples(r); ++i) {
            rel.first = QString::fromUtf8(PQgetvalue(r, i, 0));
            const int n = atoi(PQgetvalue(r, i, 1));
            while (rel.second.size() < n) rel.second << QString();
            rel.second[n - 1] = QString::fromUtf8(PQgetvalue(r, i, 2));
        }
        PQclear(r);
        it = m_relations.insert(oid, rel);
    }
    if (column > it->second.size()) return {};
    *table = it->first;
    return it->second.at(column - 1);
}

QString Connection::replaceClause(const QString& table, const QStringList& columns)
{
    QString quotedTable = table;
    quotedTable.replace(u'"', QStringLiteral("\"\""));
    const QByteArray name = (u'"' + quotedTable + u'"').toUtf8();
    const char* v[] = {name.constData()};
    PGresult* r = checked(m_pg, PQexecParams(m_pg,
        "select a.attname from pg_index i join pg_attribute a on a.attrelid=i.indrelid and a.attnum=any(i.indkey) "
        "where i.indrelid=$1::regclass and i.indisprimary", 1, nullptr, v, nullptr, nullptr, 0));
    QStringList key;
    for (int i = 0; i < PQntuples(r); ++i) key << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    if (key.isEmpty()) throw DbError(QStringLiteral("insert or replace: table %1 has no primary key").arg(table));
    auto q = [](QString n) { n.replace(u'"', QStringLiteral("\"\"")); return u'"' + n + u'"'; };
    QStringList keys, sets;
    for (const auto& k : key) keys << q(k);
    for (const auto& c : columns)
        if (!key.contains(c)) sets << q(c) + QStringLiteral("=excluded.") + q(c);
    return QStringLiteral(" on conflict (%1) do %2").arg(keys.join(u','),
        sets.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("update set ") + sets.join(u','));
}

std::shared_ptr<const Connection::ServerStatement> Connection::serverStatement(const QString& sql)
{
    if (!m_statements) m_statements = std::make_shared<PreparedStatements>();
    if (auto found = m_statements->find(sql)) return found;
    if (!m_pg) throw DbError(QStringLiteral("数据库没有连接"));
    if (changesSchema(sql)) m_relations.clear();
    m_statements->release(m_pg);
    const sqltext::Translated t = sqltext::toPostgres(sql);
    ServerStatement s;
    s.name = m_statements->nextName();
    s.params = t.params;
    QString text = t.sql;
    if (!t.replaceTable.isEmpty()) text += replaceClause(t.replaceTable, t.replaceColumns);
    // Every table of the system has a row key; an insert hands it back like SQLite's rowid.
    if (!t.insertTable.isEmpty() && !fieldNames(t.insertTable).isEmpty()) {
        text += QStringLiteral(" returning rowid");
        s.insert = true;
    }
    const QByteArray utf8 = text.toUtf8();
    PQclear(checked(m_pg, PQprepare(m_pg, s.name.constData(), utf8.constData(), int(s.params.size()), nullptr)));
    PGresult* d = PQdescribePrepared(m_pg, s.name.constData());
    if (!d || PQresultStatus(d) != PGRES_COMMAND_OK) {
        // Not kept in the cache, so not left prepared on the server either.
        if (PQtransactionStatus(m_pg) != PQTRANS_INERROR)
            PQclear(PQexec(m_pg, ("DEALLOCATE " + s.name).constData()));
        throwServer(m_pg, d);
    }
    if (!s.insert)
        for (int c = 0; c < PQnfields(d); ++c) {
            s.fields << QString::fromUtf8(PQfname(d, c));
            QString table;
            const QString origin = serverColumnName(PQftable(d, c), PQftablecol(d, c), &table);
            s.tables << table;
            s.origins << origin;
        }
    PQclear(d);
    return m_statements->add(m_pg, sql, std::move(s));
}

} // namespace db
