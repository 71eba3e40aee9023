#pragma once
// One process at a time: a lock file beside the database. Two processes would share the work
// tables and corrupt each other's visits.
#include <QLockFile>
#include <memory>

// The held lock, or null when another running process holds it.
std::unique_ptr<QLockFile> acquireInstanceLock();
