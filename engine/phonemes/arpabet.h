#pragma once

#include <string>
#include <string_view>

namespace sivra::engine {

// Turns one ARPAbet pronunciation ("AH0 K Y UW1 M Y AH0 L EY2 T") into the
// lexicon's IPA ("əˈkjuːmjəˌleɪt"), stress marks placed before the largest
// permitted onset. Returns false and fills `error` on a phone it does not know.
bool arpabetToIpa(std::string_view phones, std::string& ipa, std::string& error);

} // namespace sivra::engine
