#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sivra::platform {

// One screen as it was at the moment of the grab, in device pixels, and
// where it lies on the desktop in Qt's (logical) coordinates.
struct ScreenImage {
    QImage image;
    QRect geometry;
};

enum class GrabFailure {
    Cancelled, // the user put the desktop's picker down: nothing to say
    NoService, // nothing on this desktop can take a screenshot for SIVRA
    NoAnswer,  // the desktop did not answer in time
    Failed,    // the desktop refused or the image could not be read
};

// What a grab gave: either the screens to pick a region from, or the region
// itself when the desktop's own picker already chose it, or why nothing.
struct GrabOutcome {
    std::vector<ScreenImage> screens;
    QImage region;
    std::optional<GrabFailure> failure;
    QString detail; // for the log; the user sees a cause made from `failure`

    static GrabOutcome failed(GrabFailure failure, QString detail) {
        GrabOutcome outcome;
        outcome.failure = failure;
        outcome.detail = std::move(detail);
        return outcome;
    }
};

// Takes what is on the screens, for the user to pick a region of. X11 grabs
// every screen at once and the popup's own overlays freeze them; on
// Wayland, where no client may read the screen, the desktop's screenshot
// portal is asked and its own picker shown. `done` runs later, on the
// calling thread, never inside the call.
class ScreenGrabber {
public:
    using Done = std::function<void(GrabOutcome)>;

    virtual ~ScreenGrabber() = default;
    virtual void grab(Done done) = 0;
    // Whether the screens come back to be shown over the desktop as it is
    // (X11) rather than in a window of SIVRA's own (a portal's whole screen).
    virtual bool overlaysScreens() const { return true; }
};

// The backend of the running platform: X11 grabs, the portal on Wayland,
// else one that says no screenshot can be taken here.
std::unique_ptr<ScreenGrabber> createScreenGrabber();

// Answers every grab with `answer`, from the event loop.
class NullScreenGrabber : public ScreenGrabber {
public:
    void grab(Done done) override;
    bool overlaysScreens() const override { return overlays; }

    GrabOutcome answer = GrabOutcome::failed(GrabFailure::NoService, QStringLiteral("no backend"));
    bool overlays = true;
    int grabs = 0;
};

// The size of the whole desktop in device pixels, and of each screen: an
// image of one of these sizes from a portal is a whole screen, not a region.
bool isWholeScreenSize(const QSize& size);

} // namespace sivra::platform
