#pragma once
// libpq results for the db layer's own use: errors as DbError, values in both directions in
// the forms the SQLCipher side uses.
#include "db/connection.h"

#include <libpq-fe.h>

namespace db::detail {

[[noreturn]] void throwServer(PGconn* pg, PGresult* res, const QString& context = {});
// A server result that must have succeeded; throws otherwise.
PGresult* checked(PGconn* pg, PGresult* res);
// A parameter in the server's text form; false for NULL.
bool serverText(const QVariant& v, QByteArray* out);
QVariant serverValue(PGresult* res, int row, int col);

} // namespace db::detail
