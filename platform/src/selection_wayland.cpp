#include "backends.h"

#include "wayland-ext-data-control-v1-client-protocol.h"
#include "wayland-wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sivra::platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The whole capture, as on X11: a source that does not write its text in
// this time gives none.
constexpr auto kSelectionTimeout = 2s;
// What a lookup can take, and a little more so it can cut at a space.
constexpr std::size_t kMaxSelectionBytes = 1024 * 1024 + 4096;

int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::int64_t>(0, left.count()));
}

// Reads and dispatches the display's events until the deadline; false when
// it passed or the connection broke. libwayland itself would wait forever
// on a compositor that stopped answering.
bool dispatchOnce(wl_display* display, Clock::time_point deadline) {
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd out{wl_display_get_fd(display), POLLOUT, 0};
        if (poll(&out, 1, remainingMs(deadline)) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
    }
    pollfd in{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&in, 1, remainingMs(deadline)) <= 0) {
        wl_display_cancel_read(display);
        return false;
    }
    if (wl_display_read_events(display) < 0)
        return false;
    return wl_display_dispatch_pending(display) >= 0;
}

// wl_display_roundtrip with a deadline.
bool roundtrip(wl_display* display, Clock::time_point deadline) {
    bool done = false;
    static const wl_callback_listener listener{
        [](void* data, wl_callback* callback, std::uint32_t) {
            *static_cast<bool*>(data) = true;
            wl_callback_destroy(callback);
        }};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &done);
    while (!done)
        if (!dispatchOnce(display, deadline)) {
            // The callback is left to the connection, which is closed next.
            return false;
        }
    return true;
}

struct Globals {
    std::uint32_t seat = 0;
    std::uint32_t ext = 0;
    std::uint32_t wlr = 0;
    std::uint32_t wlrVersion = 0;
};

const wl_registry_listener kRegistryListener{
    [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
        auto* globals = static_cast<Globals*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == 0)
            globals->seat = name;
        else if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0)
            globals->ext = name;
        else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
            globals->wlr = name;
            globals->wlrVersion = version;
        }
    },
    [](void*, wl_registry*, std::uint32_t) {}};

// The two protocols are the same messages under two names.
struct Ext {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    static std::uint32_t name(const Globals& globals) { return globals.ext; }
    static const wl_interface* managerInterface() { return &ext_data_control_manager_v1_interface; }
    static Device* device(Manager* m, wl_seat* seat) {
        return ext_data_control_manager_v1_get_data_device(m, seat);
    }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
    static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
    static void receive(Offer* o, const char* mime, int fd) {
        ext_data_control_offer_v1_receive(o, mime, fd);
    }
    template <typename Listener> static void listen(Device* d, const Listener* l, void* data) {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    template <typename Listener> static void listen(Offer* o, const Listener* l, void* data) {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
};

struct Wlr {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    static std::uint32_t name(const Globals& globals) { return globals.wlr; }
    static const wl_interface* managerInterface() {
        return &zwlr_data_control_manager_v1_interface;
    }
    static Device* device(Manager* m, wl_seat* seat) {
        return zwlr_data_control_manager_v1_get_data_device(m, seat);
    }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
    static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void receive(Offer* o, const char* mime, int fd) {
        zwlr_data_control_offer_v1_receive(o, mime, fd);
    }
    template <typename Listener> static void listen(Device* d, const Listener* l, void* data) {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    template <typename Listener> static void listen(Offer* o, const Listener* l, void* data) {
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
};

// The text types a selection may be offered in, the best first.
const char* const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING",
                                  "TEXT"};

// The offers the device announces, with their types, and which of them are
// the selections now.
template <typename P> struct Offers {
    std::map<typename P::Offer*, std::vector<std::string>> types;
    typename P::Offer* clipboard = nullptr;
    typename P::Offer* primary = nullptr;
    bool primaryTold = false; // even "none": the compositor keeps one

    bool marked(typename P::Offer* offer) const {
        const auto found = types.find(offer);
        if (found == types.end())
            return false;
        for (const char* mark : {kPasswordManagerHint, kPasswordManagerHintMime})
            if (std::find(found->second.begin(), found->second.end(), mark) != found->second.end())
                return true;
        return false;
    }

    const char* textType(typename P::Offer* offer) const {
        const auto found = types.find(offer);
        if (found == types.end())
            return nullptr;
        for (const char* type : kTextTypes)
            if (std::find(found->second.begin(), found->second.end(), type) != found->second.end())
                return type;
        return nullptr;
    }

    static inline const typename P::OfferListener offerListener{
        [](void* data, typename P::Offer* offer, const char* type) {
            static_cast<Offers*>(data)->types[offer].emplace_back(type);
        }};
    static inline const typename P::DeviceListener deviceListener{
        [](void* data, typename P::Device*, typename P::Offer* offer) {
            auto* offers = static_cast<Offers*>(data);
            offers->types[offer];
            P::listen(offer, &offerListener, data);
        },
        [](void* data, typename P::Device*, typename P::Offer* offer) {
            static_cast<Offers*>(data)->clipboard = offer;
        },
        [](void*, typename P::Device*) {},
        [](void* data, typename P::Device*, typename P::Offer* offer) {
            static_cast<Offers*>(data)->primary = offer;
            static_cast<Offers*>(data)->primaryTold = true;
        }};
};

// What the selection's owner writes into the pipe, until it closes it,
// the deadline passes or there is more than a lookup can take.
std::string readPipe(int fd, Clock::time_point deadline) {
    std::string bytes;
    char buffer[16384];
    for (;;) {
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, remainingMs(deadline)) <= 0)
            break;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, std::size_t(got));
        if (bytes.size() >= kMaxSelectionBytes) {
            bytes.resize(kMaxSelectionBytes);
            break;
        }
    }
    return bytes;
}

// What a device on the seat tells: the text asked for (none when `mode` is
// empty, as for the probe), and whether the compositor tells the primary
// selection at all.
struct Told {
    QString text;
    bool fromClipboardFallback = false;
    bool primary = false;
    bool answered = false;
};

template <typename P>
Told readWith(wl_display* display, wl_registry* registry, const Globals& globals,
              std::uint32_t version, std::optional<CaptureMode> mode, Clock::time_point deadline) {
    auto* manager = static_cast<typename P::Manager*>(
        wl_registry_bind(registry, P::name(globals), P::managerInterface(), version));
    auto* seat =
        static_cast<wl_seat*>(wl_registry_bind(registry, globals.seat, &wl_seat_interface, 1));
    typename P::Device* device = P::device(manager, seat);
    Offers<P> offers;
    P::listen(device, &Offers<P>::deviceListener, &offers);
    Told told;
    // The device tells the current selections as soon as it is made.
    if (roundtrip(display, deadline)) {
        told.answered = true;
        told.primary = offers.primaryTold;
    }
    if (told.answered && mode) {
        typename P::Offer* chosen = mode == CaptureMode::Copy || !offers.textType(offers.primary)
                                        ? offers.clipboard
                                        : offers.primary;
        told.fromClipboardFallback = mode == CaptureMode::Selection && chosen == offers.clipboard;
        // What a password manager marked secret is not taken.
        const char* type = offers.marked(chosen) ? nullptr : offers.textType(chosen);
        int ends[2];
        if (type && pipe2(ends, O_CLOEXEC) == 0) {
            P::receive(chosen, type, ends[1]);
            wl_display_flush(display);
            close(ends[1]);
            const std::string bytes = readPipe(ends[0], deadline);
            close(ends[0]);
            const bool latin1 = std::strcmp(type, "STRING") == 0;
            told.text = latin1 ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))
                               : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
    }
    for (auto& [offer, types] : offers.types)
        P::destroy(offer);
    P::destroy(device);
    P::destroy(manager);
    wl_seat_destroy(seat);
    return told;
}

// Connects, finds the globals and asks a device, within the deadline; none
// when there is no compositor, an unanswered `told` when it is silent.
std::optional<Told> askCompositor(std::optional<CaptureMode> mode, Clock::time_point deadline,
                                  bool& offered) {
    offered = false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    wl_registry* registry = wl_display_get_registry(display);
    Globals globals;
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    Told told;
    if (roundtrip(display, deadline)) {
        told.answered = true;
        if (globals.seat != 0 && globals.ext != 0) {
            offered = true;
            told = readWith<Ext>(display, registry, globals, 1, mode, deadline);
        } else if (globals.seat != 0 && globals.wlr != 0 && globals.wlrVersion >= 2) {
            offered = true;
            told = readWith<Wlr>(display, registry, globals, 2, mode, deadline);
        }
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return told;
}

// Its own connection per capture, on the capture's thread: the protocol
// gives the selections to a client that has no focus, which is what a tray
// program waiting for a hotkey is.
class WaylandSelectionSource final : public SelectionSource {
public:
    explicit WaylandSelectionSource(CaptureMode mode) : m_mode(mode) {}

    CapturedText capture() override {
        bool offered = false;
        const auto told = askCompositor(m_mode, Clock::now() + kSelectionTimeout, offered);
        if (!told)
            return {};
        return {told->text, told->fromClipboardFallback};
    }

private:
    CaptureMode m_mode;
};

} // namespace

std::unique_ptr<SelectionSource> createWaylandSelectionSource(CaptureMode mode) {
    return std::make_unique<WaylandSelectionSource>(mode);
}

WaylandDataControl probeWaylandDataControl(int limitMs) {
    bool offered = false;
    const auto told =
        askCompositor(std::nullopt, Clock::now() + std::chrono::milliseconds(limitMs), offered);
    if (!told)
        return WaylandDataControl::NoCompositor;
    if (!told->answered)
        return WaylandDataControl::NoAnswer;
    if (!offered)
        return WaylandDataControl::None;
    return told->primary ? WaylandDataControl::Primary : WaylandDataControl::ClipboardOnly;
}

} // namespace sivra::platform
