#include "voices.h"

#include <libspeechd.h>

#include <cmath>
#include <cstdlib>

namespace sivra::speak {

struct SpeechDispatcher::Connection {
    SPDConnection* spd = nullptr;
};

SpeechDispatcher::~SpeechDispatcher() {
    disconnect();
}

bool SpeechDispatcher::connect() {
    if (m_connection)
        return true;
    char* error = nullptr;
    // The server is started when none runs, as every client of it does.
    SPDConnection* spd = spd_open2("sivra", "speak", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    std::free(error);
    if (!spd)
        return false;
    m_connection = new Connection{spd};
    return true;
}

void SpeechDispatcher::disconnect() {
    if (!m_connection)
        return;
    spd_close(m_connection->spd);
    delete m_connection;
    m_connection = nullptr;
}

std::optional<FailureReason> SpeechDispatcher::speak(double rate, const std::string& text,
                                                     const Started& started) {
    // A server that went away since the last utterance is connected to
    // once more before giving up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connect())
            return FailureReason::NoService;
        SPDConnection* spd = m_connection->spd;
        // Its rate runs from -100 to 100 on a geometric scale, half to
        // twice the normal speed.
        const int spdRate = int(std::lround(100 * std::log2(rate)));
        spd_cancel(spd);
        if (spd_set_language(spd, "en-US") == 0 && spd_set_voice_rate(spd, spdRate) == 0 &&
            spd_say(spd, SPD_TEXT, text.c_str()) >= 0) {
            started();
            return std::nullopt;
        }
        disconnect();
    }
    return FailureReason::NoService;
}

void SpeechDispatcher::stop() {
    if (m_connection)
        spd_cancel(m_connection->spd);
}

} // namespace sivra::speak
