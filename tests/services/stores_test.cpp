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

} // namespace
