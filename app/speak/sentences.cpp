#include "sentences.h"

namespace sivra::speak {
namespace {

// Longer than this, a sentence is cut again at its commas: a voice takes
// about a millisecond per character, and the first sound should come within
// a tenth of a second.
constexpr std::size_t kLongPiece = 90;

// A run with no punctuation at all (a word list, a title, text from an
// image) is cut at word ends into pieces of about one breath: a piece is
// synthesised whole before its first sample, so an uncut run of kilobytes
// kept the listener waiting seconds and held its whole wave in memory.
constexpr std::size_t kBreath = 200;
// The first piece is shorter: it alone stands between the request and the
// first sound; the later ones are synthesised as the earlier ones play.
constexpr std::size_t kFirstBreath = 48;

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Where a piece longer than a breath is cut: after the last space within
// it, else (one very long word) at the last character start within it.
std::size_t breathEnd(std::string_view piece, std::size_t breath) {
    const std::size_t space = piece.find_last_of(" \t\r\n", breath - 1);
    if (space != std::string_view::npos && space > 0)
        return space + 1;
    std::size_t end = breath;
    while (end > 0 && (static_cast<unsigned char>(piece[end]) & 0xC0) == 0x80)
        --end; // never inside a UTF-8 sequence
    return end > 0 ? end : breath;
}

void addPiece(std::vector<std::string>& pieces, std::string_view piece) {
    const auto breath = [&] { return pieces.empty() ? kFirstBreath : kBreath; };
    while (piece.size() > breath() && !isBlank(piece)) {
        const std::size_t end = breathEnd(piece, breath());
        addPiece(pieces, piece.substr(0, end));
        piece.remove_prefix(end);
    }
    if (isBlank(piece))
        return;
    const auto first = piece.find_first_not_of(" \t\r\n");
    const auto last = piece.find_last_not_of(" \t\r\n");
    std::string kept(piece.substr(first, last - first + 1));
    for (char& c : kept)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    pieces.push_back(std::move(kept));
}

// Ends after `marks` when a space or the end follows, so "3.5" and "e.g."
// inside a word stay whole.
template <typename Cut> void cutAfter(std::string_view text, std::string_view marks, Cut cut) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lineEnd = text[i] == '\n';
        const bool mark = marks.find(text[i]) != std::string_view::npos &&
                          (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n');
        if (lineEnd || mark) {
            cut(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    cut(text.substr(start));
}

} // namespace

std::vector<std::string> speechPieces(std::string_view text) {
    std::vector<std::string> pieces;
    cutAfter(text, ".!?;:", [&](std::string_view sentence) {
        if (sentence.size() <= kLongPiece) {
            addPiece(pieces, sentence);
            return;
        }
        std::string_view pending;
        cutAfter(sentence, ",", [&](std::string_view clause) {
            // Clauses are joined again up to the limit: a voice reads a
            // sentence better whole, and each cut is a short pause.
            if (!pending.empty() && pending.size() + clause.size() > kLongPiece) {
                addPiece(pieces, pending);
                pending = {};
            }
            pending = pending.empty()
                          ? clause
                          : std::string_view(pending.data(), pending.size() + clause.size());
        });
        addPiece(pieces, pending);
    });
    return pieces;
}

} // namespace sivra::speak
