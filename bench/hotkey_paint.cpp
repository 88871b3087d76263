// Hotkey -> words on the screen, as the X server sees it: presses
// Ctrl+Shift+D through XTest and waits for the first Damage on the popup's
// window that follows the popup's "words" event (the event log, watched
// with inotify so its line is seen within microseconds of being written).
// Prints one figure per press, in milliseconds.
//
//   hotkey_paint WINDOW EVENT_LOG PRESSES [SETTLE_MS [close]]
//
// SETTLE_MS (default 1000) passes before each press, so the popup is idle.
// With "close", the popup is first closed as a window manager closes a
// window (WM_DELETE_WINDOW), so each press shows it again.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Xvfb's and most desktops' key codes (evdev + 8).
constexpr xcb_keycode_t kControl = 37;
constexpr xcb_keycode_t kShift = 50;
constexpr xcb_keycode_t kD = 40;

void key(xcb_connection_t* x, xcb_keycode_t code, bool down) {
    xcb_test_fake_input(x, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE,
                        0, 0, 0);
}

void pressHotkey(xcb_connection_t* x) {
    key(x, kControl, true);
    key(x, kShift, true);
    key(x, kD, true);
    key(x, kD, false);
    key(x, kShift, false);
    key(x, kControl, false);
    xcb_flush(x);
}

xcb_atom_t atom(xcb_connection_t* x, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, std::uint16_t(name.size()), name.data()), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
    free(reply);
    return value;
}

void closeWindow(xcb_connection_t* x, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(x, "WM_PROTOCOLS");
    message.data.data32[0] = atom(x, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(x);
}

// Reads what was appended to the log since the last call.
class LogTail {
public:
    explicit LogTail(const char* path) : m_in(path) { m_in.seekg(0, std::ios::end); }
    bool newWords() {
        bool found = false;
        m_in.clear();
        for (std::string line; std::getline(m_in, line);)
            found = found || line.find("\"event\":\"words\"") != std::string::npos;
        m_in.clear();
        return found;
    }

private:
    std::ifstream m_in;
};

// Milliseconds from the press to the first damage after the words, or none
// when nothing came within ten seconds.
std::optional<double> timePress(xcb_connection_t* x, xcb_damage_damage_t damage, int watch,
                                LogTail& log) {
    const auto start = Clock::now();
    pressHotkey(x);
    std::optional<Clock::time_point> wordsAt;
    pollfd fds[2] = {{xcb_get_file_descriptor(x), POLLIN, 0}, {watch, POLLIN, 0}};
    while (Clock::now() - start < std::chrono::seconds(10)) {
        poll(fds, 2, 100);
        if (fds[1].revents & POLLIN) {
            char buffer[4096];
            while (read(watch, buffer, sizeof buffer) > 0) {
            }
            if (!wordsAt && log.newWords())
                wordsAt = Clock::now();
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const auto arrived = Clock::now();
            free(event);
            xcb_damage_subtract(x, damage, XCB_NONE, XCB_NONE);
            xcb_flush(x);
            if (!wordsAt && log.newWords())
                wordsAt = arrived;
            else if (wordsAt && arrived >= *wordsAt)
                return std::chrono::duration<double, std::milli>(arrived - start).count();
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: hotkey_paint WINDOW EVENT_LOG PRESSES [SETTLE_MS]\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const int presses = std::atoi(argv[3]);
    const int settle = argc > 4 ? std::atoi(argv[4]) : 1000;
    const bool close = argc > 5 && std::string(argv[5]) == "close";
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 1;
    xcb_damage_query_version_reply_t* version =
        xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr);
    if (!version) {
        std::fprintf(stderr, "hotkey_paint: no DAMAGE extension\n");
        return 1;
    }
    free(version);
    const xcb_damage_damage_t damage = xcb_generate_id(x);
    xcb_damage_create(x, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    const int watch = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(watch, argv[2], IN_MODIFY);
    LogTail log(argv[2]);
    for (int i = 0; i < presses; ++i) {
        if (close)
            closeWindow(x, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(settle));
        while (xcb_generic_event_t* event = xcb_poll_for_event(x))
            free(event);
        xcb_damage_subtract(x, damage, XCB_NONE, XCB_NONE);
        log.newWords();
        const auto ms = timePress(x, damage, watch, log);
        if (!ms) {
            std::fprintf(stderr, "hotkey_paint: no words painted after press %d\n", i + 1);
            return 1;
        }
        std::printf("%.2f\n", *ms);
        std::fflush(stdout);
    }
    xcb_disconnect(x);
    return 0;
}
