#include "sivra/platform/file_pages.h"

namespace sivra::platform {

// macOS compresses and evicts idle pages itself.
std::size_t releaseFilePages() {
    return 0;
}

} // namespace sivra::platform
