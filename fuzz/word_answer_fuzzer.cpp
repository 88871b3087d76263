// Every service's reader of its answer for one word takes what a server
// sends (see service_answer_input.h); any bytes give senses or a failure,
// never a crash, and at most a few short senses.

#include "service_answer_input.h"

#include "sivra/services/translation_client.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    const auto input = sivra::fuzz::serviceAnswerInput(data, size);
    if (!input)
        return 0;
    const WordSensesOutcome outcome = readWordAnswer(input->config, input->status, input->body);
    if (outcome.senses.lines.size() > 8)
        std::abort();
    for (const QString& line : outcome.senses.lines)
        if (line.size() > 161 || line.contains(u'\n'))
            std::abort();
    return 0;
}
