// macOS has no session bus of its own to wait on.

#include "sivra/platform/session_bus.h"

namespace sivra::platform {

SessionBusState probeSessionBus(int) {
    return SessionBusState::Absent;
}

} // namespace sivra::platform
