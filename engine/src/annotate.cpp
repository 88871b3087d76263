#include "sivra/engine/annotate.h"

#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"

namespace sivra::engine {

std::optional<std::string_view> TokenSplitter::next() noexcept {
    std::size_t start = m_pos;
    bool cjkRun = false;
    while (m_pos < m_text.size()) {
        std::size_t here = m_pos;
        char32_t c = decodeUtf8(m_text, m_pos);
        if (isWordSeparator(c)) {
            if (here > start)
                return m_text.substr(start, here - start);
            start = m_pos;
            continue;
        }
        bool cjk = isCjk(c);
        if (here == start) {
            cjkRun = cjk;
        } else if (cjk != cjkRun) {
            m_pos = here;
            return m_text.substr(start, here - start);
        }
    }
    if (m_pos > start)
        return m_text.substr(start, m_pos - start);
    return std::nullopt;
}

WordToken annotatePiece(std::string_view raw) {
    WordToken token{std::string(raw), {}, std::nullopt};
    appendLowerKept(raw, KeptChars::KeyAlphabet, token.clean);
    if (!token.clean.empty())
        token.phonetic = transcribeCleanWord(token.clean);
    return token;
}

std::vector<WordToken> annotateText(std::string_view text) {
    std::vector<WordToken> tokens;
    TokenSplitter splitter(text);
    while (auto piece = splitter.next())
        tokens.push_back(annotatePiece(*piece));
    return tokens;
}

} // namespace sivra::engine
