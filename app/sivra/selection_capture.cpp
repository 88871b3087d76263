#include "selection_capture.h"

#include "sivra/engine/lookup.h"
#include "sivra/engine/unicode.h"

#include <QMetaObject>

namespace sivra::app {

SelectionCapture::SelectionCapture(std::shared_ptr<platform::SelectionSource> source,
                                   MainWindow& window, Deliver deliver)
    : m_source(std::move(source)), m_window(&window), m_deliver(std::move(deliver)) {}

SelectionCapture::~SelectionCapture() {
    if (m_thread.joinable())
        m_thread.join();
}

void SelectionCapture::start() {
    if (m_thread.joinable()) {
        m_pending = true;
        return;
    }
    launch();
}

void SelectionCapture::launch() {
    m_thread = std::thread([this, source = m_source] {
        const platform::CapturedText took = source->capture();
        const QByteArray captured = took.text.toUtf8();
        // A selection of many megabytes (a whole log file) would hold the
        // popup for seconds and its memory for good; the start of it is what
        // anyone reads. A blank one does not bring the window up.
        const std::string_view kept = engine::truncateAtWhiteSpace(
            {captured.constData(), std::size_t(captured.size())}, kMaxCapturedBytes);
        if (!engine::isBlankText(kept)) {
            const QString text = QString::fromUtf8(kept.data(), qsizetype(kept.size()));
            const bool fromClipboard = took.fromClipboardFallback;
            QMetaObject::invokeMethod(
                this, [this, text, fromClipboard] { deliver(text, fromClipboard); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this, [this] { finished(); }, Qt::QueuedConnection);
    });
}

// Presses merged while the capture ran are answered by one capture more:
// the user may have selected something new before pressing again.
void SelectionCapture::finished() {
    m_thread.join();
    if (std::exchange(m_pending, false))
        launch();
}

// Show, focus, then the text: the popup gets it after the window has been
// asked to appear.
void SelectionCapture::deliver(const QString& text, bool fromClipboardFallback) {
    showMainWindow(m_window);
    m_deliver(text, fromClipboardFallback);
}

} // namespace sivra::app
