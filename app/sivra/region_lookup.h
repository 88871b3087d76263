#pragma once

#include "main_window.h"

#include "sivra/platform/screen_grab.h"
#include "sivra/ui/popup.h"
#include "sivra/ui/region_picker.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace sivra::app {

// 截图识字: the popup steps aside, the screens are taken, the user drags a
// region (or the desktop's own picker chooses it), and its recognised text
// is looked up in the popup like a selection. One at a time: a second start
// while one runs is refused. A cancel leaves everything as it was, the
// popup shown again if it was.
class RegionLookup : public QObject {
public:
    // Where lines for the log go (standard error in the program).
    using Report = std::function<void(const QString& line)>;

    // The grabber is made at the first capture: on Wayland it is the
    // session bus's portal, which start-up need not wait for.
    using MakeGrabber = std::function<std::unique_ptr<platform::ScreenGrabber>()>;

    // The region is recognised by `importer` and its outcome handed to the
    // popup to show.
    RegionLookup(MakeGrabber makeGrabber, ui::Importer& importer, MainWindow& window,
                 ui::Popup& popup, Report report);

    void start();
    bool running() const { return m_running; }
    ui::RegionPicker& picker() { return m_picker; }
    // How long the screen is given to redraw what the popup covered.
    void setSettleMs(int milliseconds) { m_settleMs = milliseconds; }

private:
    void grab();
    void grabbed(platform::GrabOutcome outcome);
    void picked(std::optional<QImage> region);
    void recognise(const QImage& region);
    void putBack();

    MakeGrabber m_makeGrabber;
    std::unique_ptr<platform::ScreenGrabber> m_grabber;
    ui::Importer& m_importer;
    QPointer<MainWindow> m_window;
    QPointer<ui::Popup> m_popup;
    Report m_report;
    ui::RegionPicker m_picker;
    bool m_running = false;
    bool m_wasVisible = false;
    int m_settleMs = 200;
};

} // namespace sivra::app
