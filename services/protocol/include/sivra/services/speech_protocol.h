#pragma once

// The lines the tray app and its speaking helper (`sivra-speak`) exchange
// over the helper's standard input and output. Plain C++: the helper links
// no Qt. One request or reply per line, fields separated by tabs; the text
// field escapes backslash, tab, line feed and carriage return.
//
//   to the helper:   speak <id> <voice> <rate> <text>
//                    stop
//   from the helper: started <id>          (sound is on its way)
//                    done <id>
//                    failed <id> <reason>  (see SpeechFailureReason)

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::services::speech {

// Slower or faster than this is no help to a listener: the settings keep
// within it and the helper refuses anything else.
inline constexpr double kMinRate = 0.5;
inline constexpr double kMaxRate = 2.0;

inline std::string escapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::string unescapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

inline std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

inline std::optional<std::uint64_t> parseId(std::string_view field) {
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), id);
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return id;
}

// Why the helper could not be heard. The names travel on the wire.
enum class FailureReason { NoService, NoVoice, NoAudio, BadRequest };

inline std::string_view reasonName(FailureReason reason) {
    switch (reason) {
    case FailureReason::NoService:
        return "no-service";
    case FailureReason::NoVoice:
        return "no-voice";
    case FailureReason::NoAudio:
        return "no-audio";
    case FailureReason::BadRequest:
        break;
    }
    return "bad-request";
}

inline FailureReason reasonFromName(std::string_view name) {
    for (const auto reason :
         {FailureReason::NoService, FailureReason::NoVoice, FailureReason::NoAudio})
        if (reasonName(reason) == name)
            return reason;
    return FailureReason::BadRequest;
}

struct SpeakRequest {
    std::uint64_t id = 0;
    std::string voice;
    double rate = 1.0; // of the normal speed
    std::string text;
};

inline std::string speakLine(const SpeakRequest& request) {
    char rate[32];
    const auto end = std::to_chars(rate, rate + sizeof rate, request.rate).ptr;
    return "speak\t" + std::to_string(request.id) + '\t' + escapeField(request.voice) + '\t' +
           std::string(rate, end) + '\t' + escapeField(request.text) + '\n';
}

// Rates outside half and twice the normal speed are no use to a learner and
// are refused, as is anything that does not parse.
inline std::optional<SpeakRequest> parseSpeakLine(std::string_view line) {
    const auto fields = splitFields(line);
    if (fields.size() != 5 || fields[0] != "speak")
        return std::nullopt;
    SpeakRequest request;
    const auto id = parseId(fields[1]);
    const auto rateEnd = fields[3].data() + fields[3].size();
    const auto parsed = std::from_chars(fields[3].data(), rateEnd, request.rate);
    if (!id || parsed.ec != std::errc() || parsed.ptr != rateEnd || !(request.rate >= kMinRate) ||
        !(request.rate <= kMaxRate))
        return std::nullopt;
    request.id = *id;
    request.voice = unescapeField(fields[2]);
    request.text = unescapeField(fields[4]);
    return request;
}

// A reply from the helper, as the tray app reads it.
struct Reply {
    enum class Kind { Started, Done, Failed };
    Kind kind = Kind::Done;
    std::uint64_t id = 0;
    FailureReason reason = FailureReason::BadRequest; // when failed
};

inline std::optional<Reply> parseReply(std::string_view line) {
    const auto fields = splitFields(line);
    if (fields.size() < 2)
        return std::nullopt;
    const auto id = parseId(fields[1]);
    if (!id)
        return std::nullopt;
    if (fields[0] == "started" && fields.size() == 2)
        return Reply{Reply::Kind::Started, *id};
    if (fields[0] == "done" && fields.size() == 2)
        return Reply{Reply::Kind::Done, *id};
    if (fields[0] == "failed" && fields.size() == 3)
        return Reply{Reply::Kind::Failed, *id, reasonFromName(fields[2])};
    return std::nullopt;
}

} // namespace sivra::services::speech
