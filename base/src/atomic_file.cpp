/*
 * Replaces a file in one step: the target is checked, the bytes go to a fresh temporary in the
 * same folder, and rename() runs only once writing, mode, fsync and close have all succeeded. Any
 * failure up to and including the rename removes the temporary and leaves the target as it was.
 * Errors travel through errno, so each must be read before another call can overwrite it.
 */
#include "sivra/base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sivra::base {
namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// write() may accept fewer bytes than asked, so the loop advances past what was taken: 4096 of
// 10000 leaves 5904 for the next call.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, std::size_t(left));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += wrote;
        left -= wrote;
    }
    return true;
}

// What stands at `path` now: nothing or a regular file may be replaced.
std::optional<QString> refuseSpecialTarget(const QByteArray& path, mode_t& mode) {
    struct stat st {};
    // lstat() looks at the link itself; stat() would follow it and report a regular file.
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return systemError(errno);
    }
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a symbolic link; it is not replaced")
            .arg(QString::fromLocal8Bit(path));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 is not a regular file; it is not replaced")
            .arg(QString::fromLocal8Bit(path));
    // Only an existing regular file changes `mode`. The mask drops the type bits: 0100600 becomes
    // 0600.
    mode = st.st_mode & 07777;
    return std::nullopt;
}

} // namespace

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           unsigned newFileMode) {
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    const QByteArray target = QFile::encodeName(path);
    mode_t mode = mode_t(newFileMode & 07777);
    if (auto refused = refuseSpecialTarget(target, mode))
        return refused;

    // rename() cannot cross filesystems, hence the same folder.
    QByteArray temporary = QFile::encodeName(folder) + "/.sivra-write-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    // rename() replaces the name itself: even if a link appeared at `path`
    // since the check above, the link is replaced, never its target.
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Saved now because close() may change errno.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        const int error = !written ? writeError : errno;
        ::unlink(temporary.constData());
        return systemError(error);
    }
    return std::nullopt;
}

} // namespace sivra::base
