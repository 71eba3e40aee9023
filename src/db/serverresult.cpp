#include "db/serverresult.h"

#include "core/decimal.h"
#include "core/formats.h"

#include <QLocale>

namespace db {

namespace detail {

[[noreturn]] void throwServer(PGconn* pg, PGresult* res, const QString& context)
{
    QString msg, state;
    if (res) {
        const char* m = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        const char* s = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        msg = QString::fromUtf8(m ? m : PQresultErrorMessage(res));
        state = QString::fromUtf8(s ? s : "");
        PQclear(res);
    }
    if (msg.isEmpty()) msg = QString::fromUtf8(pg ? PQerrorMessage(pg) : "database not open").trimmed();
    throw DbError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg, 0, state);
}

// A server result that must have succeeded; throws otherwise.
PGresult* checked(PGconn* pg, PGresult* res)
{
    const auto st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throwServer(pg, res);
    return res;
}

// A parameter in the server's text form; false for NULL.
bool serverText(const QVariant& v, QByteArray* out)
{
    if (!v.isValid()) return false;
    if (v.metaType() == QMetaType::fromType<Decimal>()) { *out = v.value<Decimal>().toString().toUtf8(); return true; }
    switch (v.typeId()) {
    case QMetaType::Bool: *out = v.toBool() ? "1" : "0"; return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: *out = QByteArray::number(v.toLongLong()); return true;
    case QMetaType::Double:
    case QMetaType::Float: *out = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest); return true;
    case QMetaType::QDate:
        if (!v.toDate().isValid()) return false;
        *out = fmt::dbDate(v.toDate()).toUtf8();
        return true;
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid()) return false;
        *out = fmt::dbDateTime(v.toDateTime()).toUtf8();
        return true;
    case QMetaType::QByteArray: *out = "\\x" + v.toByteArray().toHex(); return true;
    default: *out = v.toString().toUtf8(); return true;   // a null text is stored as ''
    }
}

// Server values as the SQLCipher side gives them: whole numbers, doubles, text.
QVariant serverValue(PGresult* res, int row, int col)
{
    if (PQgetisnull(res, row, col)) return {};
    const char* text = PQgetvalue(res, row, col);
    switch (PQftype(res, col)) {
    case 16: return QVariant(qlonglong(text[0] == 't' ? 1 : 0));   // bool
    case 20: case 21: case 23: case 26: return QVariant(QByteArray(text).toLongLong());
    case 700: case 701: case 1700: return QVariant(QByteArray(text).toDouble());
    case 17: {
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray out(reinterpret_cast<const char*>(b), qsizetype(n));
        PQfreemem(b);
        return QVariant(out);
    }
    default: return QVariant(QString::fromUtf8(text, PQgetlength(res, row, col)));
    }
}

PreparedStatements::Entry PreparedStatements::find(const QString& sql)
{
    const auto it = m_index.constFind(sql);
    if (it == m_index.constEnd()) return nullptr;
    m_order.splice(m_order.begin(), m_order, *it);
    return m_order.front().second;
}

PreparedStatements::Entry PreparedStatements::add(PGconn* pg, const QString& sql, Connection::ServerStatement s)
{
    m_order.emplace_front(sql, std::make_shared<const Connection::ServerStatement>(std::move(s)));
    m_index.insert(sql, m_order.begin());
    // An eighth at a time, so that a long run of new texts deallocates in batches.
    if (int(m_order.size()) > kKept) {
        while (int(m_order.size()) > kKept - kKept / 8) {
            m_index.remove(m_order.back().first);
            m_gone.push_back(std::move(m_order.back().second));
            m_order.pop_back();
        }
        release(pg);
    }
    return m_order.front().second;
}

void PreparedStatements::release(PGconn* pg)
{
    if (m_gone.empty() || !pg) return;
    // In a failed transaction the server runs nothing until the rollback: later.
    const PGTransactionStatusType st = PQtransactionStatus(pg);
    if (st != PQTRANS_IDLE && st != PQTRANS_INTRANS) return;
    QByteArray sql;
    for (auto it = m_gone.begin(); it != m_gone.end();) {
        if (it->use_count() > 1) { ++it; continue; }   // a statement still runs it
        sql += "DEALLOCATE " + (*it)->name + ';';
        it = m_gone.erase(it);
    }
    // Not undone by a rollback, and of names the server surely has: it cannot fail the
    // transaction it runs in.
    if (!sql.isEmpty()) PQclear(checked(pg, PQexec(pg, sql.constData())));
}

void PreparedStatements::clear()
{
    m_order.clear();
    m_index.clear();
    m_gone.clear();
    // Names go on counting: a statement left over from the old session fails on the new one
    // instead of running another's text.
}

} // namespace detail

} // namespace db
