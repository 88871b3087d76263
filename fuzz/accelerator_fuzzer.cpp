// The accelerator parser reads the stored hotkey, which anyone may have
// edited: any text parses or is refused, and what parses can be shown.

#include "sivra/platform/hotkey.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto key :
         {sivra::platform::CommandKey::IsControl, sivra::platform::CommandKey::IsMeta}) {
        if (sivra::platform::parseAccelerator(text, key))
            (void)sivra::platform::hotkeyDisplay(text, key);
    }
    return 0;
}
