// OCR.space's answer reader takes any body: text or a failure, never a
// crash, and text read from valid UTF-8 is valid UTF-8, whichever way line
// ends are joined.

#include "sivra/engine/unicode.h"
#include "sivra/services/ocr.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool valid = !sivra::engine::firstInvalidUtf8(body.toStdString());
    for (const LineEnds ends : {LineEnds::Spaces, LineEnds::JoinHyphenated}) {
        const TextOutcome outcome = parseOcrAnswer(body, ends);
        if (outcome.ok && valid && sivra::engine::firstInvalidUtf8(outcome.text.toStdString()))
            std::abort();
    }
    return 0;
}
