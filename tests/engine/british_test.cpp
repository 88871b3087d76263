// British readings made from the American ones, a table per lexical set
// with the words each rule must leave alone; then the accent as the
// engine applies it to whole texts.

#include "sivra/engine/accent.h"
#include "sivra/engine/annotate.h"
#include "sivra/engine/transcription.h"

#include "scoped_options.h"

#include <gtest/gtest.h>

namespace {

using namespace sivra::engine;

struct Case {
    const char* word;
    const char* british;
};

void expectBritish(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(transcribeWordIn(c.word, Accent::British), c.british) << c.word;
}

TEST(British, NonRhoticWithTheCentringDiphthongs) {
    expectBritish({
        {"water", "/ˈwɔːtə/"},
        {"bird", "/ˈbɜːd/"},
        {"car", "/ˈkɑː/"},
        {"more", "/ˈmɔː/"},
        {"here", "/ˈhɪə/"},
        {"care", "/ˈkeə/"},
        {"tour", "/ˈtʊə/"},
        {"fire", "/ˈfaɪə/"},
        // An r between vowels stays; the vowel before it is told by spelling.
        {"story", "/ˈstɔːri/"},
        {"serious", "/ˈsɪəriəs/"},
        {"vary", "/ˈveəri/"},
        {"very", "/ˈveri/"},
        {"spirit", "/ˈspɪrət/"},
        {"hurry", "/ˈhʌri/"},
        {"furry", "/ˈfɜːri/"},
        {"sorry", "/ˈsɒri/"},
        {"orange", "/ˈɒrəndʒ/"},
    });
}

TEST(British, GoatLotClothAndThought) {
    expectBritish({
        {"go", "/ˈɡəʊ/"},
        {"home", "/ˈhəʊm/"},
        {"hot", "/ˈhɒt/"},
        {"watch", "/ˈwɒtʃ/"},
        {"quality", "/ˈkwɒləti/"},
        {"off", "/ˈɒf/"},
        {"long", "/ˈlɒŋ/"},
        {"cost", "/ˈkɒst/"},
        {"want", "/ˈwɒnt/"},
        {"wallet", "/ˈwɒlət/"},
        // PALM and THOUGHT keep their vowels.
        {"father", "/ˈfɑːðə/"},
        {"spa", "/ˈspɑː/"},
        {"caught", "/ˈkɔːt/"},
        {"law", "/ˈlɔː/"},
        {"walk", "/ˈwɔːk/"},
        {"wall", "/ˈwɔːl/"},
    });
}

TEST(British, BathOnlyForItsWords) {
    expectBritish({
        {"dance", "/ˈdɑːns/"},
        {"dancing", "/ˈdɑːnsɪŋ/"},
        {"after", "/ˈɑːftə/"},
        {"afternoon", "/ˌɑːftəˈnuːn/"},
        {"plant", "/ˈplɑːnt/"},
        {"example", "/ɪɡˈzɑːmpəl/"},
        {"sunglasses", "/ˈsʌnˌɡlɑːsɪz/"},
        // The words a rule on the consonant would take too.
        {"mass", "/ˈmæs/"},
        {"cat", "/ˈkæt/"},
        {"gas", "/ˈɡæs/"},
        {"classic", "/ˈklæsɪk/"},
        {"balance", "/ˈbæləns/"},
        {"graphic", "/ˈɡræfɪk/"},
    });
}

TEST(British, YodWhereBritishKeepsIt) {
    expectBritish({
        {"new", "/ˈnjuː/"},
        {"tune", "/ˈtjuːn/"},
        {"duty", "/ˈdjuːti/"},
        {"student", "/ˈstjuːdənt/"},
        {"assume", "/əˈsjuːm/"},
        {"during", "/ˈdjʊərɪŋ/"},
        // Not after other consonants, nor for oo and o.
        {"noon", "/ˈnuːn/"},
        {"do", "/ˈduː/"},
        {"rule", "/ˈruːl/"},
        {"soon", "/ˈsuːn/"},
    });
}

TEST(British, EndingsAndWordsOfTheirOwn) {
    expectBritish({
        {"secretary", "/ˈsekrətəri/"},
        {"ceremony", "/ˈserəməni/"},
        {"fertile", "/ˈfɜːtaɪl/"},
        {"missile", "/ˈmɪsaɪl/"},
        {"schedule", "/ˈʃedjuːl/"},
        {"tomato", "/təˈmɑːtəʊ/"},
        {"laboratory", "/ləˈbɒrətri/"},
        {"either", "/ˈaɪðə/"},
        {"clerk", "/klɑːk/"},
        {"happy", "/ˈhæpi/"},
        // British spellings read as their American counterparts are.
        {"colour", "/ˈkʌlə/"},
    });
}

TEST(British, TheAccentInForceReadsEveryToken) {
    ScopedTranscriptionOptions british({UnknownWords::Model, true, Accent::British});
    const auto words = annotateText("Go home, 25 dancers!");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].phonetic, "/ˈɡəʊ/");
    EXPECT_EQ(words[1].phonetic, "/ˈhəʊm/");
    // A number's words are British too.
    EXPECT_EQ(words[2].phonetic, "/ˈtwentiˈfaɪv/");
    EXPECT_EQ(words[3].phonetic, "/ˈdɑːnsəz/");
    // A text of words no rule changes reads as in American.
    EXPECT_EQ(britishIpa("/ðə ˈkæt/", "the cat"), "/ðə ˈkæt/");
}

TEST(British, AccentIdsAreUsAndUkOnly) {
    Accent accent = Accent::American;
    EXPECT_TRUE(accentFromId("uk", accent));
    EXPECT_EQ(accent, Accent::British);
    EXPECT_EQ(accentId(accent), "uk");
    EXPECT_FALSE(accentFromId("gb", accent));
    EXPECT_FALSE(accentFromId("", accent));
    EXPECT_EQ(accent, Accent::British) << "a refused id changes nothing";
}

} // namespace
