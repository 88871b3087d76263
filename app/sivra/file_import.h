#pragma once

#include "sivra/services/ocr.h"
#include "sivra/ui/popup_context.h"

namespace sivra::app {

// The popup's imports: text files read on a pool thread, images handed to
// the recognition service; both answer on the event loop.
class FileImport final : public ui::Importer {
public:
    explicit FileImport(services::OcrService& ocr) : m_ocr(ocr) {}

    void readTextFile(const QString& path, Done done) override;
    void recogniseImage(const QString& path, Done done) override;

private:
    services::OcrService& m_ocr;
};

} // namespace sivra::app
