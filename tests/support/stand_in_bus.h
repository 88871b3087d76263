#pragma once

#include <string>

namespace sivra::testing {

// How the stand-in session bus treats a client.
enum class BusManner {
    Silent,   // takes the connection, reads, never writes
    AuthOnly, // accepts the authentication, never answers Hello
    HangsUp,  // closes each connection at once
};

// Listens on `path` and treats every client in `manner` until the process
// ends. Returns false when it cannot listen.
bool serveStandInBus(const std::string& path, BusManner manner);

} // namespace sivra::testing
