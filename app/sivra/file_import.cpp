#include "file_import.h"

#include "sivra/services/user_files.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace sivra::app {

// A slow disk or a network mount never holds the popup.
void FileImport::readTextFile(const QString& path, Done done) {
    QThreadPool::globalInstance()->start([path, done = std::move(done)] {
        auto file = services::readTextFile(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [file = std::move(file), done] { done(file); },
            Qt::QueuedConnection);
    });
}

void FileImport::recogniseImage(const QString& path, Done done) {
    m_ocr.recognise(path, std::move(done));
}

} // namespace sivra::app
