#include "backends.h"

#include <QGuiApplication>

namespace sivra::platform {
namespace {

// The native backends need the window system they were built for: on macOS
// it is always there; elsewhere it is X11, reached through Qt's xcb platform.
// Offscreen and native Wayland sessions get the null backends.
bool nativeBackendUsable() {
#if defined(Q_OS_MACOS)
    return true;
#else
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display() && x11->connection();
#endif
}

} // namespace

std::unique_ptr<GlobalShortcut> createGlobalShortcut() {
    if (nativeBackendUsable())
        return createSessionShortcut(createNativeGlobalShortcut());
    return createSessionShortcut(std::make_unique<NullGlobalShortcut>());
}

std::unique_ptr<SelectionSource> createSelectionSource(CaptureMode mode) {
    if (nativeBackendUsable())
        return createNativeSelectionSource(mode);
    return std::make_unique<NullSelectionSource>();
}

} // namespace sivra::platform
