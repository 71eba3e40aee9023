#include "core/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace files {

bool copyAtomically(const QString& source, const QString& target, QString* error,
                    const std::function<void(const QByteArray&)>& eachPiece)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = out.errorString();
        return false;
    }
    restrictToOwner(out);  // every copy is of the database
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        if (eachPiece) eachPiece(buf);
        if (out.write(buf) != buf.size()) {
            if (error) *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFile::NoError) {
        if (error) *error = in.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {  // flushes to disk, then renames over the target
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

bool replaceAtomically(const QString& source, const QString& target, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()), std::filesystem::path(target.toStdU16String()), ec);
    if (ec && error) *error = QString::fromStdString(ec.message());
    return !ec;
}

bool linkOrCopy(const QString& source, const QString& target)
{
    std::error_code ec;
    std::filesystem::create_hard_link(std::filesystem::path(source.toStdU16String()),
                                      std::filesystem::path(target.toStdU16String()), ec);
    return !ec || copyAtomically(source, target);
}

bool makePrivate(const QString& file)
{
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool makePrivateFolder(const QString& folder)
{
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void restrictToOwner(QFileDevice& file)
{
#ifndef Q_OS_WIN
    if (file.handle() >= 0) ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
#else
    Q_UNUSED(file);
#endif
}

bool makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir()) return true;
    if (!QDir().mkpath(folder)) return false;
    makePrivateFolder(folder);
    return true;
}

} // namespace files
