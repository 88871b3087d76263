/*
 * Reads a whole file into memory, as raw bytes or as checked UTF-8 text. The text road is built on
 * the byte road: read, validate, then decode. Failures come back as a result with ok false and a
 * message, never as partial content.
 */
#include "sivra/services/file_commands.h"

#include "sivra/engine/unicode.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace sivra::services {
namespace {

QString osError(int error) {
    return QStringLiteral("%1 (os error %2)")
        .arg(QString::fromLocal8Bit(std::strerror(error)))
        .arg(error);
}

// Plain POSIX I/O, so a failure carries the errno the message is built from.
bool readAll(int fd, std::string& bytes, int& error) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            // A signal can interrupt read() before any data arrives; that is no failure, so the
            // read is tried again.
            if (errno == EINTR)
                continue;
            // Saved at once, because the close() in readFileBytes() may overwrite errno.
            error = errno;
            return false;
        }
        bytes.append(buffer, std::size_t(got));
    }
}

QString decodeKeepingMark(const std::string& bytes) {
    // QString::fromUtf8 drops a leading byte-order mark; the caller gets the
    // file exactly as stored, mark included.
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // The three mark bytes are skipped and U+FEFF is put back by hand, so the mark appears exactly
    // once.
    if (std::string_view(bytes).starts_with(kMark))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.data() + 3, qsizetype(bytes.size() - 3));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

FileBytes readFileBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {false, {}, osError(errno)};
    FileBytes file{true, {}, {}};
    int error = 0;
    const bool read = readAll(fd, file.bytes, error);
    ::close(fd);
    if (!read)
        return {false, {}, osError(error)};
    return file;
}

TextFileResult readTextFile(const QString& path) {
    const FileBytes file = readFileBytes(path);
    if (!file.ok)
        return {false, {}, file.error};
    // Must come before decoding: fromUtf8 would turn bad bytes into U+FFFD without reporting them.
    if (engine::firstInvalidUtf8(file.bytes))
        return {false, {}, QStringLiteral("stream did not contain valid UTF-8")};
    return {true, decodeKeepingMark(file.bytes), {}};
}

} // namespace sivra::services
