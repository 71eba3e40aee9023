#include "core/files.h"

#include <QFile>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace files {

bool copyAtomically(const QString& source, const QString& target, QString* error)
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
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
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

} // namespace files
