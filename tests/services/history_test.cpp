#include "sivra/services/history.h"

#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace sivra::services;

namespace {

HistoryEntry entry(const QString& text, qint64 at, const QString& translation = {},
                   const QString& english = {}) {
    // Without `english` the text counts as its own English, as for a plain English lookup. A
    // service is named only along with a translation. First and last time are equal and the count
    // is 1, as for a first lookup.
    return {text,
            english.isEmpty() ? text : english,
            QStringLiteral("ipa of ") + text,
            translation,
            translation.isEmpty() ? QString() : QStringLiteral("mymemory"),
            at,
            at,
            1};
}

// Keeps the page's order, so comparing the list checks the sorting as well as the content.
QStringList textsOf(const HistoryPage& page) {
    QStringList texts;
    for (const HistoryEntry& e : page.entries)
        texts << e.text;
    return texts;
}

// The folder's files with their sizes and times: a paused history must
// leave every one of them as it was.
QStringList folderState(const QString& folder) {
    // Hidden files are included so that side files can't go unnoticed. The listing is sorted by
    // name, which makes two snapshots comparable.
    QStringList state;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        state << QStringLiteral("%1 %2 %3")
                     .arg(info.fileName())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    return state;
}

class HistoryStoreTest : public ::testing::Test {
protected:
    // Must stay above `path`, which is built from it. Each test gets a new folder, and `path` is
    // only a name until a store creates the file.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("sivra-history.sqlite"));
};

TEST_F(HistoryStoreTest, OneEntryPerTextNewestFirstWithCountAndTimes) {
    HistoryStore store(path);
    ASSERT_FALSE(store.record(entry(QStringLiteral("apple"), 1000, QStringLiteral("苹果")), 0));
    ASSERT_FALSE(store.record(entry(QStringLiteral("pear"), 2000, QStringLiteral("梨")), 0));
    // Looked up again, with no translation this time: the earlier one stays.
    ASSERT_FALSE(store.record(entry(QStringLiteral("apple"), 3000), 0));

    const HistoryPage page = store.page({}, 0, 10);
    ASSERT_FALSE(page.failure);
    EXPECT_EQ(page.total, 2);
    // Apple was recorded first, but its second lookup at 3000 puts it ahead of pear at 2000.
    EXPECT_EQ(textsOf(page), (QStringList{QStringLiteral("apple"), QStringLiteral("pear")}));
    const HistoryEntry& apple = page.entries[0];
    EXPECT_EQ(apple.count, 2);
    EXPECT_EQ(apple.firstAt, 1000);
    EXPECT_EQ(apple.lastAt, 3000);
    // The second lookup brought an empty translation and no service. Neither may wipe what the
    // first one stored.
    EXPECT_EQ(apple.translation, QStringLiteral("苹果"));
    EXPECT_EQ(apple.service, QStringLiteral("mymemory"));

    // The translation that comes after the words replaces the old one.
    ASSERT_FALSE(store.setTranslation(QStringLiteral("apple"), QStringLiteral("苹果（新）"),
                                      QStringLiteral("deepl")));
    // value(0) gives a default entry when the page is empty, so a failed read shows up as failed
    // expectations and not as a crash.
    const HistoryEntry updated = store.page({}, 0, 1).entries.value(0);
    EXPECT_EQ(updated.translation, QStringLiteral("苹果（新）"));
    EXPECT_EQ(updated.service, QStringLiteral("deepl"));
    EXPECT_EQ(updated.count, 2) << "a translation is not a lookup";
}

// A long lookup keeps its first characters, marked as cut, so the file
// stays bounded; the translation that comes later finds the cut entry.
TEST_F(HistoryStoreTest, ALongLookupIsCutAndTheFileStaysBounded) {
    HistoryStore store(path);
    for (int i = 0; i < 12; ++i) {
        const QString text = QString::number(i) + QString(1 << 20, QLatin1Char('w'));
        ASSERT_FALSE(store.record(
            {text, text, QString(1 << 20, QLatin1Char('i')), QString(), QString(), i, i, 1}, 0));
        ASSERT_FALSE(store.setTranslation(text, QString(1 << 20, QChar(0x4e2d)), QString()));
    }
    const HistoryPage page = store.page({}, 0, -1);
    ASSERT_EQ(page.total, 12);
    const HistoryEntry& newest = page.entries[0];
    EXPECT_EQ(newest.text.size(), kMaxHistoryFieldChars);
    EXPECT_TRUE(newest.text.endsWith(QChar(0x2026))) << "a cut entry says so";
    EXPECT_EQ(newest.englishText.size(), kMaxHistoryFieldChars);
    EXPECT_EQ(newest.ipa.size(), 2 * kMaxHistoryFieldChars);
    EXPECT_EQ(newest.translation.size(), kMaxHistoryFieldChars) << "the later translation found it";
    store.release();
    // Twelve megabyte lookups used to make 61 MB.
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += info.size();
    EXPECT_LT(bytes, 2 << 20) << "the history's files hold " << bytes << " bytes";
}

TEST_F(HistoryStoreTest, TranslatedEntriesKeepTheirSourceAndEnglish) {
    HistoryStore store(path);
    ASSERT_FALSE(store.record(entry(QStringLiteral("你好世界"), 5, QStringLiteral("你好世界"),
                                    QStringLiteral("Hello world")),
                              0));
    const HistoryEntry stored = store.page({}, 0, 1).entries.value(0);
    EXPECT_TRUE(stored.translated());
    EXPECT_EQ(stored.englishText, QStringLiteral("Hello world"));
    EXPECT_EQ(stored.text, QStringLiteral("你好世界"));
}

TEST_F(HistoryStoreTest, TheLimitRemovesTheOldest) {
    struct Case {
        int limit;
        QStringList kept;
    };
    // 0 means no limit. A limit equal to the number of entries removes nothing.
    const Case cases[] = {
        {0, {"e", "d", "c", "b", "a"}},
        {2, {"e", "d"}},
        {5, {"e", "d", "c", "b", "a"}},
        {1, {"e"}},
    };
    for (const Case& c : cases) {
        // A folder of its own for each case, or entries kept under one limit would be counted
        // under the next.
        QTemporaryDir own;
        HistoryStore store(own.filePath(QStringLiteral("h.sqlite")));
        qint64 at = 0;
        for (const char* text : {"a", "b", "c", "d", "e"})
            ASSERT_FALSE(store.record(entry(QString::fromLatin1(text), ++at), c.limit));
        // A page size of -1 asks for all entries, so what is missing was removed and not just left
        // off the page.
        EXPECT_EQ(textsOf(store.page({}, 0, -1)), c.kept) << "limit " << c.limit;
    }
    // A text looked up again is new again: it is not the one to go.
    HistoryStore store(path);
    // Entries are dropped by their last lookup, not their first. When "new" arrives, "old" stands
    // at 3 and "middle" at 2, so "middle" goes.
    ASSERT_FALSE(store.record(entry(QStringLiteral("old"), 1), 2));
    ASSERT_FALSE(store.record(entry(QStringLiteral("middle"), 2), 2));
    ASSERT_FALSE(store.record(entry(QStringLiteral("old"), 3), 2));
    ASSERT_FALSE(store.record(entry(QStringLiteral("new"), 4), 2));
    EXPECT_EQ(textsOf(store.page({}, 0, -1)),
              (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
}

TEST_F(HistoryStoreTest, SearchesTextEnglishAndTranslationAsWritten) {
    HistoryStore store(path);
    ASSERT_FALSE(
        store.record(entry(QStringLiteral("Reading is fun"), 1, QStringLiteral("阅读很有趣")), 0));
    ASSERT_FALSE(
        store.record(entry(QStringLiteral("100% sure"), 2, QStringLiteral("百分之百确定")), 0));
    ASSERT_FALSE(store.record(entry(QStringLiteral("snake_case"), 3), 0));
    ASSERT_FALSE(store.record(
        entry(QStringLiteral("猫"), 4, QStringLiteral("猫"), QStringLiteral("Cat")), 0));
    ASSERT_FALSE(store.record(entry(QStringLiteral("100 percent"), 5), 0));
    struct Case {
        QString search;
        QStringList found;
    };
    // Search ignores case for Latin letters and takes "%" and "_" literally. As LIKE wildcards,
    // "100%" would also find "100 percent", "e_c" would match the "erc" in "percent", and "%"
    // would find everything. Quotes are plain text too.
    const Case cases[] = {
        {QStringLiteral("reading"), {QStringLiteral("Reading is fun")}},
        {QStringLiteral("有趣"), {QStringLiteral("Reading is fun")}},
        {QStringLiteral("cat"), {QStringLiteral("猫")}},
        {QStringLiteral("100%"), {QStringLiteral("100% sure")}},
        {QStringLiteral("e_c"), {QStringLiteral("snake_case")}},
        {QStringLiteral("%"), {QStringLiteral("100% sure")}},
        {QStringLiteral("' OR 1=1 --"), {}},
        {QStringLiteral("nothing like it"), {}},
    };
    for (const Case& c : cases) {
        const HistoryPage page = store.page(c.search, 0, 10);
        ASSERT_FALSE(page.failure);
        EXPECT_EQ(textsOf(page), c.found) << c.search.toStdString();
        // The total counts the matches, not the whole history.
        EXPECT_EQ(page.total, c.found.size()) << c.search.toStdString();
    }
    // Pages of a longer list: the total counts them all.
    const HistoryPage second = store.page({}, 2, 2);
    EXPECT_EQ(second.total, 5);
    EXPECT_EQ(textsOf(second),
              (QStringList{QStringLiteral("snake_case"), QStringLiteral("100% sure")}));
}

TEST_F(HistoryStoreTest, RemovedEntriesComeBackAsTheyWereUnlessLookedUpAgain) {
    HistoryStore store(path);
    ASSERT_FALSE(store.record(entry(QStringLiteral("word"), 10, QStringLiteral("词")), 0));
    ASSERT_FALSE(store.record(entry(QStringLiteral("word"), 20), 0));
    std::optional<HistoryFailure> failure;
    // An empty result can mean that there was no such entry or that the removal failed; `failure`
    // tells the two apart.
    const auto removed = store.remove(QStringLiteral("word"), failure);
    ASSERT_FALSE(failure);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->count, 2);
    EXPECT_EQ(store.page({}, 0, 10).total, 0);
    EXPECT_FALSE(store.remove(QStringLiteral("word"), failure)) << "nothing left to remove";

    ASSERT_FALSE(store.restore(*removed));
    // The whole entry is compared: count, both times, translation and service come back, not just
    // the text.
    EXPECT_EQ(store.page({}, 0, 10).entries, QList<HistoryEntry>{*removed});

    // Removed, looked up again, then undone: the new lookup stays.
    ASSERT_TRUE(store.remove(QStringLiteral("word"), failure));
    ASSERT_FALSE(store.record(entry(QStringLiteral("word"), 30), 0));
    // Restoring over a newer entry is no failure, but it changes nothing. Overwriting would bring
    // back 20 as the last time, and merging would give a count of 3.
    ASSERT_FALSE(store.restore(*removed));
    const HistoryEntry now = store.page({}, 0, 1).entries.value(0);
    EXPECT_EQ(now.lastAt, 30);
    EXPECT_EQ(now.count, 1);
}

TEST_F(HistoryStoreTest, ClearingLeavesNothingOnDiskToComeBack) {
    {
        // The block ends the store's life, so the one opened below reads what is on disk.
        HistoryStore store(path);
        for (int i = 0; i < 50; ++i)
            ASSERT_FALSE(store.record(
                entry(QStringLiteral("secret phrase %1").arg(i), i, QStringLiteral("秘密")), 0));
        ASSERT_FALSE(store.clear());
        EXPECT_EQ(store.page({}, 0, 10).total, 0);
    }
    HistoryStore reopened(path);
    EXPECT_EQ(reopened.page({}, 0, 10).total, 0) << "a cleared history stays cleared";
    reopened.release();
    // An empty page is not enough: SQLite can leave deleted text in free pages of the file or in a
    // log beside it. So every file in the folder is searched for the raw bytes, after the store
    // has let go of them.
    for (const QString& file : QDir(folder.path()).entryList(QDir::Files)) {
        QFile bytes(folder.filePath(file));
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        EXPECT_FALSE(bytes.readAll().contains("secret phrase")) << file.toStdString();
    }
}

TEST_F(HistoryStoreTest, ReadingAHistoryNeverMadeMakesNone) {
    HistoryStore store(path);
    const HistoryPage page = store.page({}, 0, 10);
    // A missing file reads as an empty history, not as an error.
    EXPECT_FALSE(page.failure);
    EXPECT_EQ(page.total, 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(store.clear());
    EXPECT_FALSE(QFileInfo::exists(path)) << "clearing nothing makes nothing";
}

TEST_F(HistoryStoreTest, IsCreatedForItsOwnerAlone) {
    HistoryStore store(path);
    ASSERT_FALSE(store.record(entry(QStringLiteral("private"), 1), 0));
    // Qt's permission flags use one hex digit for each class of user, so 0x0077 covers read, write
    // and execute for group and others. It is not the octal mode 077.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "group and others read nothing";
}

TEST_F(HistoryStoreTest, PausedReadsChangeAndCreateNothing) {
    // This store is made before the file exists and is used again after another one has created
    // it, so it can't settle for good that there is nothing to read.
    HistoryStore paused(path);
    paused.setWritable(false);
    const HistoryPage none = paused.page({}, 0, 10);
    EXPECT_FALSE(none.failure);
    EXPECT_EQ(none.total, 0);
    EXPECT_FALSE(QFileInfo::exists(path)) << "reading a history never made creates it";
    EXPECT_FALSE(paused.clear());
    EXPECT_FALSE(QFileInfo::exists(path)) << "clearing nothing creates nothing";

    {
        // The writer is gone before the snapshot is taken, so its own closing work can't be
        // mistaken for a change made by the reader.
        HistoryStore writer(path);
        ASSERT_FALSE(writer.record(entry(QStringLiteral("kept"), 1), 0));
    }
    const QStringList before = folderState(folder.path());
    const HistoryPage page = paused.page({}, 0, 10);
    EXPECT_EQ(textsOf(page), QStringList{QStringLiteral("kept")});
    // Comparing after the release also covers whatever letting go of the file might write.
    paused.release();
    EXPECT_EQ(folderState(folder.path()), before) << "no log files, no change";
}

TEST_F(HistoryStoreTest, AFileThatIsNotAHistoryIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"text",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("my notes, not a database\n");
         }},
        {"another database",
         [](const QString& p) {
             {
                 // The handle and the query must be gone before removeDatabase is called, which is
                 // why they have a block of their own; Qt warns about a connection still in use.
                 QSqlDatabase db =
                     QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                 db.setDatabaseName(p);
                 ASSERT_TRUE(db.open());
                 // A valid SQLite file with somebody else's table: being able to open it as a
                 // database is not enough.
                 QSqlQuery(db).exec(QStringLiteral("CREATE TABLE mine (x)"));
                 db.close();
             }
             QSqlDatabase::removeDatabase(QStringLiteral("other"));
         }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p), 0600), 0); }},
        {"a link to a history",
         [](const QString& p) {
             // The target is a real history, so it is the link itself that gets refused. It lies
             // in the same folder, where the snapshot covers it too.
             const QString real = p + QStringLiteral(".real");
             {
                 HistoryStore elsewhere(real);
                 ASSERT_FALSE(elsewhere.record(entry(QStringLiteral("kept"), 1), 0));
             }
             ASSERT_TRUE(QFile::link(real, p));
         }},
    };
    for (const Case& c : cases) {
        QTemporaryDir own;
        const QString file = own.filePath(QStringLiteral("sivra-history.sqlite"));
        c.make(file);
        const QStringList before = folderState(own.path());
        for (bool writable : {true, false}) {
            HistoryStore store(file);
            store.setWritable(writable);
            // A failure is what is wanted here, so the check is the reverse of the ones in other
            // tests.
            EXPECT_TRUE(store.record(entry(QStringLiteral("x"), 1), 0)) << c.what;
            EXPECT_TRUE(store.page({}, 0, 10).failure) << c.what << " writable " << writable;
        }
        EXPECT_EQ(folderState(own.path()), before) << c.what;
    }
}

TEST_F(HistoryStoreTest, AKilledWriterLosesNothingItRecorded) {
    QProcess writer;
    writer.start(QStringLiteral(SIVRA_HISTORY_WRITER), {path, QStringLiteral("3")});
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    ASSERT_EQ(writer.readAll().trimmed(), QByteArray("recorded"));
    ::kill(pid_t(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(5000));

    HistoryStore store(path);
    const HistoryPage page = store.page({}, 0, 10);
    ASSERT_FALSE(page.failure);
    EXPECT_EQ(textsOf(page),
              (QStringList{QStringLiteral("lookup number 2"), QStringLiteral("lookup number 1"),
                           QStringLiteral("lookup number 0")}));
}

TEST(History, AnswersInOrderOffTheCallersThreadAndFinishesOnQuit) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("h.sqlite"));
    {
        History history(path);
        // Nothing waits for these calls. The page asked for next must still see all 40, which
        // shows that requests are carried out in the order they were made.
        for (int i = 0; i < 40; ++i)
            history.record(entry(QStringLiteral("text %1").arg(i), i));
        std::optional<HistoryPage> seen;
        history.page(QStringLiteral("text 3"), 0, 100,
                     [&](const HistoryPage& page) { seen = page; });
        ASSERT_TRUE(sivra::testing::waitUntil([&] { return seen.has_value(); }));
        EXPECT_EQ(seen->total, 11) << "text 3 and text 30 to 39, all recorded before the read";
        // No read follows these 20, so only the destructor can make sure they are written. With
        // the 40 before them that makes 60.
        for (int i = 40; i < 60; ++i)
            history.record(entry(QStringLiteral("text %1").arg(i), i));
    } // quits here: what was asked for is written first
    HistoryStore store(path);
    EXPECT_EQ(store.page({}, 0, 1).total, 60);
}

TEST(History, PausedRecordsNothingButStillReadsAndClears) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("h.sqlite"));
    History history(path);
    history.setPolicy(false, kDefaultHistoryLimit);
    history.record(entry(QStringLiteral("while paused"), 1));
    // A translation that arrives while paused must not create a row or a file either.
    history.setTranslation(QStringLiteral("while paused"), QStringLiteral("暂停"), {});
    bool read = false;
    history.page({}, 0, 10, [&](const HistoryPage& page) {
        EXPECT_EQ(page.total, 0);
        read = true;
    });
    // Requests keep their order, so once this read has answered, the two before it have been dealt
    // with and a missing file means something.
    ASSERT_TRUE(sivra::testing::waitUntil([&] { return read; }));
    EXPECT_FALSE(QFileInfo::exists(path)) << "not a row, not a file";

    history.setPolicy(true, kDefaultHistoryLimit);
    history.record(entry(QStringLiteral("kept"), 2));
    // The pause comes right after the recording without a wait in between. "kept" must still be
    // stored, since each request goes by the policy set before it.
    history.setPolicy(false, kDefaultHistoryLimit);
    std::optional<HistoryPage> seen;
    history.page({}, 0, 10, [&](const HistoryPage& page) { seen = page; });
    ASSERT_TRUE(sivra::testing::waitUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(textsOf(*seen), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("h.sqlite")})
        << "paused, no log files stay";

    bool cleared = false;
    // Clearing is still carried out while recording is paused.
    history.clear([&](std::optional<HistoryFailure> failure) {
        EXPECT_FALSE(failure);
        cleared = true;
    });
    ASSERT_TRUE(sivra::testing::waitUntil([&] { return cleared; }));
    // A separate store reads the file itself, so the result doesn't rest on what `history` says.
    HistoryStore reopened(path);
    EXPECT_EQ(reopened.page({}, 0, 10).total, 0);
}

TEST(History, SaysARecordingThatFailed) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("h.sqlite"));
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file belongs
    History history(path);
    std::optional<HistoryFailure> said;
    // record takes no callback, so this handler is how its failure gets back to the caller. It is
    // set first so that the failure can't come too early.
    history.setFailureHandler([&](HistoryFailure failure) { said = failure; });
    history.record(entry(QStringLiteral("lost"), 1));
    ASSERT_TRUE(sivra::testing::waitUntil([&] { return said.has_value(); }));
    EXPECT_EQ(*said, HistoryFailure::NotHistory);
}

} // namespace

namespace {

// A history with one damaged page says so, shows what it can, and moved
// aside is kept under a name of its own while a new history takes every row
// that can still be read.
TEST_F(HistoryStoreTest, ADamagedHistoryIsMovedAsideWithItsReadableRows) {
    {
        HistoryStore store(path);
        for (int i = 0; i < 2000; ++i) {
            const QString text = QStringLiteral("entry number %1 with some words").arg(i);
            ASSERT_FALSE(store.record({text, text, QStringLiteral("/ˈwɜːrdz/"),
                                       QStringLiteral("第 %1 条").arg(i), QString(), i, i, 1},
                                      0));
        }
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 40 * 4096);
        file.seek(20 * 4096); // a 4 KB page in the middle of the table
        file.write(QByteArray(4096, '\xAB'));
    }
    HistoryStore store(path);
    const HistoryPage damaged = store.page({}, 0, -1);
    ASSERT_TRUE(damaged.failure);
    EXPECT_EQ(*damaged.failure, HistoryFailure::Damaged);

    const MovedAside moved = store.moveAside();
    EXPECT_FALSE(moved.failure);
    EXPECT_TRUE(QFileInfo::exists(moved.keptAs)) << "the damaged file is kept";
    EXPECT_TRUE(moved.keptAs.contains(QStringLiteral("damaged")));
    EXPECT_GT(moved.salvaged, 1500) << "one bad page loses a few rows, not all";
    EXPECT_LT(moved.salvaged, 2000);
    const HistoryPage fresh = store.page({}, 0, -1);
    EXPECT_FALSE(fresh.failure);
    EXPECT_EQ(fresh.total, moved.salvaged);
    EXPECT_FALSE(
        store.record({QStringLiteral("new"), QStringLiteral("new"), {}, {}, {}, 9, 9, 1}, 0))
        << "and it records again";
}

// Another program holding the file locked is named as such.
TEST_F(HistoryStoreTest, AFileLockedByAnotherProgramIsSaidToBeLocked) {
    {
        HistoryStore store(path);
        ASSERT_FALSE(
            store.record({QStringLiteral("a"), QStringLiteral("a"), {}, {}, {}, 1, 1, 1}, 0));
    }
    const QString name = QStringLiteral("other-program");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(hold.exec(QStringLiteral("UPDATE history SET count = count")));
        HistoryStore store(path);
        const HistoryPage page = store.page({}, 0, -1);
        ASSERT_TRUE(page.failure);
        EXPECT_EQ(*page.failure, HistoryFailure::Locked);
        hold.exec(QStringLiteral("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

namespace {

// The history's schema in a file: its version and its columns.
struct Schema {
    int version = 0;
    QStringList columns;
};

Schema schemaOf(const QString& path) {
    Schema schema;
    const QString name = QStringLiteral("schema-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        schema.version = query.value(0).toInt();
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(history)")));
        while (query.next())
            schema.columns << query.value(1).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return schema;
}

// A file the first version wrote (three lookups, shipped as a fixture):
// read as it is while paused, migrated when written, nothing lost.
TEST(HistoryMigration, AFileOfTheFirstVersionOpensAndTakesItsNewColumn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sivra-history.sqlite"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(SIVRA_TEST_DATA_DIR "/history/made-by-version-1.sqlite"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(schemaOf(path).version, 1);
    {
        HistoryStore paused(path);
        paused.setWritable(false);
        const HistoryPage page = paused.page({}, 0, 10);
        ASSERT_FALSE(page.failure);
        ASSERT_EQ(page.entries.size(), 3);
        EXPECT_EQ(page.entries.front().text, QStringLiteral("lookup number 2"));
        EXPECT_EQ(page.entries.front().accent, QStringLiteral("us")) << "the first version's IPA";
    }
    EXPECT_EQ(schemaOf(path).version, 1) << "reading changes nothing";

    HistoryStore store(path);
    HistoryEntry british{QStringLiteral("Go home"),
                         QStringLiteral("Go home"),
                         QStringLiteral("ˈɡəʊ ˈhəʊm"),
                         QStringLiteral("回家"),
                         QStringLiteral("mymemory"),
                         10,
                         10,
                         1};
    british.accent = QStringLiteral("uk");
    ASSERT_FALSE(store.record(british, 0));
    const HistoryPage page = store.page({}, 0, 10);
    ASSERT_FALSE(page.failure);
    ASSERT_EQ(page.entries.size(), 4);
    EXPECT_EQ(page.entries.front(), british);
    EXPECT_EQ(page.entries.back().text, QStringLiteral("lookup number 0"));
    EXPECT_EQ(page.entries.back().accent, QStringLiteral("us"));
    EXPECT_EQ(page.entries.back().translation, QStringLiteral("查询"));
    store.release();
    const Schema migrated = schemaOf(path);
    EXPECT_EQ(migrated.version, 2);
    EXPECT_TRUE(migrated.columns.contains(QStringLiteral("accent")))
        << migrated.columns.join(u' ').toStdString();
}

// A file a later SIVRA wrote is read, never written.
TEST(HistoryMigration, AFileOfALaterVersionIsReadNotWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sivra-history.sqlite"));
    {
        HistoryStore store(path);
        ASSERT_FALSE(
            store.record({QStringLiteral("kept"), QStringLiteral("kept"), {}, {}, {}, 1, 1, 1}, 0));
    }
    {
        const QString name = QStringLiteral("later");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=99"));
        }
        QSqlDatabase::removeDatabase(name);
    }
    HistoryStore store(path);
    EXPECT_EQ(store.record({QStringLiteral("new"), QStringLiteral("new"), {}, {}, {}, 2, 2, 1}, 0),
              HistoryFailure::ReadOnly);
    const HistoryPage page = store.page({}, 0, 10);
    ASSERT_FALSE(page.failure);
    ASSERT_EQ(page.entries.size(), 1);
    EXPECT_EQ(page.entries.front().text, QStringLiteral("kept"));
    EXPECT_EQ(schemaOf(path).version, 99);
}

} // namespace
