#include "sivra/services/atomic_file.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/stores.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <sys/stat.h>

using namespace sivra::services;

namespace {

TEST(Settings, LoadsStoredTextsWithDefaults) {
    struct Case {
        std::optional<QString> stored;
        bool autoSpeak;
        QString hotkey;
    };
    const Case cases[] = {
        {std::nullopt, true, kDefaultHotkey},
        {QStringLiteral(R"({"autoSpeak":false})"), false, kDefaultHotkey},
        {QStringLiteral(R"({"autoSpeak":null,"hotkey":null})"), true, kDefaultHotkey},
        {QStringLiteral(R"({"autoSpeak":true,"hotkey":""})"), true, kDefaultHotkey},
        {QStringLiteral(R"({"hotkey":"Alt+Space"})"), true, QStringLiteral("Alt+Space")},
        {QStringLiteral(R"({"hotkey":"not an accelerator"})"), true,
         QStringLiteral("not an accelerator")},
        {QStringLiteral(R"({"hotkey":42,"autoSpeak":0})"), false, kDefaultHotkey},
        {QStringLiteral(R"({"autoSpeak":"no"})"), true, kDefaultHotkey},
        {QStringLiteral(R"([false])"), true, kDefaultHotkey},
        {QStringLiteral("{broken"), true, kDefaultHotkey},
        {QString(), true, kDefaultHotkey},
    };
    for (const auto& c : cases) {
        MemoryKeyValueStore store;
        if (c.stored)
            store.set(kSettingsKey, *c.stored);
        const Settings settings = loadSettings(store);
        EXPECT_EQ(settings.autoSpeak, c.autoSpeak)
            << c.stored.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(settings.hotkey, c.hotkey)
            << c.stored.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(Settings, SavesMembersInOrderAndLeavesMalformedTextUntilThen) {
    MemoryKeyValueStore store;
    store.set(kSettingsKey, QStringLiteral("{broken"));
    loadSettings(store);
    EXPECT_EQ(store.get(kSettingsKey), QStringLiteral("{broken")) << "reading never rewrites";
    saveSettings(store, {false, QStringLiteral("Shift+\"F5\"")});
    EXPECT_EQ(store.get(kSettingsKey),
              QStringLiteral(R"({"autoSpeak":false,"hotkey":"Shift+\"F5\""})"));
}

TEST(Favorites, AddKeepsTextsUniqueNewestFirstAndCapped) {
    MemoryKeyValueStore store;
    addFavorite(store, {QStringLiteral("one"), QStringLiteral("一"), 1});
    addFavorite(store, {QStringLiteral("two"), QString(), 2});
    addFavorite(store, {QStringLiteral("one"), QStringLiteral("changed"), 3});
    addFavorite(store, {QStringLiteral("One"), QString(), 4});
    addFavorite(store, {QStringLiteral("one "), QString(), 5});
    EXPECT_EQ(store.get(kFavoritesKey),
              QStringLiteral(R"([{"text":"one ","translation":"","at":5},)"
                             R"({"text":"One","translation":"","at":4},)"
                             R"({"text":"two","translation":"","at":2},)"
                             R"({"text":"one","translation":"一","at":1}])"));
    EXPECT_TRUE(hasFavorite(store, QStringLiteral("One")));
    EXPECT_FALSE(hasFavorite(store, QStringLiteral("ONE")));

    for (int i = 0; i < 600; ++i)
        addFavorite(store, {QStringLiteral("word %1").arg(i), QString(), 100 + i});
    const auto favorites = loadFavorites(store);
    ASSERT_EQ(favorites.size(), kMaxFavorites);
    EXPECT_EQ(favorites.front().text, QStringLiteral("word 599"));
    EXPECT_EQ(favorites.back().text, QStringLiteral("word 100"));
}

TEST(Favorites, RemoveAndMalformedStore) {
    MemoryKeyValueStore store;
    addFavorite(store, {QStringLiteral("keep"), QString(), 1});
    addFavorite(store, {QStringLiteral("drop"), QString(), 2});
    removeFavorite(store, QStringLiteral("drop"));
    removeFavorite(store, QStringLiteral("absent"));
    ASSERT_EQ(loadFavorites(store).size(), 1);
    EXPECT_EQ(loadFavorites(store).front().text, QStringLiteral("keep"));

    for (const char* stored : {"{}", "not json", "\"text\"", ""}) {
        store.set(kFavoritesKey, QString::fromUtf8(stored));
        EXPECT_TRUE(loadFavorites(store).isEmpty()) << stored;
    }
}

TEST(FileStore, RoundTripsAndReportsFailedWrites) {
    QTemporaryDir dir;
    FileKeyValueStore store(dir.path() + QStringLiteral("/data"));
    EXPECT_FALSE(store.get(kSettingsKey).has_value());
    ASSERT_TRUE(store.set(kSettingsKey, QStringLiteral("{\"hotkey\":\"中文\"}")));
    EXPECT_EQ(store.get(kSettingsKey), QStringLiteral("{\"hotkey\":\"中文\"}"));

    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    FileKeyValueStore broken(blocker.fileName());
    EXPECT_FALSE(broken.set(kSettingsKey, QStringLiteral("{}")));
}

// Killing a writer at any moment leaves the old or the new value, never a
// mix or a truncated file.
TEST(FileStore, OnlyRegularFilesOfSensibleSizeAreRead) {
    QTemporaryDir dir;
    FileKeyValueStore store(dir.path());
    const QString path = store.pathOf(kSettingsKey);
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"link to /dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"oversized",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(FileKeyValueStore::kMaxValueBytes + 1));
         }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(store.get(kSettingsKey), std::nullopt) << c.name;
        EXPECT_EQ(loadSettings(store), Settings{}) << c.name;
        EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << "left in place";
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

// A stored list too large or too odd to read is never replaced by the one
// change the user makes: the change is refused, and the file kept.
TEST(FileStore, ChangesToAnUnreadableStoreAreRefused) {
    QTemporaryDir dir;
    FileKeyValueStore store(dir.path());
    const QString path = store.pathOf(kFavoritesKey);
    auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    // Favorites of 3.5 MiB each: the fifth would take the file past the
    // ceiling, so it is refused and the four stay.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(addFavorite(
            store, {QString(3 << 20, QChar(u'a' + i)) + QString(512 << 10, u'x'), QString(), i}));
    const QByteArray four = fileBytes();
    EXPECT_FALSE(addFavorite(store, {QString(3584 << 10, u'e'), QString(), 5}));
    EXPECT_EQ(fileBytes(), four);
    EXPECT_EQ(loadFavorites(store).size(), 4);

    // A file grown past the ceiling by someone else: read as nothing, and
    // neither an addition nor a removal replaces it.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.write(QByteArray(2 << 20, ' ')) > 0);
    }
    const QByteArray grown = fileBytes();
    EXPECT_TRUE(store.isUnreadable(kFavoritesKey));
    EXPECT_FALSE(addFavorite(store, {QStringLiteral("small"), QString(), 6}));
    EXPECT_FALSE(removeFavorite(store, QStringLiteral("small")));
    EXPECT_EQ(fileBytes(), grown);

    // Settings behave the same; a missing file is simply written.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), store.pathOf(kSettingsKey)));
    EXPECT_FALSE(saveSettings(store, {}));
    EXPECT_TRUE(QFileInfo(store.pathOf(kSettingsKey)).isSymLink());
    FileKeyValueStore fresh(dir.path() + QStringLiteral("/fresh"));
    EXPECT_FALSE(fresh.isUnreadable(kSettingsKey));
    EXPECT_TRUE(saveSettings(fresh, {}));
}

TEST(Favorites, UnreadableMemoryStoreRefusesChanges) {
    MemoryKeyValueStore store;
    addFavorite(store, {QStringLiteral("kept"), QString(), 1});
    store.unreadableKeys << kFavoritesKey;
    EXPECT_FALSE(addFavorite(store, {QStringLiteral("new"), QString(), 2}));
    EXPECT_FALSE(removeFavorite(store, QStringLiteral("kept")));
    store.unreadableKeys.clear();
    ASSERT_EQ(loadFavorites(store).size(), 1);
}

// Writes replace only a regular file: whatever a link at the target points
// to is never touched, and special files stay.
TEST(AtomicWrite, NeverWritesThroughLinksOrOverSpecialFiles) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"link to a file",
         [&] {
             QFile file(elsewhere);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("precious");
             file.close();
             ASSERT_TRUE(QFile::link(elsewhere, target));
         }},
        {"dangling link", [&] { ASSERT_TRUE(QFile::link(elsewhere, target)); }},
        {"link to a device",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), target)); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0); }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(target)); }},
    };
    for (const Case& c : cases) {
        c.make();
        const QFileInfo before(target);
        const bool hadElsewhere = QFileInfo::exists(elsewhere);
        const auto error = writeFileAtomically(target, "new content");
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_FALSE(error->isEmpty()) << c.name;
        EXPECT_EQ(QFileInfo(target).isSymLink(), before.isSymLink()) << c.name;
        EXPECT_EQ(QFileInfo::exists(elsewhere), hadElsewhere) << c.name << ": link followed";
        if (hadElsewhere) {
            QFile file(elsewhere);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "precious") << c.name;
        }
        QDir(target).removeRecursively();
        QFile::remove(target);
        QFile::remove(elsewhere);
    }
    // A regular file is replaced, keeping its permissions.
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(writeFileAtomically(target, "new"), std::nullopt);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).size(), 1)
        << "no temporary left";
}

TEST(FileStore, KillMinusNineNeverLeavesABrokenFile) {
    QTemporaryDir dir;
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(SIVRA_STORE_WRITER), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted());
        QThread::msleep(20 + random() % 80);
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        const auto value = FileKeyValueStore(dir.path()).get(kFavoritesKey);
        if (!value)
            continue; // killed before the first write finished
        const bool whole =
            *value == QStringLiteral("[") + QString(200000, u'a') + QStringLiteral("]") ||
            *value == QStringLiteral("[") + QString(300000, u'b') + QStringLiteral("]");
        ASSERT_TRUE(whole) << "round " << round << ": " << value->size() << " characters";
    }
}

// The models hold what the store holds: read once, and a change the store
// refuses is not made in memory either.
TEST(StoreModels, ChangesAreWrittenAndRefusalsChangeNothing) {
    MemoryKeyValueStore store;
    store.set(kSettingsKey, QStringLiteral(R"({"autoSpeak":false,"hotkey":"Alt+F5"})"));
    SettingsModel settings(store);
    FavoritesModel favorites(store);
    EXPECT_EQ(settings.settings(), (Settings{false, QStringLiteral("Alt+F5")}));

    store.set(kSettingsKey, QStringLiteral("{}"));
    EXPECT_EQ(settings.settings().hotkey, QStringLiteral("Alt+F5")) << "read once";
    ASSERT_TRUE(settings.update({true, QStringLiteral("Alt+F6")}));
    EXPECT_EQ(loadSettings(store), (Settings{true, QStringLiteral("Alt+F6")}));

    ASSERT_TRUE(favorites.add({QStringLiteral("one"), QStringLiteral("一"), 1}));
    ASSERT_TRUE(favorites.add({QStringLiteral("one"), QStringLiteral("壹"), 2}));
    EXPECT_EQ(loadFavorites(store), favorites.list());
    EXPECT_EQ(favorites.list().size(), 1) << "kept once";

    store.failWrites = true;
    EXPECT_FALSE(settings.update({false, QStringLiteral("F9")}));
    EXPECT_EQ(settings.settings().hotkey, QStringLiteral("Alt+F6"));
    EXPECT_FALSE(favorites.add({QStringLiteral("two"), QString(), 3}));
    EXPECT_FALSE(favorites.remove(QStringLiteral("one")));
    EXPECT_TRUE(favorites.contains(QStringLiteral("one")));
    EXPECT_FALSE(favorites.contains(QStringLiteral("two")));

    store.failWrites = false;
    store.unreadableKeys << kFavoritesKey;
    EXPECT_FALSE(favorites.add({QStringLiteral("two"), QString(), 3}))
        << "a stored list that cannot be read is never replaced";
    EXPECT_FALSE(favorites.add({QStringLiteral("one"), QString(), 3}));
}

} // namespace
