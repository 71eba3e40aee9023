#include "db/statement.h"

#include <sqlcipher/sqlite3.h>

namespace db {

Statement::Statement(Connection& c, const QString& sql) : m_conn(c)
{
    if (!c.isOpen()) throw DbError(QStringLiteral("数据库没有连接"));
    if (sqlite3_prepare16_v2(c.handle(), sql.utf16(), -1, &m_st, nullptr) != SQLITE_OK || !m_st) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        c.fail(QString());
    }
}

Statement::~Statement() { sqlite3_finalize(m_st); }

int Statement::run(const Params& params)
{
    sqlite3_clear_bindings(m_st);
    int given = 0;
    for (const auto& [name, value] : params) {
        const QByteArray key = (name.startsWith(u':') ? name : QLatin1Char(':') + name).toUtf8();
        const int idx = sqlite3_bind_parameter_index(m_st, key.constData());
        if (idx > 0) {
            bindValue(m_st, idx, value);
            ++given;
        }
    }
    if (given < sqlite3_bind_parameter_count(m_st)) throw DbError(QStringLiteral("a parameter has no value"));
    const int rc = sqlite3_step(m_st);
    sqlite3_reset(m_st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) m_conn.fail(QString());
    return sqlite3_changes(m_conn.handle());
}

} // namespace db
