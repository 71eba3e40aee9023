#pragma once
// File copies that are never left half-written: the copy is written under a temporary name in
// the target's folder, flushed to disk, and renamed over the target in one step.
#include <QString>

namespace files {
bool copyAtomically(const QString& source, const QString& target, QString* error = nullptr);
// Moves `source` over `target` in one step (same folder); the old target stays until then.
bool replaceAtomically(const QString& source, const QString& target, QString* error = nullptr);
} // namespace files
