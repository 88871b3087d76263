#include "output.h"

namespace sivra::ipa {

bool Output::flush() {
    if (!m_buffer.empty() &&
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
    if (std::fflush(m_file) != 0)
        m_failed = true;
    return !m_failed;
}

} // namespace sivra::ipa
