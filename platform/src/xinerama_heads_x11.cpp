#include "xinerama_heads.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstdlib>

namespace sivra::platform {

// An X server may list more monitors here than in RandR's monitors, which
// is what Qt reads.
std::vector<QRect> xineramaHeads() {
    std::vector<QRect> heads;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return heads;
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_xinerama_id);
    if (!extension || !extension->present)
        return heads;
    xcb_xinerama_query_screens_reply_t* reply = xcb_xinerama_query_screens_reply(
        connection, xcb_xinerama_query_screens(connection), nullptr);
    if (!reply)
        return heads;
    xcb_xinerama_screen_info_iterator_t it = xcb_xinerama_query_screens_screen_info_iterator(reply);
    for (; it.rem > 0; xcb_xinerama_screen_info_next(&it))
        heads.emplace_back(it.data->x_org, it.data->y_org, it.data->width, it.data->height);
    std::free(reply);
    return heads;
}

} // namespace sivra::platform
