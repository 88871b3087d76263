#include "sivra/engine/json.h"

#include "sivra/engine/lookup.h"

namespace sivra::engine {
namespace {

// Writes no comma, so the caller puts one before each member after the first.
void appendMember(std::string& out, std::string_view name, std::string_view value) {
    appendJsonString(out, name);
    out += ':';
    appendJsonString(out, value);
}

// ,"name":value — only when the value is present.
void appendOptionalMember(std::string& out, std::string_view name,
                          const std::optional<std::string>& value) {
    if (!value)
        return;
    out += ',';
    appendMember(out, name, *value);
}

// {"kind":…,"detail":…,"status":…,"code":…}: detail, status and code only
// when they say something.
void appendFailureMember(std::string& out, std::string_view name,
                         const std::optional<TranslationFailure>& failure) {
    if (!failure)
        return;
    out += ',';
    appendJsonString(out, name);
    out += ":{";
    appendMember(out, "kind", failureKindName(failure->kind));
    if (!failure->detail.empty()) {
        out += ',';
        appendMember(out, "detail", failure->detail);
    }
    if (failure->status != 0)
        out += ",\"status\":" + std::to_string(failure->status);
    if (!failure->code.empty()) {
        out += ',';
        appendMember(out, "code", failure->code);
    }
    out += '}';
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Unsigned, because where char is signed a byte such as 0xC3 would be negative and pass
        // the c < 0x20 test below.
        auto c = static_cast<unsigned char>(ch);
        // C1 controls (U+0080–U+009F, UTF-8 C2 80–C2 9F) are escaped like C0:
        // a terminal would obey U+009B as the start of a control sequence.
        if (c == 0xC2 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            const auto low = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[low >> 4];
            out += kHex[low & 0xF];
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                // Bytes from 0x80 up pass through as they are, so UTF-8 text stays UTF-8.
                out += ch;
            }
        }
    }
    out += '"';
}

void appendJson(std::string& out, const WordToken& token) {
    out += '{';
    appendMember(out, "raw", token.raw);
    out += ',';
    appendMember(out, "clean", token.clean);
    appendOptionalMember(out, "phonetic", token.phonetic);
    appendOptionalMember(out, "said", token.said);
    out += '}';
}

void appendJson(std::string& out, const LookupResult& result) {
    out += '{';
    appendMember(out, "sourceText", result.sourceText);
    out += ',';
    appendMember(out, "englishText", result.englishText);
    appendOptionalMember(out, "translatedFrom", result.translatedFrom);
    out += ",\"words\":[";
    for (std::size_t i = 0; i < result.words.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJson(out, result.words[i]);
    }
    out += ']';
    appendOptionalMember(out, "translation", result.translation);
    if (result.englishFailure || result.translationFailure) {
        out += ",\"failure\":{";
        // Either failure may be absent, so both go to a side string, each with its leading comma.
        // The test above ensures that it is not empty.
        std::string steps;
        appendFailureMember(steps, "english", result.englishFailure);
        appendFailureMember(steps, "translation", result.translationFailure);
        out.append(steps, 1); // without the first comma
        out += '}';
    }
    out += '}';
}

} // namespace sivra::engine
