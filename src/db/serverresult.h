#pragma once
// libpq results for the db layer's own use: errors as DbError, values in both directions in
// the forms the SQLCipher side uses.
#include "db/connection.h"

#include <libpq-fe.h>

#include <QHash>
#include <list>
#include <memory>
#include <vector>

namespace db::detail {

[[noreturn]] void throwServer(PGconn* pg, PGresult* res, const QString& context = {});
// A server result that must have succeeded; throws otherwise.
PGresult* checked(PGconn* pg, PGresult* res);
// A parameter in the server's text form; false for NULL.
bool serverText(const QVariant& v, QByteArray* out);
QVariant serverValue(PGresult* res, int row, int col);

// The statements a connection has prepared on the server, found by their text. Only the most
// recently used are kept: some texts are built from what is typed (filters, lists of numbers),
// and a desk open all day would otherwise fill the server with plans. One that falls out is
// deallocated once no statement still runs it, and is prepared again when it comes back.
class PreparedStatements {
public:
    using Entry = std::shared_ptr<const Connection::ServerStatement>;
    static constexpr int kKept = 512;

    // The statement prepared for `sql`, now the most recent; null when there is none.
    Entry find(const QString& sql);
    // A name no statement of this connection had.
    QByteArray nextName() { return "lx" + QByteArray::number(++m_named); }
    // Keeps a statement the server has just prepared; the least recent ones beyond the limit
    // go, those no statement holds at once.
    Entry add(PGconn* pg, const QString& sql, Connection::ServerStatement s);
    // Deallocates what went and is no longer held, when the session can run a statement.
    void release(PGconn* pg);
    // The session ended, and with it every prepared statement.
    void clear();

private:
    using Order = std::list<std::pair<QString, Entry>>;
    Order m_order;   // most recent first
    QHash<QString, Order::iterator> m_index;
    std::vector<Entry> m_gone;
    qint64 m_named = 0;
};

} // namespace db::detail
