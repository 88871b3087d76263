/*
 * Checks how readUserFile and readTextFile treat files a user may pick: which ones are refused,
 * with what message, and where long text is cut. The tests make their files in the fixture's
 * temporary directory, call a reader, then compare the ok flag, the failure detail and the
 * returned bytes or text. Text is turned back into UTF-8 before it is measured, because the lookup
 * cap counts bytes, not QChars. The expected error numbers are those of Linux.
 */
#include "sivra/engine/lookup.h"
#include "sivra/services/user_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace sivra::services;

namespace {

// GoogleTest builds a new fixture for each test, so file names cannot clash between tests, and the
// files go when m_dir is destroyed.
class UserFile : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString write(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile
        // in a function returning QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Leaving the function destroys the QFile, which flushes and closes it, so the bytes are
        // on disk before a reader opens the path.
        return file.fileName();
    }
    // A sparse file: its size without writing its bytes.
    QString sized(const char* name, qint64 size) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

// Whatever a user picks in the dialog answers at once: nothing blocks on a
// FIFO, nothing reads a device without end.
TEST_F(UserFile, OnlyRegularFilesAreReadAndOthersFailAtOnce) {
    struct Case {
        const char* name;
        // Runs inside the loop below, so a case's files exist only once its turn comes.
        std::function<QString()> make;
        const char* error;
    };
    const Case cases[] = {
        {"fifo",
         [&] {
             // Nothing ever opens the writing end, so a plain blocking open for reading would hang
             // the test here.
             EXPECT_EQ(::mkfifo(QFile::encodeName(path("fifo.txt")).constData(), 0600), 0);
             return path("fifo.txt");
         },
         "not a regular file"},
        {"link to /dev/zero",
         [&] {
             // The link itself is harmless; the refusal has to come from its target, which never
             // reaches an end of file.
             EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.txt")));
             return path("zero.txt");
         },
         "not a regular file"},
        {"folder",
         [&] {
             EXPECT_TRUE(QDir().mkpath(path("folder.txt")));
             return path("folder.txt");
         },
         "Is a directory (os error 21)"},
        {"link loop",
         [&] {
             // QFile::link takes the target first: a.txt points to b.txt and dangles until the
             // next line points b.txt back to a.txt.
             EXPECT_TRUE(QFile::link(path("b.txt"), path("a.txt")));
             EXPECT_TRUE(QFile::link(path("a.txt"), path("b.txt")));
             return path("a.txt");
         },
         "Too many levels of symbolic links (os error 40)"},
        {"missing", [&] { return path("missing.txt"); }, "No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        const QString file = c.make();
        // The message must be the same under both limits, so the kind of file decides the outcome
        // and not the ceiling.
        for (FileLimit limit : {kImageFileLimit, FileLimit{1 << 20, true}}) {
            FileBytes result = readUserFile(file, limit);
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_EQ(result.failure.detail.toStdString(), c.error) << c.name;
        }
        TextOutcome text = readTextFile(file);
        EXPECT_FALSE(text.ok) << c.name;
    }
}

TEST_F(UserFile, UnreadableFileGivesTheSystemsReason) {
    // Permission bits do not stop root, so the read would succeed and the test would fail for no
    // good reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const QString file = write("secret.txt", "x");
    // An empty set clears all the permission bits, for the owner too.
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    FileBytes result = readUserFile(file, kImageFileLimit);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure.detail, QStringLiteral("Permission denied (os error 13)"));
}

// Images above the ceiling are refused before a byte is read; a text file
// above the lookup's cap is cut there, at white space.
TEST_F(UserFile, SizeCeilings) {
    FileBytes image = readUserFile(sized("big.png", 200 << 20), kImageFileLimit);
    EXPECT_FALSE(image.ok);
    EXPECT_EQ(image.failure.detail, QStringLiteral("too large (200.0 MiB; at most 20 MiB)"));
    // Exactly 20 MiB still passes: the ceiling is inclusive.
    FileBytes fits = readUserFile(sized("fits.png", 20 << 20), kImageFileLimit);
    EXPECT_TRUE(fits.ok);
    EXPECT_EQ(fits.bytes.size(), std::size_t(20 << 20));

    QByteArray words;
    while (words.size() < (3 << 20))
        words += "twelve bytes ";
    TextOutcome text = readTextFile(write("long.txt", words));
    ASSERT_TRUE(text.ok) << text.failure.detail.toStdString();
    const QByteArray utf8 = text.text.toUtf8();
    EXPECT_LE(std::size_t(utf8.size()), sivra::engine::kMaxLookupTextBytes);
    // The lower bound catches a cut that drops too much. The longest word with its space is 7
    // bytes, so backing up to white space stays well within 16.
    EXPECT_GT(std::size_t(utf8.size()), sivra::engine::kMaxLookupTextBytes - 16);
    // Trimming first matters: after a trailing space, split would give an empty last item.
    const QByteArray lastWord = utf8.trimmed().split(' ').last();
    EXPECT_TRUE(lastWord == "twelve" || lastWord == "bytes")
        << "cut at white space: " << lastWord.constData();

    // Multi-byte characters are never split by the cut.
    TextOutcome chinese = readTextFile(write("long-zh.txt", QByteArray(2 << 20, 'a') + "你好"));
    ASSERT_TRUE(chinese.ok) << chinese.failure.detail.toStdString();
    QByteArray cjk;
    // Each of these characters takes 3 bytes in UTF-8 and there is no space to back up to, so a
    // cut by byte count alone could land inside one and decode to a replacement character.
    while (cjk.size() < (2 << 20))
        cjk += "你好世界";
    TextOutcome noSpaces = readTextFile(write("cjk.txt", cjk));
    ASSERT_TRUE(noSpaces.ok) << noSpaces.failure.detail.toStdString();
    EXPECT_FALSE(noSpaces.text.contains(QChar::ReplacementCharacter));
}

// Text saved as UTF-16 with a byte-order mark is read as text, the mark
// dropped; UTF-8 is kept exactly as stored.
TEST_F(UserFile, Utf16WithAByteOrderMarkIsDecoded) {
    const QString text = QStringLiteral("héllo 你好 world");
    QByteArray little("\xFF\xFE", 2), big("\xFE\xFF", 2);
    for (QChar c : text) {
        // Low byte first, then high: 你 is U+4F60, so it becomes 60 4F here and 4F 60 in the
        // big-endian copy.
        little.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    for (const auto& [name, bytes] : {std::pair{"le.txt", little}, std::pair{"be.txt", big}}) {
        TextOutcome result = readTextFile(write(name, bytes));
        ASSERT_TRUE(result.ok) << name << ": " << result.failure.detail.toStdString();
        EXPECT_EQ(result.text, text) << name;
    }
    // After the mark come three bytes, one whole unit and half of another. The explicit length
    // keeps the embedded zero from ending the array early.
    TextOutcome broken = readTextFile(write("odd.txt", QByteArray("\xFF\xFEh\0i", 5)));
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.failure.detail, QStringLiteral("stream did not contain valid UTF-16"));

    // A long UTF-16 file is cut at the cap like any other text.
    QByteArray longer("\xFF\xFE", 2);
    // Each round adds five characters in 10 bytes; as UTF-8 they take 5, so 3 MiB on disk is about
    // 1.5 MiB of text.
    while (longer.size() < (3 << 20))
        longer.append(QByteArray("w\0o\0r\0d\0 \0", 10));
    TextOutcome cut = readTextFile(write("long16.txt", longer));
    ASSERT_TRUE(cut.ok) << cut.failure.detail.toStdString();
    EXPECT_LE(std::size_t(cut.text.toUtf8().size()), sivra::engine::kMaxLookupTextBytes);
    // The cut may fall on either side of the space, but a piece such as "wor" fails.
    EXPECT_TRUE(cut.text.endsWith(QStringLiteral("word")) || cut.text.endsWith(u' '));
}

} // namespace
