#include "sivra/platform/session_bus.h"

#include "sivra/base/log.h"

#include <cstdlib>

namespace sivra::platform {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A D-Bus address value with its %XX escapes decoded; a broken escape is
// kept as it stands.
std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both digits must lie inside the value: "%2Ftmp" gives "/tmp" (2 * 16 + 15 = 47), while a
        // trailing "%2" is copied unchanged.
        if (value[i] == '%' && i + 2 < value.size()) {
            const int high = hexValue(value[i + 1]);
            const int low = hexValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

} // namespace

// "unix:path=/run/user/1000/bus,guid=ab;tcp:host=x" yields just "/run/user/1000/bus": other
// transports and keys are skipped.
std::vector<std::string> sessionBusSockets(std::string_view addressList) {
    std::vector<std::string> sockets;
    while (!addressList.empty()) {
        const std::size_t end = addressList.find(';');
        std::string_view address = addressList.substr(0, end);
        addressList =
            end == std::string_view::npos ? std::string_view() : addressList.substr(end + 1);
        if (address.substr(0, 5) != "unix:")
            continue;
        address.remove_prefix(5);
        while (!address.empty()) {
            const std::size_t comma = address.find(',');
            const std::string_view pair = address.substr(0, comma);
            // Moves on before the checks below, so that their `continue` cannot loop on the same
            // pair.
            address =
                comma == std::string_view::npos ? std::string_view() : address.substr(comma + 1);
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                continue;
            const std::string_view key = pair.substr(0, equals);
            // Unescaped after the splitting, so an encoded comma (%2C) stays part of the value.
            const std::string value = unescaped(pair.substr(equals + 1));
            if (key == "path" && !value.empty())
                sockets.push_back(value);
            else if (key == "abstract" && !value.empty())
                sockets.push_back(std::string(1, '\0') + value);
        }
    }
    return sockets;
}

SessionBusState avoidSilentSessionBus(int limitMs) {
    const SessionBusState state = probeSessionBus(limitMs);
    if (state == SessionBusState::Silent) {
        // An address no transport takes fails at once, and, unlike an unset
        // one, starts no bus of its own.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        base::logLine(
            QStringLiteral("[SIVRA] 会话总线没有响应：本次运行不使用桌面总线（托盘菜单服务、"
                           "密钥环、桌面门户）"));
    }
    return state;
}

} // namespace sivra::platform
