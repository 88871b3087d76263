// Reading PRIMARY and CLIPBOARD through the X11 selection source, against a
// real X server (run under Xvfb); skipped without one.

#include "sivra/platform/selection.h"

#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace sivra::platform;

namespace {

class X11SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
    }

    static QByteArray xclip(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        process.start(QStringLiteral("xclip"), arguments);
        process.waitForStarted();
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished();
        return process.readAllStandardOutput();
    }

    // xclip serves the selection from a background child, which claims it a
    // moment after the command returns: wait until the new text is served.
    static void own(const char* selection, const QByteArray& text) {
        const QString name = QString::fromUtf8(selection);
        xclip({QStringLiteral("-selection"), name, QStringLiteral("-i")}, text);
        for (int i = 0; i < 100; ++i) {
            if (xclip({QStringLiteral("-selection"), name, QStringLiteral("-o")}) == text)
                return;
            QThread::msleep(20);
        }
        FAIL() << "xclip did not take the " << selection << " selection";
    }
};

TEST_F(X11SelectionTest, ReadsPrimaryElseClipboard) {
    auto source = createSelectionSource(CaptureMode::Selection);
    own("primary", "  highlighted 文字\n");
    own("clipboard", "copied earlier");
    EXPECT_EQ(source->capture(), QStringLiteral("  highlighted 文字\n"));
    own("primary", "");
    EXPECT_EQ(source->capture(), QStringLiteral("copied earlier"));
}

TEST_F(X11SelectionTest, ReadsLargeSelectionsInPieces) {
    QByteArray large;
    for (int i = 0; i < 40000; ++i)
        large += "word" + QByteArray::number(i) + ' ';
    own("primary", large);
    auto text = createSelectionSource(CaptureMode::Selection)->capture();
    EXPECT_EQ(text.size(), large.size());
    EXPECT_EQ(text.toUtf8(), large);
}

} // namespace
