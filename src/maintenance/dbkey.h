#pragma once
// The database key of the installation: each installation's own random key, kept in
// lanxing.conf, and the change of that key. No widgets; the program is not running meanwhile.
#include <QString>

namespace dbkey {

// The key lanxing.conf names; when it names none, a new random key is written there first.
// Empty (with the reason) when the file cannot be written.
QString installationKey(QString* error = nullptr);

// Shortest key accepted from the operator.
constexpr int kMinimumLength = 8;

// Re-keys the database with `newKey`: a copy keyed with it is written beside the database and
// checked, then moved over the database in one rename; lanxing.conf gets the new key only once
// the new file has opened with it. On any failure the database and lanxing.conf stay as they
// were. Empty when done, else the reason.
QString changeDatabaseKey(const QString& newKey);

} // namespace dbkey
