// The session bus greeted over a plain Unix socket, every step bounded by
// one deadline: connect, the EXTERNAL authentication, then the bus's Hello.

#include "sivra/platform/session_bus.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sivra::platform {
namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, millisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

enum class Read { Some, Closed, TimedOut };

// Sent whole (Some), or why not: the bus closed the connection (a bus that
// refuses may close it before the greeting is even sent), or the time ran
// out with the bytes still waiting.
Read sendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return Read::TimedOut;
        } else {
            return Read::Closed;
        }
    }
    return Read::Some;
}

// Some bytes, or why none came.
Read readSome(int fd, std::string& into, Clock::time_point deadline) {
    for (;;) {
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, std::size_t(n));
            return Read::Some;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return Read::Closed;
        if (!waitFor(fd, POLLIN, deadline))
            return Read::TimedOut;
    }
}

void appendU32(std::string& out, std::uint32_t value) {
    // Little-endian, as the message's first byte says.
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void padTo(std::string& out, std::size_t alignment) {
    while (out.size() % alignment != 0)
        out += '\0';
}

// The bus's Hello: a method call with no body and four header fields.
std::string helloMessage() {
    std::string message = {'l', 1, 0, 1};
    appendU32(message, 0); // body length
    appendU32(message, 1); // serial
    std::string fields;
    const auto field = [&fields](char code, char signature, const std::string& value) {
        // Offsets count from the message's start; the fields start at 16.
        while ((16 + fields.size()) % 8 != 0)
            fields += '\0';
        fields += code;
        fields += char(1);
        fields += signature;
        fields += '\0';
        while ((16 + fields.size()) % 4 != 0)
            fields += '\0';
        std::string length;
        appendU32(length, std::uint32_t(value.size()));
        fields += length + value + '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    field(6, 's', "org.freedesktop.DBus");
    appendU32(message, std::uint32_t(fields.size()));
    message += fields;
    padTo(message, 8);
    return message;
}

std::string hexOf(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += kHex[c >> 4];
        hex += kHex[c & 0xF];
    }
    return hex;
}

bool connectTo(int fd, const std::string& name, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.data(), name.size());
    // An abstract name is as long as it is; a path ends at its NUL.
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] == '\0' ? 0 : 1));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    if (!waitFor(fd, POLLOUT, deadline))
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

SessionBusState greet(const std::string& name, Clock::time_point deadline) {
    Socket socket;
    if (socket.fd() < 0 || !connectTo(socket.fd(), name, deadline))
        return SessionBusState::Absent;
    const std::string auth =
        std::string(1, '\0') + "AUTH EXTERNAL " + hexOf(std::to_string(::getuid())) + "\r\n";
    if (const Read sent = sendAll(socket.fd(), auth, deadline); sent != Read::Some)
        return sent == Read::Closed ? SessionBusState::Answering : SessionBusState::Silent;
    std::string answer;
    while (answer.find("\r\n") == std::string::npos) {
        const Read read = readSome(socket.fd(), answer, deadline);
        if (read == Read::TimedOut)
            return SessionBusState::Silent;
        if (read == Read::Closed)
            return SessionBusState::Answering; // a refusal comes at once too
    }
    if (answer.rfind("OK ", 0) != 0)
        return SessionBusState::Answering;
    if (const Read sent = sendAll(socket.fd(), "BEGIN\r\n" + helloMessage(), deadline);
        sent != Read::Some)
        return sent == Read::Closed ? SessionBusState::Answering : SessionBusState::Silent;
    std::string reply;
    return readSome(socket.fd(), reply, deadline) == Read::TimedOut ? SessionBusState::Silent
                                                                    : SessionBusState::Answering;
}

} // namespace

SessionBusState probeSessionBus(int limitMs) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return SessionBusState::Absent;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    bool silent = false;
    // The first address that answers is the one libdbus would use.
    for (const std::string& name : sessionBusSockets(address)) {
        switch (greet(name, deadline)) {
        case SessionBusState::Answering:
            return SessionBusState::Answering;
        case SessionBusState::Silent:
            silent = true;
            break;
        case SessionBusState::Absent:
            break;
        }
        if (silent)
            break;
    }
    return silent ? SessionBusState::Silent : SessionBusState::Absent;
}

} // namespace sivra::platform
