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

// The clipboard is the fallback, and says so: it may hold what was copied
// long ago.
TEST_F(X11SelectionTest, ReadsPrimaryElseClipboard) {
    auto source = createSelectionSource(CaptureMode::Selection);
    own("primary", "  highlighted 文字\n");
    own("clipboard", "copied earlier");
    EXPECT_EQ(source->capture(), (CapturedText{QStringLiteral("  highlighted 文字\n"), false}));
    own("primary", "");
    EXPECT_EQ(source->capture(), (CapturedText{QStringLiteral("copied earlier"), true}));
}

TEST_F(X11SelectionTest, ReadsLargeSelectionsInPieces) {
    QByteArray large;
    for (int i = 0; i < 40000; ++i)
        large += "word" + QByteArray::number(i) + ' ';
    own("primary", large);
    auto text = createSelectionSource(CaptureMode::Selection)->capture().text;
    EXPECT_EQ(text.size(), large.size());
    EXPECT_EQ(text.toUtf8(), large);
}

// What a password manager puts on the clipboard carries its mark: it is
// not taken.
TEST_F(X11SelectionTest, WhatAPasswordManagerMarksIsNotTaken) {
    own("primary", "");
    QProcess owner;
    owner.start(QStringLiteral(SIVRA_XHELPER),
                {QStringLiteral("marked-clipboard"), QStringLiteral("hunter2")});
    ASSERT_TRUE(owner.waitForReadyRead(5000));
    ASSERT_EQ(owner.readLine().trimmed(), QByteArray("owned"));
    EXPECT_EQ(createSelectionSource(CaptureMode::Selection)->capture().text, QString())
        << "a password is not looked up";
    owner.kill();
    owner.waitForFinished();
    own("clipboard", "hunter2");
    EXPECT_EQ(createSelectionSource(CaptureMode::Selection)->capture(),
              (CapturedText{QStringLiteral("hunter2"), true}))
        << "the same text, unmarked, is";
}

} // namespace
