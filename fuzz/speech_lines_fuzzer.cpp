// The speech helper's lines, both ways: a request line the helper reads
// and a reply line the tray app reads. Any bytes parse or are refused; a
// request that parses is written back to a line that parses to the same.

#include "sivra/services/speech_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services::speech;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)parseReply(line);
    const auto request = parseSpeakLine(line);
    if (!request)
        return 0;
    if (!(request->rate >= 0.5 && request->rate <= 2.0))
        std::abort();
    std::string written = speakLine(*request);
    written.pop_back(); // the line's end
    const auto again = parseSpeakLine(written);
    if (!again || again->id != request->id || again->voice != request->voice ||
        again->text != request->text || again->rate != request->rate)
        std::abort();
    return 0;
}
