// Feeds arbitrary bytes to the segmentation and transcription entry points.
// Beyond "no crash, no sanitizer report" it checks the invariants callers
// rely on: valid UTF-8 in gives valid UTF-8 out, the pieces are exactly the
// non-separator characters of the text, and phonetic is present exactly when
// clean is not empty, except for addresses, which are shown as written, and
// numbers, which are read though they have no letter; British readings,
// from any American reading, are as valid.

#include "sivra/engine/accent.h"
#include "sivra/engine/annotate.h"
#include "sivra/engine/spoken_forms.h"
#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace sivra::engine;

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool isCleanAlphabet(std::string_view clean) {
    for (char c : clean) {
        if (!((c >= 'a' && c <= 'z') || c == '\'' || c == '.' || c == '-'))
            return false;
    }
    return true;
}

std::string withoutSeparators(std::string_view text) {
    std::string kept;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        if (!isWordSeparator(decodeUtf8(text, pos)))
            kept.append(text.substr(start, pos - start));
    }
    return kept;
}

bool mayBeAddress(std::string_view raw) {
    for (std::string_view mark : {"://", "www.", "mailto:", "@"})
        if (raw.find(mark) != std::string_view::npos)
            return true;
    return false;
}

void checkTranscription(const std::string& t, bool validInput) {
    require(t.size() >= 2 && t.front() == '/' && t.back() == '/');
    if (validInput)
        require(!firstInvalidUtf8(t));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool valid = !firstInvalidUtf8(text);

    auto tokens = annotateText(text);
    std::string joined;
    for (const auto& token : tokens) {
        require(!token.raw.empty());
        require(isCleanAlphabet(token.clean));
        // A number or an amount is read though it has no letter: alone, or
        // by its neighbours ("4/1" a date), which say what a reader says.
        require(!token.phonetic || !token.clean.empty() || token.said || spokenForm(token.raw));
        require(token.phonetic || token.clean.empty() || mayBeAddress(token.raw));
        if (token.phonetic)
            checkTranscription(*token.phonetic, true);
        if (valid)
            require(!firstInvalidUtf8(token.raw));
        joined += token.raw;
    }
    require(joined == withoutSeparators(text));

    checkTranscription(transcribeWord(text), valid);
    checkTranscription(transcribeByRules(text), valid);
    setTranscriptionOptions({UnknownWords::Rules, true});
    checkTranscription(transcribeWord(text), valid);
    setTranscriptionOptions({UnknownWords::Model, false});
    checkTranscription(transcribeWord(text), valid);
    // British, from whatever American reading and spelling.
    checkTranscription(transcribeWordIn(text, Accent::British), valid);
    const std::string british = britishIpa(text, text);
    if (valid)
        require(!firstInvalidUtf8(british));
    setTranscriptionOptions({UnknownWords::Model, true, Accent::British});
    if (text.size() <= 512)
        for (const auto& token : annotateText(text))
            if (token.phonetic)
                checkTranscription(*token.phonetic, valid);
    setTranscriptionOptions({});
    if (auto found = lookupLexicon(text))
        checkTranscription(*found, true);
    return 0;
}
