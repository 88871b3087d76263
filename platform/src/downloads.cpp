/*
 * Confines writing and revealing files to the Downloads folder. Both operations first pass the
 * path through admittedDownloadsPath and then use only the resolved path it returns. Their
 * optional string is an error text; an empty optional means success.
 */
#include "sivra/platform/downloads.h"

#include "file_manager.h"
#include "sivra/base/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sivra::platform {
namespace {

const QString kRefused = QStringLiteral("not permitted: outside the Downloads folder");

// The added slash keeps siblings out: "/home/u/Downloads-old" starts with "/home/u/Downloads" but
// not with "/home/u/Downloads/".
bool isInside(const QString& resolved, const QString& folder) {
    return resolved == folder || resolved.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString downloadsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// Compares canonical paths, so links and ".." are resolved before the test. A Downloads folder
// that does not exist has no canonical path and admits nothing; relative paths are refused.
std::optional<QString> admittedDownloadsPath(const QString& path, const QString& downloads) {
    const QString root = QFileInfo(downloads).canonicalFilePath();
    if (root.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QFileInfo info(path);
    QString resolved;
    if (info.exists()) {
        // Follows every link, the last component's included.
        resolved = info.canonicalFilePath();
    } else {
        // A new file has no canonical path yet, so its parent is resolved and the name appended.
        // The parent must exist, and a dot name would bring back an unresolved step.
        const QString name = info.fileName();
        const QString folder = QFileInfo(info.path()).canonicalFilePath();
        if (folder.isEmpty() || name.isEmpty() || name == QLatin1String("..") ||
            name == QLatin1String("."))
            return std::nullopt;
        // A dangling link would be followed by a plain write: refuse it.
        if (info.isSymLink())
            return std::nullopt;
        resolved = folder + QLatin1Char('/') + name;
    }
    if (resolved.isEmpty() || !isInside(resolved, root))
        return std::nullopt;
    return resolved;
}

std::optional<QString> writeDownloadsFile(const QString& path, const QByteArray& bytes,
                                          const QString& downloads) {
    // Must come before the check, which refuses everything while the folder is missing.
    QDir().mkpath(downloads);
    const auto resolved = admittedDownloadsPath(path, downloads);
    if (!resolved)
        return kRefused;
    return base::writeFileAtomically(*resolved, bytes);
}

std::optional<QString> revealFile(const QString& path, const QString& downloads) {
    const auto resolved = admittedDownloadsPath(path, downloads);
    if (!resolved || !QFileInfo::exists(*resolved))
        return kRefused;
    if (!showInFileManager(*resolved))
        return QStringLiteral("no file manager could show %1").arg(*resolved);
    return std::nullopt;
}

} // namespace sivra::platform
