// The model list an Ollama server answers: names only, none empty, no more
// than the page lists, whatever the body.

#include "sivra/services/translator.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    const QStringList models =
        ollamaModelNames(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (models.size() > kMaxOllamaModels)
        std::abort();
    for (const QString& model : models)
        if (model.isEmpty())
            std::abort();
    return 0;
}
