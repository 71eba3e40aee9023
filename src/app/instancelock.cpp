#include "app/instancelock.h"

#include "core/files.h"
#include "core/paths.h"

#include <QDir>

std::unique_ptr<QLockFile> acquireInstanceLock()
{
    files::makeFolder(paths::dataFolder());
    auto lock = std::make_unique<QLockFile>(paths::lockFile());
    lock->setStaleLockTime(0);  // a lock left by a crashed process is taken over (its PID is gone)
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}
