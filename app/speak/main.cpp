// sivra-speak: the tray app's speaking helper. It reads requests on standard
// input and answers on standard output (see speech_protocol.h), speaking
// with a flite voice through the desktop's sound server or through
// speech-dispatcher. It lives in a process of its own so that a speech
// server that hangs or a library that crashes takes only this process down:
// the tray app kills and restarts it and never waits for it. It ends when
// its standard input closes, so it never outlives the tray app.
//
// sivra-speak --wav FILE VOICE RATE <TEXT writes the speech to a WAVE file
// instead (for measuring the voices).

#include "voices.h"

#include "sivra/services/speech_protocol.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace sivra;
namespace speech = services::speech;

void writeAll(const std::string& line) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::_Exit(0); // the tray app is gone
        done += std::size_t(n);
    }
}

void reply(const char* what, std::uint64_t id, std::optional<speech::FailureReason> reason = {}) {
    std::string line = std::string(what) + '\t' + std::to_string(id);
    if (reason)
        line += '\t' + std::string(speech::reasonName(*reason));
    writeAll(line + '\n');
}

struct Request {
    speech::SpeakRequest speak;
    bool stop = false;
    std::uint64_t generation = 0;
};

// Requests pass from the reading thread to the speaking one; only the
// newest waits, since each replaces the one before.
class Mailbox {
public:
    void post(Request request) {
        const std::lock_guard lock(m_mutex);
        request.generation = ++m_generation;
        m_pending = std::move(request);
        m_ready.notify_one();
    }
    Request take() {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_pending.has_value(); });
        Request request = std::move(*m_pending);
        m_pending.reset();
        return request;
    }
    bool isCurrent(std::uint64_t generation) const {
        const std::lock_guard lock(m_mutex);
        return generation == m_generation;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::optional<Request> m_pending;
    std::uint64_t m_generation = 0;
};

[[noreturn]] void speakRequests(Mailbox& mailbox) {
    speak::FliteVoices flite;
    speak::SpeechDispatcher dispatcher;
    for (;;) {
        const Request request = mailbox.take();
        if (request.stop) {
            dispatcher.stop();
            continue;
        }
        const speech::SpeakRequest& speak = request.speak;
        const auto cancelled = [&] { return !mailbox.isCurrent(request.generation); };
        const auto started = [&] { reply("started", speak.id); };
        std::optional<speech::FailureReason> failure;
        if (speak.voice == speak::kSpeechDispatcherVoice) {
            failure = dispatcher.speak(speak.rate, speak.text, started);
        } else {
            dispatcher.stop();
            failure = flite.speak(speak.voice, speak.rate, speak.text, started, cancelled);
        }
        if (failure)
            reply("failed", speak.id, failure);
        else if (!cancelled())
            reply("done", speak.id);
    }
}

int writeWave(const char* path, const char* voice, const char* rateText) {
    char* end = nullptr;
    const double rate = std::strtod(rateText, &end);
    if (end == rateText || *end != '\0' ||
        !(rate >= services::speech::kMinRate && rate <= services::speech::kMaxRate)) {
        std::fprintf(stderr, "sivra-speak: the rate must be a number from %.1f to %.1f, not %s\n",
                     services::speech::kMinRate, services::speech::kMaxRate, rateText);
        return 2;
    }
    if (!speak::isFliteVoice(voice)) {
        std::fprintf(stderr, "sivra-speak: no voice %s (rms, slt, kal16, awb)\n", voice);
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
    // The voices' own rate: flite's US voices all speak at 16 kHz.
    auto sink = speak::openWaveFile(path, 16000);
    if (!sink) {
        std::fprintf(stderr, "sivra-speak: cannot write %s\n", path);
        return 1;
    }
    speak::FliteVoices flite;
    const auto failure = flite.speak(
        voice, rate, text, [] {}, [] { return false; }, sink.get());
    if (failure) {
        std::fprintf(stderr, "sivra-speak: %s\n",
                     std::string(speech::reasonName(*failure)).c_str());
        return 1;
    }
    return 0;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // ALSA reports a missing device on standard error; the tray app hears
    // it as a failure instead.
    snd_lib_error_set_handler(quietAlsa);
    if (argc == 5 && std::string(argv[1]) == "--wav")
        return writeWave(argv[2], argv[3], argv[4]);
    static const char usage[] = "usage: sivra-speak (requests on standard input)\n"
                                "       sivra-speak --wav FILE VOICE RATE <TEXT\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 1) {
        std::fputs(usage, stderr);
        return 2;
    }
    Mailbox mailbox;
    std::thread(speakRequests, std::ref(mailbox)).detach();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "stop") {
            mailbox.post({.speak = {}, .stop = true, .generation = 0});
        } else if (auto speak = speech::parseSpeakLine(line)) {
            mailbox.post({.speak = std::move(*speak), .stop = false, .generation = 0});
        } else {
            const auto fields = speech::splitFields(line);
            reply("failed", fields.size() > 1 ? speech::parseId(fields[1]).value_or(0) : 0,
                  speech::FailureReason::BadRequest);
        }
    }
    // Quick exit: the speaking thread may be inside the sound server's
    // library.
    std::_Exit(0);
}
