/*
 * Asks the kernel through SO_PEERCRED which user is at the other end of a socket; uid is written
 * only on success.
 */
#include "sivra/platform/single_instance.h"

#include <sys/socket.h>

namespace sivra::platform {

bool peerUserId(qintptr socketDescriptor, unsigned& uid) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0 ||
        ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    uid = credentials.uid;
    return true;
}

} // namespace sivra::platform
