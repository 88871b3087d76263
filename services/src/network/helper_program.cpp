/*
 * Locates a helper program: an executable beside the application wins, otherwise the
 * SIVRA_LIBEXEC_DIR path is returned without checking that it exists.
 */
#include "sivra/services/helper_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sivra::services {

QString helperProgram(const QString& name) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(SIVRA_LIBEXEC_DIR "/") + name;
}

} // namespace sivra::services
