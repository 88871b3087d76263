// Recognition on this machine: the Tesseract helper through the same
// command, with images drawn by the test.

#include "sivra/services/ocr.h"

#include "wait_until.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::services;
using sivra::testing::waitUntil;

namespace {

// Runs OcrService with the real helper program unless a test swaps in a script. GoogleTest builds
// a new fixture for each test, so files written to m_dir are not shared between tests.
class OfflineOcrTest : public ::testing::Test {
protected:
    // Turns the callback interface into a plain return value: the lambda stores the outcome and
    // waitUntil waits up to 30 s for it. On a timeout the test is marked failed and a default
    // TextOutcome comes back, so callers can still read its fields.
    TextOutcome recognise(const QString& path, OcrConfig config = helperConfig()) {
        OcrService service(config);
        std::optional<TextOutcome> outcome;
        service.recognise(path, [&](const TextOutcome& o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000)) << "no answer";
        return outcome.value_or(TextOutcome{});
    }

    // SIVRA_OCR_HELPER has to be defined by the build as a string literal, since QStringLiteral
    // needs one.
    static OcrConfig helperConfig() {
        OcrConfig config;
        config.offline = true;
        config.helper = QStringLiteral(SIVRA_OCR_HELPER);
        return config;
    }

    QTemporaryDir m_dir;
};

// Two lines of black text in a large font on white.
QImage twoLines(int width, const QString& first, const QString& second) {
    QImage image(width, 200, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background must be filled before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel size, unlike point size, keeps the letters equally tall whatever the screen's
    // resolution setting.
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The point is the left end of the baseline, so the two lines sit at heights 80 and 160 of the
    // 200 available.
    painter.drawText(QPoint(30, 80), first);
    painter.drawText(QPoint(30, 160), second);
    return image;
}

TEST_F(OfflineOcrTest, ReadsASentenceDrawnInALargeFont) {
    const QImage image =
        twoLines(900, QStringLiteral("The quick brown fox"), QStringLiteral("jumps over the dog"));
    const QString path = m_dir.filePath(QStringLiteral("sentence.png"));
    ASSERT_TRUE(image.save(path));
    const TextOutcome outcome = recognise(path);
    ASSERT_TRUE(outcome.ok) << outcome.failure.detail.toStdString();
    // The break between the two drawn lines must come back as one space.
    EXPECT_EQ(outcome.text, QStringLiteral("The quick brown fox jumps over the dog"));
}

// A region of the screen comes as PNG bytes; a word broken at the line's
// end comes back whole.
TEST_F(OfflineOcrTest, ARegionJoinsAWordBrokenAtTheLineEnd) {
    const QImage image = twoLines(700, QStringLiteral("A wonder-"), QStringLiteral("ful morning"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here.
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    OcrService service(helperConfig());
    std::optional<TextOutcome> outcome;
    service.recogniseRegion(png, [&](const TextOutcome& o) { outcome = o; });
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000)) << "no answer";
    ASSERT_TRUE(outcome->ok) << outcome->failure.detail.toStdString();
    EXPECT_EQ(outcome->text, QStringLiteral("A wonderful morning"));
}

TEST_F(OfflineOcrTest, FailuresAreClear) {
    const TextOutcome missing = recognise(m_dir.filePath(QStringLiteral("none.png")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.failure.detail, QStringLiteral("No such file or directory (os error 2)"));

    // The name ends in .png but the content is text, so the refusal has to come from the bytes and
    // not from the extension.
    const QString text = m_dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, not an image");
    file.close();
    const TextOutcome notImage = recognise(text);
    EXPECT_FALSE(notImage.ok);
    EXPECT_EQ(notImage.failure.detail, QStringLiteral("the file is not an image that can be read"));
    EXPECT_EQ(notImage.failure.kind, FailureKind::NotAnImage) << "told by the helper's status";
}

// A helper that hangs, floods its output or fails is stopped at the limits
// and answered with a clear error; the popup never waits longer.
TEST_F(OfflineOcrTest, HostileHelpersAreStoppedAtTheLimits) {
    const QString image = m_dir.filePath(QStringLiteral("any.png"));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG not really");
    }
    // name serves as both the script's file name and the label in messages. A null error means
    // that the wording is left open and only its length is checked.
    struct Case {
        const char* name;
        const char* script;
        const char* error;
    };
    // Each script passes one limit by a wide margin: 30 s of sleep against 1 s, 3000000 bytes of
    // output against 1048576, and 100000 bytes of error text against 4096.
    const Case cases[] = {
        {"sleeps", "exec sleep 30", "text recognition took longer than 1 s"},
        {"floods", "exec head -c 3000000 /dev/zero | tr '\\0' a",
         "text recognition gave more text than 1 MiB"},
        {"fails", "head -c 100000 /dev/zero | tr '\\0' e >&2; exit 1", nullptr},
    };
    for (const auto& c : cases) {
        const QString helper = m_dir.filePath(QString::fromUtf8(c.name));
        QFile file(helper);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script first reads its standard input to the end, so whoever writes to it does not
        // hit a closed pipe before the behaviour under test begins.
        file.write(QByteArray("#!/bin/sh\ncat >/dev/null\n") + c.script + "\n");
        // Closing flushes the script, and Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        OcrConfig config = helperConfig();
        config.helper = helper;
        // These two values reappear in the expected messages as "1 s" and "1 MiB", so change them
        // together.
        config.requestTimeoutMs = 1000;
        config.maxAnswerBytes = 1 << 20;
        const TextOutcome outcome = recognise(image, config);
        EXPECT_FALSE(outcome.ok) << c.name;
        if (c.error)
            EXPECT_EQ(outcome.failure.detail.toStdString(), c.error) << c.name;
        else
            EXPECT_LE(outcome.failure.detail.size(), 4096)
                << c.name << ": the helper's error is bounded";
    }
}

} // namespace
