#pragma once

#include "sivra/services/ocr.h"
#include "sivra/ui/popup_context.h"

namespace sivra::app {

// Regions lower than this are scaled up twice before recognition.
inline constexpr int kUpscaleBelowHeight = 400;

// A region of the screen as the recogniser is given it: a PNG, scaled up
// when it is small.
QByteArray regionForRecognition(const QImage& region);

// The popup's imports: text files read on a pool thread, images handed to
// the recognition service, a region of the screen made a PNG on a pool
// thread first; all answer on the event loop.
class FileImport final : public ui::Importer {
public:
    explicit FileImport(services::OcrService& ocr) : m_ocr(ocr) {}

    void readTextFile(const QString& path, Done done) override;
    void recogniseImage(const QString& path, Done done) override;
    void recogniseRegion(const QImage& region, Done done) override;

private:
    services::OcrService& m_ocr;
};

} // namespace sivra::app
