#pragma once

#include "host_bridge.h"
#include "main_window.h"

#include "sivra/engine/lookup.h"
#include "sivra/platform/selection.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <list>
#include <memory>
#include <thread>

namespace sivra::app {

// Turns a hotkey press into the selection event. Each press gets its own
// short-lived thread, so the copy keystroke, the 150 ms wait and the
// clipboard read never hold the event loop; captures may overlap.
class SelectionCapture : public QObject {
public:
    // The most of a selection handed to the page, in UTF-8 bytes.
    static constexpr std::size_t kMaxCapturedBytes = engine::kMaxLookupTextBytes;

    SelectionCapture(std::shared_ptr<platform::SelectionSource> source, MainWindow& window,
                     HostBridge& host);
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
    HostBridge& m_host;
    std::list<Worker> m_workers;
};

} // namespace sivra::app
