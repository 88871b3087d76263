#pragma once

#include "main_window.h"

#include "sivra/engine/lookup.h"
#include "sivra/platform/selection.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace sivra::app {

// Turns a hotkey press into a lookup of the selected text: the window is
// asked to show, then `deliver` gets the text. Each press gets its own
// short-lived thread, so the copy keystroke, the 150 ms wait and the
// clipboard read never hold the event loop; captures may overlap.
class SelectionCapture : public QObject {
public:
    // The most of a selection handed to the popup, in UTF-8 bytes.
    static constexpr std::size_t kMaxCapturedBytes = engine::kMaxLookupTextBytes;

    using Deliver = std::function<void(const QString& text)>;

    SelectionCapture(std::shared_ptr<platform::SelectionSource> source, MainWindow& window,
                     Deliver deliver);
    ~SelectionCapture() override; // waits for running captures

    void start();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void deliver(const QString& text);
    void reapFinished();

    std::shared_ptr<platform::SelectionSource> m_source;
    QPointer<MainWindow> m_window;
    Deliver m_deliver;
    std::list<Worker> m_workers;
};

} // namespace sivra::app
