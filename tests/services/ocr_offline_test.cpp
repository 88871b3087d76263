// Recognition on this machine: the Tesseract helper through the same
// command, with images drawn by the test.

#include "sivra/services/ocr.h"

#include "wait_until.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::services;
using sivra::testing::waitUntil;

namespace {

class OfflineOcrTest : public ::testing::Test {
protected:
    OcrOutcome recognise(const QString& path) {
        OcrConfig config;
        config.offline = true;
        config.helper = QStringLiteral(SIVRA_OCR_HELPER);
        OcrService service(config);
        std::optional<OcrOutcome> outcome;
        service.recognise(path, [&](const OcrOutcome& o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000)) << "no answer";
        return outcome.value_or(OcrOutcome{});
    }

    QTemporaryDir m_dir;
};

TEST_F(OfflineOcrTest, ReadsASentenceDrawnInALargeFont) {
    QImage image(900, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(30, 80), QStringLiteral("The quick brown fox"));
        painter.drawText(QPoint(30, 160), QStringLiteral("jumps over the dog"));
    }
    const QString path = m_dir.filePath(QStringLiteral("sentence.png"));
    ASSERT_TRUE(image.save(path));
    const OcrOutcome outcome = recognise(path);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.text, QStringLiteral("The quick brown fox jumps over the dog"));
}

TEST_F(OfflineOcrTest, FailuresAreClear) {
    const OcrOutcome missing = recognise(m_dir.filePath(QStringLiteral("none.png")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("No such file or directory (os error 2)"));

    const QString text = m_dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, not an image");
    file.close();
    const OcrOutcome notImage = recognise(text);
    EXPECT_FALSE(notImage.ok);
    EXPECT_EQ(notImage.error, QStringLiteral("the file is not an image that can be read"));
}

} // namespace
