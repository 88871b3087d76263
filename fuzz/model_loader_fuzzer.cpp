// The spelling-to-sound model's loader checks a blob before trusting it: a
// blob that loads must transcribe any word without reading outside itself.

#include "sivra/engine/g2p_model.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto model = sivra::engine::g2p::G2pModel::load(std::span(data, size));
    if (!model)
        return 0;
    for (const char* word :
         {"hello", "strengths", "a", "qwxz'", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
        (void)model->transcribe(word);
    return 0;
}
