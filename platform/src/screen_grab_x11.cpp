#include "backends.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sivra::platform {
namespace {

QRect scaled(const QRect& rect, qreal factor) {
    return {int(std::lround(rect.x() * factor)), int(std::lround(rect.y() * factor)),
            int(std::lround(rect.width() * factor)), int(std::lround(rect.height() * factor))};
}

// The monitors as Xinerama lists them, in device pixels. An X server may
// list more of them there than in RandR's monitors, which is what Qt
// reads (a nested server, some drivers' "TwinView"): those would
// otherwise be out of reach.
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

// Each screen read from the X server as it is now, in device pixels. The
// popup has been unmapped before this is asked, so it is not in the image.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    void grab(Done done) override {
        GrabOutcome outcome;
        std::vector<QRect> covered; // device pixels
        const QList<QScreen*> screens = QGuiApplication::screens();
        for (QScreen* screen : screens) {
            QImage image = screen->grabWindow(0).toImage();
            if (image.isNull())
                continue;
            covered.push_back(scaled(screen->geometry(), screen->devicePixelRatio()));
            outcome.screens.push_back({std::move(image), screen->geometry()});
        }
        addUncoveredHeads(outcome, covered);
        if (outcome.screens.empty())
            outcome = GrabOutcome::failed(GrabFailure::Failed,
                                          QStringLiteral("the X server gave no screen image"));
        QTimer::singleShot(0, [outcome = std::move(outcome), done = std::move(done)]() mutable {
            done(std::move(outcome));
        });
    }

private:
    static void addUncoveredHeads(GrabOutcome& outcome, const std::vector<QRect>& covered) {
        QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return;
        const qreal ratio = primary->devicePixelRatio();
        for (const QRect& head : xineramaHeads()) {
            const bool known = std::any_of(covered.begin(), covered.end(), [&](const QRect& rect) {
                return rect.contains(head.center());
            });
            if (known)
                continue;
            const QRect logical = scaled(head, 1.0 / ratio);
            const QPoint origin = logical.topLeft() - primary->geometry().topLeft();
            QImage image =
                primary->grabWindow(0, origin.x(), origin.y(), logical.width(), logical.height())
                    .toImage();
            if (!image.isNull())
                outcome.screens.push_back({std::move(image), logical});
        }
    }
};

} // namespace

std::unique_ptr<ScreenGrabber> createNativeScreenGrabber() {
    return std::make_unique<X11ScreenGrabber>();
}

} // namespace sivra::platform
