/*
 * Asks getpeereid for the user at the other end of a socket, drops the group, and writes uid only
 * on success.
 */
#include "sivra/platform/single_instance.h"

#include <unistd.h>

namespace sivra::platform {

bool peerUserId(qintptr socketDescriptor, unsigned& uid) {
    uid_t user = 0;
    gid_t group = 0;
    if (socketDescriptor < 0 || ::getpeereid(int(socketDescriptor), &user, &group) != 0)
        return false;
    uid = user;
    return true;
}

} // namespace sivra::platform
