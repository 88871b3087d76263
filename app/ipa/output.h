#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sivra::ipa {

// Buffered writer over a file descriptor; remembers whether any write failed
// so the exit status can report it.
class Output {
public:
    explicit Output(int fd) : m_fd(fd) { m_buffer.reserve(kFlushAt + 4096); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    void write(std::string_view text) {
        m_buffer += text;
        if (m_buffer.size() >= kFlushAt)
            flush();
    }
    void put(char c) { m_buffer += c; }
    // Writes each piece in turn straight from where it lies: tens of
    // megabytes of rendered words need not pass through the buffer.
    void writeEach(std::span<const std::string_view> pieces);
    bool flush();

private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    bool writeFully(std::span<const std::string_view> pieces);

    int m_fd;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace sivra::ipa
