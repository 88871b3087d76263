#include "backends.h"
#include "xinerama_heads.h"

#include "sivra/platform/monitors.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace sivra::platform {
namespace {

QRect scaled(const QRect& rect, qreal factor) {
    return {int(std::lround(rect.x() * factor)), int(std::lround(rect.y() * factor)),
            int(std::lround(rect.width() * factor)), int(std::lround(rect.height() * factor))};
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
        for (const QRect& logical :
             uncoveredHeads(xineramaHeads(), covered, primary->devicePixelRatio())) {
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
