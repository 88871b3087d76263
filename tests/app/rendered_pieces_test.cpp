// The distinct-piece table behind sivra-ipa: equal pieces share one index,
// different ones never do, and a long text cut into parts gives what
// annotating every piece in turn gives.

#include "rendered_pieces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using sivra::ipa::PieceSet;
using sivra::ipa::RenderedPieces;

TEST(PieceSet, EqualPiecesShareAnIndexAndOthersNever) {
    // Pieces alike in their first seven bytes, their length or both, and
    // pieces with bytes a C string would end at.
    const std::vector<std::string> pieces = {
        "a",
        "ab",
        std::string("a\0", 2),
        std::string("\0", 1),
        "abcdefg",
        "abcdefgh",
        "abcdefgi",
        "abcdefghijklmnop1",
        "abcdefghijklmnop2",
        "abcdefghijklmnop",
        "ABCDEFG",
        "\xe4\xb8\x96\xe7\x95\x8c",
        "\xe4\xb8\x96\xe7\x95\x8c!",
    };
    PieceSet set;
    std::vector<std::uint32_t> first;
    for (const std::string& piece : pieces)
        first.push_back(set.indexOf(piece));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(first[i], i) << "piece " << i << " was taken for an earlier one";
        EXPECT_EQ(set.indexOf(std::string(pieces[i])), first[i]) << "piece " << i;
    }
    EXPECT_EQ(set.pieces().size(), pieces.size());
}

TEST(PieceSet, IndicesSurviveTheTableGrowing) {
    PieceSet set;
    std::vector<std::string> pieces;
    for (int i = 0; i < 20000; ++i)
        pieces.push_back("w" + std::to_string(i * 7919));
    for (std::size_t i = 0; i < pieces.size(); ++i)
        ASSERT_EQ(set.indexOf(pieces[i]), i);
    for (std::size_t i = 0; i < pieces.size(); i += 97)
        EXPECT_EQ(set.indexOf(pieces[i]), i);
}

std::string renderPiece(const sivra::engine::WordToken& token) {
    return token.raw + "|" + token.clean + "|" + token.phonetic.value_or("-") + "\n";
}

// Over 2 MiB of words drawn at random, with long and accented ones, words
// whose reading their neighbours choose, and line breaks, so the text is cut into parts on a
// machine with several cores.
std::string longRandomText() {
    const std::vector<std::string> words = {"the",         "The",
                                            "hello,",      "world.",
                                            "naïve",       "café",
                                            "zorblyfloop", "\"quoted\"",
                                            "a\\b",        "https://example.org/x",
                                            "世界",        "superextraordinarilylongword",
                                            "don’t",       "x1",
                                            "1999",        "live",
                                            "read",        "I",
                                            "to",          "lead",
                                            "yesterday.",  "résumé"};
    std::mt19937 random(7);
    std::string text;
    while (text.size() < (5u << 19)) {
        text += words[random() % words.size()];
        if (random() % 200 == 0)
            text += std::to_string(random() % 5000); // new distinct pieces throughout
        text += random() % 9 == 0 ? "\n" : " ";
    }
    return text;
}

TEST(RenderedPieces, LongTextsRenderEachPieceInTurn) {
    const std::string text = longRandomText();
    const RenderedPieces table(text, [](const sivra::engine::WordToken& token, std::string& out) {
        out += renderPiece(token);
    });
    std::vector<std::string> expected;
    for (const auto& token : sivra::engine::annotateText(text))
        expected.push_back(renderPiece(token));

    std::size_t n = 0;
    table.forEachInOrder([&](std::string_view rendering) {
        ASSERT_LT(n, expected.size());
        ASSERT_EQ(rendering, expected[n]) << "piece " << n;
        ++n;
    });
    EXPECT_EQ(n, expected.size());
    for (std::size_t i = 0; i < expected.size(); i += 4999)
        EXPECT_EQ(table.renderingAt(i), expected[i]) << "piece " << i;
    EXPECT_EQ(table.renderingAt(expected.size() - 1), expected.back());
}

} // namespace
