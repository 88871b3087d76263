/*
 * Sends buffered text and lists of pieces to a descriptor through one routine, writeFully, which
 * repeats writev until all bytes are out. Failure is sticky: once m_failed is set, flush keeps
 * returning false.
 */
#include "output.h"

#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace sivra::ipa {

// The buffer is emptied even when the write fails, so it does not go on growing behind a broken
// output.
bool Output::flush() {
    const std::string_view buffered = m_buffer;
    if (!buffered.empty() && !writeFully({&buffered, 1}))
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

// Flushes first, so that text buffered earlier comes out before the pieces; after a failure the
// pieces are skipped.
void Output::writeEach(std::span<const std::string_view> pieces) {
    if (!flush())
        return;
    if (!writeFully(pieces))
        m_failed = true;
}

// writev takes at most IOV_MAX pieces and may write fewer bytes than asked
// (a pipe, a signal): the rest is written again from where it stopped.
bool Output::writeFully(std::span<const std::string_view> pieces) {
    std::vector<iovec> batch;
    while (!pieces.empty()) {
        const std::size_t count = std::min<std::size_t>(pieces.size(), IOV_MAX);
        batch.clear();
        // Empty pieces are left out: a call with nothing but empty ones would return 0, which
        // counts as a failure below.
        for (std::string_view piece : pieces.first(count))
            if (!piece.empty())
                batch.push_back({const_cast<char*>(piece.data()), piece.size()});
        pieces = pieces.subspan(count);
        for (std::size_t first = 0; first < batch.size();) {
            const ssize_t written = ::writev(m_fd, batch.data() + first, int(batch.size() - first));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            // Moves past what was written. With pieces of 5 and 3 bytes and 6 written, the first
            // is done and the second keeps 2 bytes, starting at its second.
            for (auto left = std::size_t(written); left > 0;) {
                iovec& head = batch[first];
                const std::size_t taken = std::min(left, head.iov_len);
                head.iov_base = static_cast<char*>(head.iov_base) + taken;
                head.iov_len -= taken;
                left -= taken;
                if (head.iov_len == 0)
                    ++first;
            }
        }
    }
    return true;
}

} // namespace sivra::ipa
