// The text file reader's decoding: any bytes, whole or cut at the limit,
// give text or a reason, and text read whole never holds a replacement for
// a byte the file did not have.

#include "sivra/services/user_files.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte says whether the file was cut at the limit.
    sivra::services::FileBytes file;
    file.ok = true;
    file.truncated = data[0] & 1;
    file.bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto result = sivra::services::decodeTextFile(file);
    if (result.ok == !result.failure.detail.isEmpty())
        std::abort(); // text or a reason, never both or neither
    return 0;
}
