#pragma once
// File copies that are never left half-written: the copy is written under a temporary name in
// the target's folder, flushed to disk, and renamed over the target in one step.
#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;

namespace files {
// `eachPiece`, when given, sees every piece read from the source before it is written.
bool copyAtomically(const QString& source, const QString& target, QString* error = nullptr,
                    const std::function<void(const QByteArray&)>& eachPiece = {});
// Moves `source` over `target` in one step (same folder); the old target stays until then.
bool replaceAtomically(const QString& source, const QString& target, QString* error = nullptr);
// Keeps `source` reachable under `target` before a rename replaces it: a hard link costs
// nothing; where the file system has none, a copy.
bool linkOrCopy(const QString& source, const QString& target);
// The salon's files are for its own account only: files 0600, folders 0700 (no-ops on Windows).
bool makePrivate(const QString& file);
bool makePrivateFolder(const QString& folder);
// Restricts a file being written (through its open handle, before any byte is in it).
void restrictToOwner(QFileDevice& file);
// Creates the folder (with its parents) when missing and makes it private when it was created.
bool makeFolder(const QString& folder);
} // namespace files
