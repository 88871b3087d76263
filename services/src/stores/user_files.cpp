#include "sivra/services/user_files.h"

#include "sivra/engine/lookup.h"
#include "sivra/engine/unicode.h"

#include "sivra/base/regular_file.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace sivra::services {
namespace {

// Takes the number instead of reading errno, because a close() in between may change errno. The
// detail reads like "No such file or directory (os error 2)".
Failure osError(int error) {
    const QString detail = QStringLiteral("%1 (os error %2)")
                               .arg(QString::fromLocal8Bit(std::strerror(error)))
                               .arg(error);
    switch (error) {
    case ENOENT:
        return {FailureKind::NoSuchFile, detail};
    case EACCES:
    case EPERM:
        return {FailureKind::NoPermission, detail};
    case EISDIR:
        return {FailureKind::IsAFolder, detail};
    case ELOOP:
        return {FailureKind::LinkLoop, detail};
    default:
        return {FailureKind::Other, detail};
    }
}

// Plain POSIX I/O, so a failure carries the errno the message is built from.
bool readAll(int fd, std::string& bytes, std::size_t most, int& error) {
    char buffer[1 << 16];
    // Ends at end of file or once `most` bytes are held, and both count as success; the caller
    // tells them apart by the size. With `most` at 1048577, sixteen full reads are followed by one
    // of a single byte.
    while (bytes.size() < most) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most - bytes.size()));
        if (got == 0)
            return true;
        if (got < 0) {
            // A signal interrupted the call before any data came, so it is simply repeated.
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        bytes.append(buffer, std::size_t(got));
    }
    return true;
}

// Expects bytes already checked as UTF-8, since fromUtf8 would silently put replacement characters
// for bad ones.
QString decodeKeepingMark(const std::string& bytes) {
    // QString::fromUtf8 drops a leading byte-order mark; the caller gets the
    // file exactly as stored, mark included.
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // The mark's three bytes become the one character U+FEFF, and decoding starts after them. EF
    // BB BF 68 69 gives three characters.
    if (std::string_view(bytes).starts_with(kMark))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.data() + 3, qsizetype(bytes.size() - 3));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

FileBytes readUserFile(const QString& path, FileLimit limit) {
    const base::OpenedFile opened = base::openRegularFile(path);
    if (!opened.ok())
        return {false,
                {},
                opened.error != 0 ? osError(opened.error)
                : opened.folder
                    ? osError(EISDIR)
                    : Failure{FailureKind::NotARegularFile, QStringLiteral("not a regular file")}};
    const int fd = opened.fd;
    if (opened.size > limit.maxBytes && !limit.cutAtLimit) {
        ::close(fd);
        return {false,
                {},
                {FailureKind::TooLarge, QStringLiteral("too large (%1 MiB; at most %2 MiB)")
                                            .arg(double(opened.size) / (1 << 20), 0, 'f', 1)
                                            .arg(limit.maxBytes >> 20)}};
    }
    FileBytes file{true, {}, {}};
    int error = 0;
    // One byte past the limit tells a file that grew while being read.
    const bool read = readAll(fd, file.bytes, std::size_t(limit.maxBytes) + 1, error);
    ::close(fd);
    if (!read)
        return {false, {}, osError(error)};
    if (file.bytes.size() > std::size_t(limit.maxBytes)) {
        if (!limit.cutAtLimit)
            return {false,
                    {},
                    {FailureKind::TooLarge,
                     QStringLiteral("too large (at most %1 MiB)").arg(limit.maxBytes >> 20)}};
        file.truncated = true;
    }
    return file;
}

namespace {

// Notepad and some editors save "Unicode" text as UTF-16 with a byte-order
// mark; it is read as such, the mark dropped.
std::optional<TextOutcome> readUtf16(FileBytes& file) {
    const std::string_view bytes = file.bytes;
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    std::string_view body = bytes.substr(2);
    // UTF-16 units take two bytes. An odd byte is an error in a whole file, but in a cut one it is
    // only half a unit and is dropped.
    if (body.size() % 2 == 1) {
        if (!file.truncated)
            return TextOutcome::failed(FailureKind::NotText,
                                       QStringLiteral("stream did not contain valid UTF-16"));
        body.remove_suffix(1);
    }
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    QString text = decoder(QByteArrayView(body.data(), qsizetype(body.size())));
    // A cut can also split a surrogate pair, so a decoding error is accepted in a truncated file.
    if (decoder.hasError() && !file.truncated)
        return TextOutcome::failed(FailureKind::NotText,
                                   QStringLiteral("stream did not contain valid UTF-16"));
    if (file.truncated) {
        // Cut where the last word ends, as a long selection is.
        qsizetype end = text.size();
        // Steps back to just after the last white space, then drops that too: "ab cd" becomes
        // "ab". Text without any white space is kept whole.
        while (end > 0 && !text.at(end - 1).isSpace())
            --end;
        text.truncate(end > 0 ? end - 1 : text.size());
    }
    return TextOutcome::success(text);
}

} // namespace

TextOutcome readTextFile(const QString& path) {
    FileBytes file = readUserFile(path, {qint64(engine::kMaxLookupTextBytes), true});
    if (!file.ok)
        return TextOutcome::failed(file.failure);
    return decodeTextFile(file);
}

TextOutcome decodeTextFile(FileBytes file) {
    // UTF-16 comes first because its mark contains the byte FF, which UTF-8 does not allow.
    if (auto utf16 = readUtf16(file))
        return *utf16;
    std::string_view text = file.bytes;
    // The cut precedes the UTF-8 check, as the byte limit can fall inside a character and would
    // make a valid file look broken.
    if (file.truncated)
        text = engine::truncateAtWhiteSpace(text, engine::kMaxLookupTextBytes);
    if (engine::firstInvalidUtf8(text))
        return TextOutcome::failed(FailureKind::NotText,
                                   QStringLiteral("stream did not contain valid UTF-8"));
    return TextOutcome::success(decodeKeepingMark(std::string(text)));
}

} // namespace sivra::services
