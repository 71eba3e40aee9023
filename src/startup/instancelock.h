#pragma once
// One process at a time: a lock file beside the database. Two processes would share the work
// tables and corrupt each other's visits.
#include <QLockFile>
#include <QString>
#include <memory>

// The held lock, or null when it cannot be had; then `refusal` (when given) holds the message
// to show: another process runs, or the lock file cannot be made in the data folder.
std::unique_ptr<QLockFile> acquireInstanceLock(QString* refusal = nullptr);
