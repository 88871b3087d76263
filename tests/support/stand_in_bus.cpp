/*
 * Runs a single-threaded poll loop over a Unix socket, with the listening socket and its clients
 * in one list. It returns only when setup fails, so it needs a process or thread to itself.
 */
#include "stand_in_bus.h"

#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sivra::testing {

bool serveStandInBus(const std::string& path, BusManner manner) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which the copy below includes.
    if (server < 0 || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    // A socket file left by an earlier run would make bind fail, hence the unlink first.
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server, 64) != 0)
        return false;
    std::vector<pollfd> watched{{server, POLLIN, 0}};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        // Going backwards, an erase shifts only entries already handled, and a client added at the
        // end waits for the next poll. The listening socket stays at index 0.
        for (std::size_t i = watched.size(); i-- > 0;) {
            if (!(watched[i].revents & (POLLIN | POLLHUP)))
                continue;
            if (watched[i].fd == server) {
                const int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                if (manner == BusManner::HangsUp)
                    ::close(client);
                else
                    watched.push_back({client, POLLIN, 0});
                continue;
            }
            char buffer[1024];
            const ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(watched[i].fd);
                watched.erase(watched.begin() + std::ptrdiff_t(i));
                continue;
            }
            if (manner == BusManner::AuthOnly &&
                std::string(buffer, std::size_t(n)).find("AUTH") != std::string::npos) {
                // The size less one keeps the string's closing zero off the wire.
                static constexpr char kOk[] = "OK 0123456789abcdef0123456789abcdef\r\n";
                (void)!::write(watched[i].fd, kOk, sizeof kOk - 1);
            }
        }
    }
}

} // namespace sivra::testing
