#include "selection_capture.h"

#include "sivra/engine/lookup.h"
#include "sivra/engine/unicode.h"

#include <QMetaObject>

namespace sivra::app {

SelectionCapture::SelectionCapture(std::shared_ptr<platform::SelectionSource> source,
                                   MainWindow& window, Deliver deliver)
    : m_source(std::move(source)), m_window(&window), m_deliver(std::move(deliver)) {}

SelectionCapture::~SelectionCapture() {
    for (Worker& worker : m_workers)
        worker.thread.join();
}

void SelectionCapture::start() {
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, source = m_source, done] {
        const QByteArray captured = source->capture().toUtf8();
        // A selection of many megabytes (a whole log file) would hold the
        // popup for seconds and its memory for good; the start of it is what
        // anyone reads. A blank one does not bring the window up.
        const std::string_view kept = engine::truncateAtWhiteSpace(
            {captured.constData(), std::size_t(captured.size())}, kMaxCapturedBytes);
        if (!engine::isBlankText(kept)) {
            const QString text = QString::fromUtf8(kept.data(), qsizetype(kept.size()));
            QMetaObject::invokeMethod(
                this, [this, text] { deliver(text); }, Qt::QueuedConnection);
        }
        done->store(true);
    });
    m_workers.push_back({std::move(thread), std::move(done)});
}

// Show, focus, then the text: the popup gets it after the window has been
// asked to appear.
void SelectionCapture::deliver(const QString& text) {
    showMainWindow(m_window);
    m_deliver(text);
}

void SelectionCapture::reapFinished() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace sivra::app
