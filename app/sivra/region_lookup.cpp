#include "region_lookup.h"

#include "sivra/ui/failure_text.h"

#include <QTimer>

namespace sivra::app {

RegionLookup::RegionLookup(MakeGrabber makeGrabber, ui::Importer& importer, MainWindow& window,
                           ui::Popup& popup, Report report)
    : m_makeGrabber(std::move(makeGrabber)), m_importer(importer), m_window(&window),
      m_popup(&popup), m_report(std::move(report)) {}

void RegionLookup::start() {
    if (m_running) {
        m_report(QStringLiteral("[SIVRA] a region capture is already running"));
        if (m_popup && m_popup->isVisible())
            m_popup->showMessage(QStringLiteral("上一次截图识字还没完成"));
        return;
    }
    m_running = true;
    // Remembered before hiding, so that putBack reopens only a window that was open.
    m_wasVisible = m_window && m_window->isVisible();
    // The popup (or the tray's menu that started this) is not part of what
    // the user wants to read; the windows it covered need a moment to draw
    // themselves again once it is gone.
    if (m_wasVisible)
        m_window->hide();
    QTimer::singleShot(m_settleMs, this, [this] { grab(); });
}

void RegionLookup::grab() {
    // Made at the first capture and kept for later ones.
    if (!m_grabber)
        m_grabber = m_makeGrabber();
    // The answer may come after this object is gone; the guarded pointer then drops it.
    m_grabber->grab([self = QPointer<RegionLookup>(this)](platform::GrabOutcome outcome) {
        if (self)
            self->grabbed(std::move(outcome));
    });
}

void RegionLookup::grabbed(platform::GrabOutcome outcome) {
    if (outcome.failure) {
        // Cancelling is the user's own choice, so it ends without a report or message.
        if (*outcome.failure == platform::GrabFailure::Cancelled) {
            putBack();
            return;
        }
        m_report(QStringLiteral("[SIVRA] region capture: ") + outcome.detail);
        m_running = false;
        // Shown even if it was hidden before the capture, since the message appears inside it.
        showMainWindow(m_window);
        if (m_popup)
            m_popup->showMessage(ui::regionCaptureFailureText(*outcome.failure),
                                 ui::kPathMessageMs);
        return;
    }
    if (!outcome.region.isNull()) {
        recognise(outcome.region);
        return;
    }
    m_picker.pick(std::move(outcome.screens), m_grabber->overlaysScreens(),
                  [this](std::optional<QImage> region) { picked(std::move(region)); });
}

void RegionLookup::picked(std::optional<QImage> region) {
    if (!region || region->isNull()) {
        putBack();
        return;
    }
    recognise(*region);
}

void RegionLookup::recognise(const QImage& region) {
    showMainWindow(m_window);
    if (!m_popup) {
        m_running = false;
        return;
    }
    m_popup->showRecognising();
    m_importer.recogniseRegion(
        region, [self = QPointer<RegionLookup>(this)](const services::TextOutcome& read) {
            if (!self)
                return;
            if (self->m_popup)
                self->m_popup->showRecognisedRegion(read);
            self->m_running = false;
        });
}

void RegionLookup::putBack() {
    m_running = false;
    if (m_wasVisible)
        showMainWindow(m_window);
}

} // namespace sivra::app
