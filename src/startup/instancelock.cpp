#include "startup/instancelock.h"

#include "core/files.h"
#include "core/paths.h"

#include <QDir>

std::unique_ptr<QLockFile> acquireInstanceLock(QString* refusal)
{
    files::makeFolder(paths::dataFolder());
    auto lock = std::make_unique<QLockFile>(paths::lockFile());
    lock->setStaleLockTime(0);  // a lock left by a crashed process is taken over (its PID is gone)
    if (lock->tryLock(0)) return lock;
    if (refusal) {
        // Only a lock held by a live process means the program runs; any other failure is a
        // folder the program cannot write (read-only, no rights, not a folder).
        *refusal = lock->error() == QLockFile::LockFailedError
            ? QStringLiteral("澜星美容美发管理系统已经在运行，不能再次启动！")
            : QStringLiteral("程序的数据文件夹不能写入，系统不能启动！\n请检查文件夹 %1 是否存在、是否可写。")
                  .arg(QDir::toNativeSeparators(paths::dataFolder()));
    }
    return nullptr;
}
