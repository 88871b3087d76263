#pragma once

#include <string>
#include <string_view>

namespace sivra::ipa {

// The text to annotate: the arguments, or all of a file descriptor. A
// regular file is mapped rather than read, so its pages come straight from
// the page cache, all in one call, with no copy of tens of megabytes.
class InputText {
public:
    explicit InputText(std::string text) : m_owned(std::move(text)), m_text(m_owned) {}
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;
    ~InputText();

    // Reads or maps the rest of `fd`; false if it cannot be read.
    bool load(int fd);
    std::string_view text() const { return m_text; }

private:
    bool map(int fd);
    bool readAll(int fd);

    std::string m_owned;
    std::string_view m_text;
    void* m_mapping = nullptr;
    std::size_t m_mappedBytes = 0;
};

} // namespace sivra::ipa
