// The single-instance guard's message decoder reads bytes another process
// sent: any bytes decode, and a well-formed message encodes and decodes to
// itself.

#include "sivra/platform/single_instance.h"

#include <cstdint>
#include <cstdlib>

using sivra::platform::SingleInstanceGuard;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SingleInstanceGuard::Message message = SingleInstanceGuard::decode(bytes);
    // A well-formed message (one that holds the separator) survives being
    // sent again; without one the whole text is taken as the folder, and
    // may end in a zero byte that the separator would swallow.
    if (bytes.contains(QByteArray("\0\0", 2))) {
        const SingleInstanceGuard::Message again =
            SingleInstanceGuard::decode(SingleInstanceGuard::encode(message));
        if (again.workingDirectory != message.workingDirectory ||
            again.arguments != message.arguments)
            std::abort();
    }
    (void)SingleInstanceGuard::framedLength(bytes);
    return 0;
}
