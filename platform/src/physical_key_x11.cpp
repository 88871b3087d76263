/*
 * Finds the Key for an X11 key code by trying x11KeyCode on each Key in turn.
 */
#include "sivra/platform/physical_key.h"

#include "key_codes_x11.h"

namespace sivra::platform {

std::optional<Key> physicalKeyOf(quint32 nativeScanCode, quint32) {
    // Zero is what x11KeyCode returns for a key without a code, so it must not take part in the
    // comparison.
    if (nativeScanCode == 0 || nativeScanCode > 255)
        return std::nullopt;
    for (int k = 0; k <= int(Key::MediaTrackPrevious); ++k) {
        if (x11KeyCode(Key(k)) == nativeScanCode)
            return Key(k);
    }
    return std::nullopt;
}

} // namespace sivra::platform
