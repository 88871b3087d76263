/*
 * Checks which paths may be written under the downloads folder, and that a refused write leaves
 * nothing behind. The fixture builds a small temporary tree with links pointing into and out of
 * Downloads. One test asks the path check alone, the other goes through the writer and then looks
 * at the disk.
 */
#include "sivra/platform/downloads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::platform;

namespace {

// home/Downloads with a subfolder, a Desktop beside it, and links that lead
// in and out.
class DownloadsTest : public ::testing::Test {
protected:
    // ASSERT stops at the first step that fails, since the cases mean nothing on a half-built
    // tree.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(downloads() + QStringLiteral("/posters/2026")));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Desktop"))));
        ASSERT_TRUE(
            QFile::link(path(QStringLiteral("Desktop")), downloads() + QStringLiteral("/out")));
        // Desktop/secret.txt is never created, so the link dangles. Should the file turn up later,
        // a write has followed the link.
        ASSERT_TRUE(QFile::link(path(QStringLiteral("Desktop/secret.txt")),
                                downloads() + QStringLiteral("/dangling.png")));
        ASSERT_TRUE(QFile::link(downloads() + QStringLiteral("/posters"),
                                path(QStringLiteral("Desktop/into-downloads"))));
    }

    QString path(const QString& relative) const {
        return m_root.path() + QLatin1Char('/') + relative;
    }
    QString downloads() const { return path(QStringLiteral("Downloads")); }

    // Removes the whole tree when the fixture goes; each test gets a new one.
    QTemporaryDir m_root;
};

TEST_F(DownloadsTest, WritePathsInsideDownloadsOnly) {
    struct Case {
        QString path;
        bool admitted;
    };
    // What counts is where the parent folder really lies, not the spelling:
    // "posters/../SIVRA-3.png" is still in Downloads, while "out/escape.png" lands on the Desktop.
    // A missing folder is refused, not created.
    const Case cases[] = {
        {QStringLiteral("Downloads/SIVRA-1.png"), true},
        {QStringLiteral("Downloads/posters/2026/SIVRA-2.png"), true},
        {QStringLiteral("Downloads/posters/../SIVRA-3.png"), true},
        {QStringLiteral("Desktop/into-downloads/SIVRA-4.png"), true}, // resolves inside
        {QStringLiteral("Desktop/SIVRA-5.png"), false},
        {QStringLiteral("SIVRA-6.png"), false},
        {QStringLiteral("Downloads/../SIVRA-7.png"), false},
        {QStringLiteral("Downloads/posters/../../Desktop/x.png"), false},
        {QStringLiteral("Downloads/out/escape.png"), false}, // link to Desktop
        {QStringLiteral("Downloads/dangling.png"), false},   // dangling link out
        {QStringLiteral("Downloads/missing-folder/x.png"), false},
        {QStringLiteral("Downloads/.."), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(admittedDownloadsPath(path(c.path), downloads()).has_value(), c.admitted)
            << c.path.toStdString();
    // Refused for being relative, although its text names Downloads.
    EXPECT_FALSE(admittedDownloadsPath(QStringLiteral("Downloads/relative.png"), downloads()));
}

TEST_F(DownloadsTest, WriteCreatesTheFileOrRefuses) {
    const QString target = downloads() + QStringLiteral("/posters/SIVRA-1.png");
    // An empty optional means the file was written; a value is the error.
    EXPECT_EQ(writeDownloadsFile(target, "png bytes", downloads()), std::nullopt);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("png bytes"));

    EXPECT_TRUE(
        writeDownloadsFile(downloads() + QStringLiteral("/out/escape.png"), "x", downloads()));
    // Reporting an error is not enough: nothing may have been created through the link.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Desktop/escape.png"))));
    EXPECT_TRUE(
        writeDownloadsFile(downloads() + QStringLiteral("/dangling.png"), "x", downloads()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Desktop/secret.txt"))));
}

} // namespace
