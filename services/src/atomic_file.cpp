/*
 * Writes bytes to a temporary file beside the target and renames it into place on commit(), so a
 * failure leaves the old file intact; nullopt means success, a string the error.
 */
#include "sivra/services/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace sivra::services {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails.
    file.write(bytes);
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace sivra::services
