// Every translation service's answer reader takes what a server sends (see
// service_answer_input.h). Any bytes give a translation or a failure, never
// a crash, and a translation read from valid UTF-8 is valid UTF-8.

#include "service_answer_input.h"

#include "sivra/engine/unicode.h"
#include "sivra/services/translation_client.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    const auto input = sivra::fuzz::serviceAnswerInput(data, size);
    if (!input)
        return 0;
    const sivra::engine::Translation answer =
        readServiceAnswer(input->config, input->status, input->body);
    if (answer && !sivra::engine::firstInvalidUtf8(input->body.toStdString()) &&
        sivra::engine::firstInvalidUtf8(*answer))
        std::abort();
    return 0;
}
