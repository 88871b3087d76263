#include "arpabet.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* phones;
    const char* ipa;
};

class ArpabetToIpa : public testing::TestWithParam<Case> {};

TEST_P(ArpabetToIpa, ConvertsAndPlacesStress) {
    std::string ipa, error;
    ASSERT_TRUE(sivra::engine::arpabetToIpa(GetParam().phones, ipa, error)) << error;
    EXPECT_EQ(ipa, GetParam().ipa);
}

INSTANTIATE_TEST_SUITE_P(Onsets, ArpabetToIpa,
                         testing::Values(
                             // The whole run is a permitted onset.
                             Case{"AH0 K Y UW1 M Y AH0 L EY2 T", "əˈkjuːmjəˌleɪt"},
                             // Only the last part of the run ("s t r") may begin the syllable.
                             Case{"EH1 K S T R AH0", "ˈekstrə"},
                             // The first vowel's mark goes before all initial consonants.
                             Case{"S T R IH1 NG", "ˈstrɪŋ"},
                             // ŋ never begins a syllable: the mark stands right before the vowel.
                             Case{"S IH1 NG ER2", "ˈsɪŋˌɜːr"},
                             // The r of ER belongs to the vowel, never to the next onset.
                             Case{"G ER0 AA1 ZH", "ɡərˈɑːʒ"},
                             // Clusters are phone sequences: T + SH is not the affricate CH.
                             Case{"AH0 T SH IY1", "ətˈʃiː"},
                             // AH and ER change with stress, other vowels keep their form.
                             Case{"B AH1 T ER0", "ˈbʌtər"}, Case{"B ER1 D", "ˈbɜːrd"},
                             Case{"HH AE1 P IY0", "ˈhæpiː"},
                             // No vowel, no mark.
                             Case{"HH M", "hm"}));

TEST(ArpabetToIpaErrors, UnknownPhonesAreReported) {
    for (const char* bad : {"XX1", "K AA", "B1", "AH3"}) {
        std::string ipa, error;
        EXPECT_FALSE(sivra::engine::arpabetToIpa(bad, ipa, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

} // namespace
