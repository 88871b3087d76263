#include "input.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace sivra::ipa {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;

} // namespace

InputText::~InputText() {
    if (m_mapping)
        ::munmap(m_mapping, m_mappedBytes);
}

bool InputText::load(int fd) {
    m_owned.clear();
    m_text = {};
    return map(fd) || readAll(fd);
}

// Maps from the start of the file and skips to the descriptor's offset, as
// a mapping starts on a page boundary; the offset is moved to the end as a
// read would have left it.
bool InputText::map(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset < 0 || offset >= info.st_size)
        return false;
    const auto bytes = std::size_t(info.st_size);
    void* mapping = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapping == MAP_FAILED)
        return false;
    m_mapping = mapping;
    m_mappedBytes = bytes;
    m_text = std::string_view(static_cast<const char*>(mapping), bytes).substr(std::size_t(offset));
    ::lseek(fd, 0, SEEK_END);
    return true;
}

bool InputText::readAll(int fd) {
    for (;;) {
        if (m_owned.capacity() == m_owned.size())
            m_owned.reserve(std::max(2 * m_owned.capacity(), m_owned.size() + kReadBlock));
        const std::size_t before = m_owned.size();
        m_owned.resize(std::min(m_owned.capacity(), before + kReadBlock));
        const ssize_t got = ::read(fd, m_owned.data() + before, m_owned.size() - before);
        m_owned.resize(before + std::size_t(std::max<ssize_t>(got, 0)));
        if (got == 0) {
            m_text = m_owned;
            return true;
        }
        if (got < 0 && errno != EINTR)
            return false;
    }
}

} // namespace sivra::ipa
