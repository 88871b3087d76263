#include "sivra/base/regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sivra::base {

OpenedFile openRegularFile(const QString& path) {
    OpenedFile opened;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. It only changes how a regular file's reads wait, not at all.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened.error = errno;
        ::close(fd);
        return opened;
    }
    if (!S_ISREG(st.st_mode)) {
        opened.folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    opened.regular = true;
    opened.size = st.st_size;
    return opened;
}

ReadFile readRegularFile(const QString& path, qint64 maxBytes) {
    const OpenedFile opened = openRegularFile(path);
    if (!opened.ok())
        return {false,
                {},
                opened.error != 0 ? QString::fromLocal8Bit(std::strerror(opened.error))
                                  : QStringLiteral("not a regular file")};
    if (opened.size > maxBytes) {
        ::close(opened.fd);
        return {false, {}, QStringLiteral("too large")};
    }
    ReadFile file{true, {}, {}};
    char buffer[1 << 16];
    // One byte past the limit tells a file that grew while being read.
    while (file.bytes.size() <= maxBytes) {
        const ssize_t got = ::read(opened.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            file = {false, {}, QString::fromLocal8Bit(std::strerror(errno))};
            break;
        }
        file.bytes.append(buffer, qsizetype(got));
    }
    ::close(opened.fd);
    if (file.ok && file.bytes.size() > maxBytes)
        return {false, {}, QStringLiteral("too large")};
    return file;
}

} // namespace sivra::base
