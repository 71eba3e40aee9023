/*
 * Streams a file into a QSaveFile piece by piece, so the target name keeps its old content until
 * commit() puts the finished copy in place. The other functions rename, link or set owner-only
 * permissions; linkOrCopy() falls back to copyAtomically() when no link can be made. No state is
 * kept between calls. Failure comes back as false, with a text where the caller passed `error`.
 */
#include "core/files.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace files {

namespace {

// Why writing the copy failed, in words the operator can act on: a target disk without room
// for the copy says so (the engine of the file only says "Unknown error" there).
QString writeFailure(const QFileDevice& out, qint64 needed, const QString& target)
{
    // The folder is asked, not the target itself, which need not exist yet.
    const QStorageInfo disk(QFileInfo(target).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed) {
        const QLocale zh(QLocale::Chinese, QLocale::China);
        return QStringLiteral("目标磁盘的空间不足：需要 %1，只剩 %2。")
            .arg(zh.formattedDataSize(needed), zh.formattedDataSize(disk.bytesAvailable()));
    }
    return out.errorString();
}

} // namespace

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
    // read() returns an empty array at the end and on failure alike; in.error() after the loop
    // tells them apart, so a source that breaks off halfway is not committed. A 2.5 MiB source
    // comes in pieces of 1, 1 and 0.5 MiB.
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        if (eachPiece) eachPiece(buf);
        if (out.write(buf) != buf.size()) {
            out.cancelWriting();
            if (error) *error = writeFailure(out, in.size(), target);
            return false;
        }
    }
    if (in.error() != QFile::NoError) {
        if (error) *error = in.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {  // flushes to disk, then renames over the target
        if (error) *error = writeFailure(out, in.size(), target);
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
    // Both names then share one file, so the old content survives a rename over the source, but
    // not a write into it. An existing target makes the link fail, and the copy then replaces it.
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
    // handle() is -1 while no file is open, so call this after open().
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
