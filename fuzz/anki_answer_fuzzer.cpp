// AnkiConnect's answers as the client reads them: a result, or a failure
// with AnkiConnect's words, never both and never a crash.

#include "sivra/services/anki.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    const AnkiAnswer answer =
        readAnkiAnswer(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (answer.failure && !answer.result.isUndefined() && !answer.result.isNull())
        std::abort();
    if (!answer.error.isEmpty() && answer.failure != AnkiFailure::Refused)
        std::abort();
    return 0;
}
