/*
 * Tests FileImport directly, without the command layer. Each test has its own temporary folder,
 * importer and OcrService, and each answer must come through the callback after the call has
 * returned. Text files must come back unchanged, and failures must carry both a kind and the
 * system's wording. Images take a separate path through recogniseImage but report a missing file
 * in the same words.
 */
#include "file_import.h"

#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace sivra::app;
using sivra::services::TextOutcome;
using sivra::testing::waitUntil;

namespace {

class ReadTextFileTest : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Reads through the popup's importer and waits for the answer, which
    // must come after the call has returned.
    sivra::services::TextOutcome read(const QString& path) {
        std::optional<sivra::services::TextOutcome> outcome;
        m_import.readTextFile(path, [&](const sivra::services::TextOutcome& o) { outcome = o; });
        EXPECT_FALSE(outcome.has_value()) << "answers arrive after the call returns";
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        // Reached even after a timeout, since EXPECT_TRUE does not stop the helper; the default
        // outcome then stands in for the missing answer.
        return outcome.value_or(sivra::services::TextOutcome{});
    }

    QTemporaryDir m_dir;
    // Must stay above m_import, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    sivra::services::OcrService m_ocr{sivra::services::OcrConfig{}};
    FileImport m_import{m_ocr};
};

TEST_F(ReadTextFileTest, ReturnsContentExactlyAsStored) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The hex escape in the bom.txt bytes ends at BF only because h is not a hex digit; text
    // starting with a to f would be absorbed into it.
    const Case cases[] = {
        {"empty.txt", "", QString()},
        {"crlf.txt", "one\r\ntwo\r\n", QStringLiteral("one\r\ntwo\r\n")},
        {"bom.txt", "\xEF\xBB\xBFhello", QStringLiteral("\uFEFFhello")},
        {"spaces.md", "  \n\n# Title  \n", QStringLiteral("  \n\n# Title  \n")},
        {"chinese.txt", "\xE4\xBD\xA0\xE5\xA5\xBD", QStringLiteral("你好")},
    };
    for (const auto& c : cases) {
        auto result = read(write(c.name, c.bytes));
        ASSERT_TRUE(result.ok) << c.name << ": " << result.failure.detail.toStdString();
        EXPECT_EQ(result.text, c.text) << c.name;
    }
}

TEST_F(ReadTextFileTest, ReportsErrorsInTheSystemsWords) {
    // "你好" in GBK: not UTF-8.
    auto legacy = read(write("gbk.txt", "\xC4\xE3\xBA\xC3"));
    EXPECT_FALSE(legacy.ok);
    EXPECT_EQ(legacy.failure.detail, QStringLiteral("stream did not contain valid UTF-8"));
    // The kind is checked beside the wording because the two are separate fields, and one could
    // change without the other.
    EXPECT_EQ(legacy.failure.kind, sivra::services::FailureKind::NotText);

    auto missing = read(m_dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.failure.detail, QStringLiteral("No such file or directory (os error 2)"));
    EXPECT_EQ(missing.failure.kind, sivra::services::FailureKind::NoSuchFile);

    auto folder = read(m_dir.path());
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.failure.detail, QStringLiteral("Is a directory (os error 21)"));
    EXPECT_EQ(folder.failure.kind, sivra::services::FailureKind::IsAFolder);
}

TEST_F(ReadTextFileTest, ImagesGoToTheRecogniserAndAnswerLater) {
    std::optional<sivra::services::TextOutcome> outcome;
    // The image is never created, so the test expects a missing-file error and does not depend on
    // recognition succeeding.
    m_import.recogniseImage(m_dir.filePath(QStringLiteral("missing.png")),
                            [&](const sivra::services::TextOutcome& o) { outcome = o; });
    EXPECT_FALSE(outcome.has_value()) << "answers arrive after the call returns";
    // Stops the test on a timeout, because the lines below dereference the outcome.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->failure.detail, QStringLiteral("No such file or directory (os error 2)"));
}

} // namespace
