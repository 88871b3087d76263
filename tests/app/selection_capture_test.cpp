#include "selection_capture.h"

#include "wait_until.h"

#include <gtest/gtest.h>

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
                                      [this](const QString& got) { m_payload = got; });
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

} // namespace
