#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace sivra::ipa {

// Buffered writer over a stdio stream; remembers whether any write failed so
// the exit status can report it.
class Output {
public:
    explicit Output(std::FILE* file) : m_file(file) { m_buffer.reserve(kFlushAt + 4096); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    void write(std::string_view text) {
        m_buffer += text;
        if (m_buffer.size() >= kFlushAt)
            flush();
    }
    void put(char c) { m_buffer += c; }
    bool flush();

private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    std::FILE* m_file;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace sivra::ipa
