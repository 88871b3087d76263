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

std::unique_ptr<GlobalShortcut> createGlobalShortcut(const ShortcutPurpose& purpose) {
    if (nativeBackendUsable())
        return createSessionShortcut(createNativeGlobalShortcut(), purpose);
    return createSessionShortcut(std::make_unique<NullGlobalShortcut>(), purpose);
}

std::unique_ptr<SelectionSource> createSelectionSource(CaptureMode mode) {
    if (nativeBackendUsable())
        return createNativeSelectionSource(mode);
#if !defined(Q_OS_MACOS)
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return createWaylandSelectionSource(mode);
#endif
    return std::make_unique<NullSelectionSource>();
}

std::unique_ptr<ScreenGrabber> createScreenGrabber() {
#if defined(Q_OS_MACOS)
    auto none = std::make_unique<NullScreenGrabber>();
    none->answer = GrabOutcome::failed(GrabFailure::NoService,
                                       QStringLiteral("region capture is not built for macOS"));
    return none;
#else
    // In a Wayland session the X server (XWayland) sees only its own
    // clients: a grab there is black where every other window is, so the
    // desktop is asked even when SIVRA itself runs through XWayland.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return createPortalScreenGrabber();
    if (nativeBackendUsable())
        return createNativeScreenGrabber();
    auto none = std::make_unique<NullScreenGrabber>();
    none->answer = GrabOutcome::failed(
        GrabFailure::NoService,
        QStringLiteral("no X11 display and no Wayland session to take a screenshot from"));
    return none;
#endif
}

} // namespace sivra::platform
