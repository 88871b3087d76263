#include "file_import.h"

#include "sivra/base/work_pool.h"

#include "sivra/services/user_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace sivra::app {

// A slow disk or a network mount never holds the popup.
void FileImport::readTextFile(const QString& path, Done done) {
    base::workPool().start([path, done = std::move(done)] {
        auto file = services::readTextFile(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [file = std::move(file), done] { done(file); },
            Qt::QueuedConnection);
    });
}

void FileImport::recogniseImage(const QString& path, Done done) {
    m_ocr.recognise(path, std::move(done));
}

void FileImport::recogniseRegion(const QImage& region, Done done) {
    QPointer<services::OcrService> ocr(&m_ocr);
    base::workPool().start([ocr, region, done = std::move(done)] {
        QByteArray png = regionForRecognition(region);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ocr, png = std::move(png), done]() mutable {
                if (ocr)
                    ocr->recogniseRegion(std::move(png), done);
            },
            Qt::QueuedConnection);
    });
}

QByteArray regionForRecognition(const QImage& region) {
    // Screen text is small: Tesseract reads letters best when they are some
    // twenty pixels high or more, so a region of ordinary text is doubled.
    const bool small = region.height() < kUpscaleBelowHeight;
    const QImage image =
        small ? region.scaled(region.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              : region;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace sivra::app
