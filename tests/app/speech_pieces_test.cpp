// The pieces sivra-speak synthesises one after another: sentences, long
// sentences at their commas, and runs with no punctuation at word ends, so
// no piece is longer than about a breath and no text waits whole.

#include "sentences.h"

#include <gtest/gtest.h>

#include <string>

using sivra::speak::speechPieces;

namespace {

TEST(SpeechPieces, SentencesAndClauses) {
    EXPECT_EQ(speechPieces("Hello there. How are you?\nFine"),
              (std::vector<std::string>{"Hello there.", "How are you?", "Fine"}));
    EXPECT_EQ(speechPieces("It is 3.5 km away."), (std::vector<std::string>{"It is 3.5 km away."}));
    EXPECT_TRUE(speechPieces(" \n\t ").empty());
}

// A word list, a title or text from an image has no punctuation: it is cut
// at word ends; one endless "word" is cut between characters, never inside
// one.
TEST(SpeechPieces, RunsWithoutPunctuationAreCutIntoBreaths) {
    std::string words;
    for (int i = 0; words.size() < 20000; ++i)
        words += "vocabulary" + std::to_string(i) + ' ';
    std::string joined;
    for (const std::string& piece : speechPieces(words)) {
        EXPECT_LE(piece.size(), 200u);
        EXPECT_NE(piece.front(), ' ');
        EXPECT_NE(piece.back(), ' ');
        joined += piece + ' ';
    }
    EXPECT_EQ(joined, words) << "every word once, in order, none cut";

    std::string endless;
    for (int i = 0; i < 300; ++i)
        endless += "é"; // two bytes each
    const auto pieces = speechPieces(endless);
    ASSERT_GE(pieces.size(), 2u);
    std::string rejoined;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), 200u);
        EXPECT_EQ(piece.size() % 2, 0u) << "cut inside a character";
        rejoined += piece;
    }
    EXPECT_EQ(rejoined, endless);
}

} // namespace
