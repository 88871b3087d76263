#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sivra::platform {

// What the desktop's session bus did when greeted.
enum class SessionBusState {
    Answering, // it took the greeting and answered (or refused it at once)
    Silent,    // it took the connection and said nothing within the limit
    Absent,    // no address, or nothing listens there
};

// The socket addresses a D-Bus address list names, in its order: the
// unix transport's `path` and `abstract` keys, percent escapes decoded
// (an abstract name starts with a NUL byte). Other transports are skipped.
std::vector<std::string> sessionBusSockets(std::string_view addressList);

// Greets the bus at DBUS_SESSION_BUS_ADDRESS (authentication, then the
// bus's Hello call) over a plain socket with one overall limit. Qt and
// libdbus wait for that answer without any limit, on the thread that first
// touches the bus (accessibility does, on the first label drawn).
SessionBusState probeSessionBus(int limitMs);

// When the session bus is silent, points this process at no bus at all,
// so nothing waits on it (accessibility, the tray's menu service, portals
// and the keyring then fail at once and SIVRA runs without them), and says
// so once on standard error. Returns what the probe found.
SessionBusState avoidSilentSessionBus(int limitMs);

// How long the probe may take: well under the time a window may take to
// appear, well over a healthy bus's answer on a loaded machine.
inline constexpr int kSessionBusLimitMs = 500;

} // namespace sivra::platform
