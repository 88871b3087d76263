#pragma once

#include "main_window.h"

#include "sivra/engine/lookup.h"
#include "sivra/platform/selection.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <thread>

namespace sivra::app {

// Turns a hotkey press into a lookup of the selected text: the window is
// asked to show, then `deliver` gets the text. A capture runs on a thread
// of its own, so the copy keystroke, the 150 ms wait and the clipboard read
// never hold the event loop. One capture runs at a time: presses that come
// while it waits for the selection's owner (which may never answer) are
// merged into one more capture after it, so a flood of presses costs one
// thread and one display connection, not one each.
class SelectionCapture : public QObject {
public:
    // The most of a selection handed to the popup, in UTF-8 bytes.
    static constexpr std::size_t kMaxCapturedBytes = engine::kMaxLookupTextBytes;

    // `fromClipboardFallback`: nothing was highlighted, the clipboard was read.
    using Deliver = std::function<void(const QString& text, bool fromClipboardFallback)>;

    SelectionCapture(std::shared_ptr<platform::SelectionSource> source, MainWindow& window,
                     Deliver deliver);
    ~SelectionCapture() override; // waits for the running capture

    void start();
    // Whether a capture is running, and whether another follows it.
    bool running() const { return m_thread.joinable(); }
    bool anotherPending() const { return m_pending; }

private:
    void launch();
    void finished();
    void deliver(const QString& text, bool fromClipboardFallback);

    std::shared_ptr<platform::SelectionSource> m_source;
    QPointer<MainWindow> m_window;
    Deliver m_deliver;
    std::thread m_thread;
    bool m_pending = false;
};

} // namespace sivra::app
