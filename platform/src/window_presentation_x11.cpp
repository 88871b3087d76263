#include "sivra/platform/window_presentation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace sivra::platform {
namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

} // namespace

void setAccessoryActivationPolicy() {}

// Taskbars and pagers skip windows whose _NET_WM_STATE says so. The window
// manager clears that state whenever the window is hidden, and Qt merges what
// it finds there into the state it sets when mapping, so it is written again
// before every show.
void prepareToShow(QWindow& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window.isVisible())
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window.winId()),
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}

} // namespace sivra::platform
