#include "selection_capture.h"

#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace sivra;

namespace {

class SelectionCaptureTest : public ::testing::Test {
protected:
    // Captures `text` once; what the popup got, if anything.
    std::optional<QString> capture(const QString& text) {
        auto source = std::make_shared<platform::NullSelectionSource>();
        source->text = text;
        m_payload.reset();
        app::SelectionCapture capture(source, m_window,
                                      [this](const QString& got, bool) { m_payload = got; });
        capture.start();
        sivra::testing::waitUntil([&] { return m_payload.has_value(); }, 2000);
        return m_payload;
    }

    std::optional<QString> m_payload;
    app::MainWindow m_window;
};

// The lookup trims the text; the capture only keeps a blank selection
// from bringing the window up.
TEST_F(SelectionCaptureTest, HandsTheTextOnAndSkipsBlankText) {
    EXPECT_EQ(capture(QStringLiteral("  hello\n")), QStringLiteral("  hello\n"));
    EXPECT_EQ(capture(QStringLiteral(" \t\n\u3000\uFEFF")), std::nullopt);
}

TEST_F(SelectionCaptureTest, AHugeSelectionIsCutAtAWordBefore1MiB) {
    QString text;
    while (text.size() < 3 * 1024 * 1024)
        text += QStringLiteral("words 你好 ");
    const auto payload = capture(text);
    ASSERT_TRUE(payload);
    const QByteArray bytes = payload->toUtf8();
    EXPECT_LE(bytes.size(), qsizetype(app::SelectionCapture::kMaxCapturedBytes));
    EXPECT_GT(bytes.size(), qsizetype(app::SelectionCapture::kMaxCapturedBytes) - 16);
    EXPECT_TRUE(text.startsWith(*payload));
    EXPECT_TRUE(payload->endsWith(QStringLiteral("words")) ||
                payload->endsWith(QStringLiteral("你好")))
        << "cut between words";
}

// A selection owner that answers only when told, counting how many
// captures wait on it at once.
class HeldSource final : public platform::SelectionSource {
public:
    platform::CapturedText capture() override {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_peak = std::max(m_peak, m_waiting);
        ++m_captures;
        m_released.wait(lock, [this] { return m_open; });
        --m_waiting;
        return {QStringLiteral("selection %1").arg(m_captures), false};
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }
    int peak() {
        const std::lock_guard lock(m_mutex);
        return m_peak;
    }
    int captures() {
        const std::lock_guard lock(m_mutex);
        return m_captures;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
    int m_waiting = 0;
    int m_peak = 0;
    int m_captures = 0;
};

// 300 presses while the selection's owner does not answer: one capture
// waits at a time, the presses merge into one more capture after it, and
// the newest selection is what the popup gets.
TEST_F(SelectionCaptureTest, PressesWhileACaptureWaitsAreMergedIntoOne) {
    auto source = std::make_shared<HeldSource>();
    QStringList delivered;
    {
        app::SelectionCapture capture(source, m_window,
                                      [&](const QString& got, bool) { delivered << got; });
        for (int i = 0; i < 300; ++i)
            capture.start();
        EXPECT_TRUE(capture.running());
        EXPECT_TRUE(capture.anotherPending());
        ASSERT_TRUE(sivra::testing::waitUntil([&] { return source->captures() == 1; }, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QCoreApplication::processEvents();
        EXPECT_EQ(source->peak(), 1) << "no second capture while the first waits";
        source->release();
        ASSERT_TRUE(sivra::testing::waitUntil([&] { return delivered.size() == 2; }, 5000));
        ASSERT_TRUE(sivra::testing::waitUntil([&] { return !capture.running(); }, 5000));
        EXPECT_EQ(source->captures(), 2) << "the merged presses take one capture";
        EXPECT_EQ(source->peak(), 1);
        EXPECT_EQ(delivered.last(), QStringLiteral("selection 2"));
    }
}

} // namespace
