#include "sivra/base/atomic_file.h"
#include "sivra/services/config_file.h"
#include "sivra/services/favorites.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/translation_config.h"
#include "sivra/services/user_settings.h"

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
using sivra::base::writeFileAtomically;

namespace {

// Loading settings has no failure result: whatever text is stored, each member ends up with its
// stored value or its default.
TEST(Settings, LoadsStoredTextsWithDefaults) {
    struct Case {
        // No value means the key was never set; a null QString is set as an empty text. The first
        // and last cases cover the two, and both must give the defaults.
        std::optional<QString> stored;
        bool autoSpeak;
        QString hotkey;
    };
    // The members fall back one by one. In the case with hotkey 42 and autoSpeak 0, the number is
    // no hotkey, so the default is used, yet 0 still reads as false. Null gives the default, and
    // the string "no" leaves autoSpeak true. A hotkey only has to be a non-empty text here: "not
    // an accelerator" comes through unchanged.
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
    saveSettings(store, {false, QStringLiteral("Shift+\"F5\""), QStringLiteral("slt"), 1.1});
    EXPECT_EQ(
        store.get(kSettingsKey),
        QStringLiteral(
            R"({"autoSpeak":false,"hotkey":"Shift+\"F5\"","voice":"slt","speechRate":1.1,"keepHistory":true,"historyLimit":10000,"regionHotkey":"","ipaAccent":"us"})"));
}

TEST(Settings, TheIpaAccentIsAmericanUnlessBritishIsStored) {
    struct Case {
        const char* stored;
        const char* accent;
    };
    const Case cases[] = {{R"({})", "us"},
                          {R"({"ipaAccent":"uk"})", "uk"},
                          {R"({"ipaAccent":"us"})", "us"},
                          {R"({"ipaAccent":"UK"})", "us"},
                          {R"({"ipaAccent":1})", "us"}};
    for (const Case& c : cases) {
        MemoryKeyValueStore store;
        store.set(kSettingsKey, QString::fromUtf8(c.stored));
        const Settings settings = loadSettings(store);
        EXPECT_EQ(settings.ipaAccent, QString::fromUtf8(c.accent)) << c.stored;
        ASSERT_TRUE(saveSettings(store, settings));
        EXPECT_EQ(loadSettings(store), settings) << c.stored;
    }
}

TEST(Settings, HistorySwitchAndLimitReadAsWrittenElseTheDefaults) {
    struct Case {
        const char* stored;
        bool keep;
        int limit;
    };
    // A limit of 0 is a real value and is kept, while -1, the string "20" and 1e12, which does not
    // fit a 32-bit int, give the default rather than the nearest allowed number. The switch
    // follows autoSpeak: 0 is false, null is the default.
    const Case cases[] = {
        {R"({})", true, kDefaultHistoryLimit},
        {R"({"keepHistory":false,"historyLimit":0})", false, 0},
        {R"({"keepHistory":true,"historyLimit":500})", true, 500},
        {R"({"keepHistory":null,"historyLimit":-1})", true, kDefaultHistoryLimit},
        {R"({"keepHistory":0,"historyLimit":"20"})", false, kDefaultHistoryLimit},
        {R"({"historyLimit":1e12})", true, kDefaultHistoryLimit},
    };
    for (const Case& c : cases) {
        MemoryKeyValueStore store;
        store.set(kSettingsKey, QString::fromUtf8(c.stored));
        const Settings settings = loadSettings(store);
        EXPECT_EQ(settings.keepHistory, c.keep) << c.stored;
        EXPECT_EQ(settings.historyLimit, c.limit) << c.stored;
        ASSERT_TRUE(saveSettings(store, settings));
        // Values replaced by defaults on the first read must survive a save and a second read
        // unchanged, otherwise settings would drift each time they are stored.
        EXPECT_EQ(loadSettings(store), settings) << "written back as read: " << c.stored;
    }
}

// The region's hotkey is off unless the user recorded one; what is stored
// is kept as it is (the hotkey control decides whether it parses).
TEST(Settings, RegionHotkeyIsNoneUnlessStored) {
    struct Case {
        const char* stored;
        const char* region;
    };
    // An empty text differs here from the main hotkey: there "" brings back kDefaultHotkey, here
    // it stays empty and means no hotkey. A number is treated like an absent member.
    const Case cases[] = {
        {R"({})", ""},
        {R"({"regionHotkey":"CmdOrCtrl+Alt+R"})", "CmdOrCtrl+Alt+R"},
        {R"({"regionHotkey":""})", ""},
        {R"({"regionHotkey":5})", ""},
    };
    for (const Case& c : cases) {
        MemoryKeyValueStore store;
        store.set(kSettingsKey, QString::fromUtf8(c.stored));
        const Settings settings = loadSettings(store);
        EXPECT_EQ(settings.regionHotkey, QString::fromUtf8(c.region)) << c.stored;
        ASSERT_TRUE(saveSettings(store, settings));
        EXPECT_EQ(loadSettings(store), settings) << "written back as read: " << c.stored;
    }
}

// A voice SIVRA does not offer, or a rate no listener can follow, reads as
// the default.
TEST(Settings, SpeechChoicesOutOfRangeReadAsTheDefaults) {
    struct Case {
        const char* stored;
        QString voice;
        double rate;
    };
    // A rate out of range is not moved to the nearest bound: 0.1 and 1e308 both become 0.95. The
    // voice has to be one of a known set, so a text shaped like a path gives "rms" instead of
    // being passed on.
    const Case cases[] = {
        {R"({"voice":"kal16","speechRate":0.8})", QStringLiteral("kal16"), 0.8},
        {R"({"voice":"../../evil","speechRate":0.1})", QStringLiteral("rms"), 0.95},
        {R"({"voice":7,"speechRate":"fast"})", QStringLiteral("rms"), 0.95},
        {R"({"speechRate":1e308})", QStringLiteral("rms"), 0.95},
        {R"({})", QStringLiteral("rms"), 0.95},
    };
    for (const auto& c : cases) {
        MemoryKeyValueStore store;
        store.set(kSettingsKey, QString::fromUtf8(c.stored));
        const Settings settings = loadSettings(store);
        EXPECT_EQ(settings.voice, c.voice) << c.stored;
        EXPECT_DOUBLE_EQ(settings.speechRate, c.rate) << c.stored;
    }
}

// Adding a text that is already listed changes nothing: the old entry keeps its translation, its
// time and its place.
TEST(Favorites, AddKeepsTextsUniqueNewestFirstWithNoCap) {
    MemoryKeyValueStore store;
    FavoritesModel favorites(store);
    favorites.add({QStringLiteral("one"), QStringLiteral("一"), 1});
    favorites.add({QStringLiteral("two"), QString(), 2});
    favorites.add({QStringLiteral("one"), QStringLiteral("changed"), 3});
    favorites.add({QStringLiteral("One"), QString(), 4});
    favorites.add({QStringLiteral("one "), QString(), 5});
    // Five additions leave four entries. The second "one" is dropped, so the entry from time 1
    // still has its first translation and stays last, while "One" and "one " count as different
    // texts because case and spaces matter. The comparison is with the exact stored text, so the
    // order of members and the lack of spaces are part of the format.
    EXPECT_EQ(store.get(kFavoritesKey),
              QStringLiteral(R"([{"text":"one ","translation":"","at":5},)"
                             R"({"text":"One","translation":"","at":4},)"
                             R"({"text":"two","translation":"","at":2},)"
                             R"({"text":"one","translation":"一","at":1}])"));
    EXPECT_TRUE(favorites.contains(QStringLiteral("One")));
    EXPECT_FALSE(favorites.contains(QStringLiteral("ONE")));

    // 600 new texts on top of the 4 already there give 604, with "word 599" in front and the first
    // entry, "one", still at the end.
    for (int i = 0; i < 600; ++i)
        favorites.add({QStringLiteral("word %1").arg(i), QString(), 100 + i});
    const auto stored = loadFavorites(store);
    ASSERT_EQ(stored.size(), 604) << "nothing is cut";
    EXPECT_EQ(stored.front().text, QStringLiteral("word 599"));
    EXPECT_EQ(stored.back().text, QStringLiteral("one"));
}

TEST(Favorites, RemoveAndMalformedStore) {
    MemoryKeyValueStore store;
    FavoritesModel favorites(store);
    favorites.add({QStringLiteral("keep"), QString(), 1});
    favorites.add({QStringLiteral("drop"), QString(), 2});
    favorites.remove(QStringLiteral("drop"));
    // Removing a text that is not in the list must leave the other entries alone.
    favorites.remove(QStringLiteral("absent"));
    ASSERT_EQ(loadFavorites(store).size(), 1);
    EXPECT_EQ(loadFavorites(store).front().text, QStringLiteral("keep"));

    // These texts hold no favorites list, and reading them gives an empty one. Only loading is
    // tried here; changing such a store is refused, as NoStoredFileIsLostToOneChange checks.
    for (const char* stored : {"{}", "not json", "\"text\"", ""}) {
        store.set(kFavoritesKey, QString::fromUtf8(stored));
        EXPECT_TRUE(loadFavorites(store).isEmpty()) << stored;
    }
}

Favorite keptWord(const QString& word, const QString& sentence, qint64 at) {
    Favorite favorite{word, QStringLiteral("v. 跑；奔跑"), at};
    favorite.word = KeptWord{QStringLiteral("run"), QStringLiteral("/ˈræn/"), sentence,
                             QStringLiteral("他们跑回家了。")};
    return favorite;
}

TEST(Favorites, KeepsWordsByWordAndSentenceApartFromTexts) {
    MemoryKeyValueStore store;
    FavoritesModel favorites(store);
    favorites.add({QStringLiteral("ran"), QStringLiteral("跑了"), 1});
    favorites.add(keptWord(QStringLiteral("ran"), QStringLiteral("They ran home."), 2));
    favorites.add(keptWord(QStringLiteral("ran"), QStringLiteral("She ran a shop."), 3));
    favorites.add(keptWord(QStringLiteral("ran"), QStringLiteral("They ran home."), 4));
    ASSERT_EQ(loadFavorites(store).size(), 3) << "one entry per word and sentence";
    EXPECT_TRUE(favorites.contains(QStringLiteral("ran")));
    EXPECT_TRUE(favorites.containsWord(QStringLiteral("ran"), QStringLiteral("They ran home.")));
    EXPECT_FALSE(favorites.containsWord(QStringLiteral("ran"), QStringLiteral("Ran.")));

    // Read back whole, the kind and the word's members as written.
    const QList<Favorite> stored = loadFavorites(store);
    EXPECT_EQ(stored[1], keptWord(QStringLiteral("ran"), QStringLiteral("They ran home."), 2));
    EXPECT_FALSE(stored[2].word);
    EXPECT_TRUE(
        store.get(kFavoritesKey)->contains(QStringLiteral(R"("kind":"word","lemma":"run")")));

    // Each kind is removed on its own.
    favorites.remove(QStringLiteral("ran"));
    EXPECT_FALSE(favorites.contains(QStringLiteral("ran")));
    ASSERT_EQ(loadFavorites(store).size(), 2);
    favorites.removeWord(QStringLiteral("ran"), QStringLiteral("She ran a shop."));
    ASSERT_EQ(loadFavorites(store).size(), 1);
    EXPECT_EQ(loadFavorites(store).front().word->sentence, QStringLiteral("They ran home."));
}

TEST(Favorites, FilesOfEarlierVersionsLoadAsTexts) {
    MemoryKeyValueStore store;
    // As 0.x wrote them: no kind, a source for translated entries only.
    store.set(kFavoritesKey,
              QStringLiteral(R"([{"text":"Good morning","translation":"早上好","at":5},)"
                             R"({"text":"Cat","translation":"猫","at":4,"source":"猫"}])"));
    const QList<Favorite> loaded = loadFavorites(store);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_FALSE(loaded[0].word);
    EXPECT_FALSE(loaded[1].word);
    EXPECT_EQ(loaded[1].source, QStringLiteral("猫"));
    // A change writes the old entries back as they were.
    FavoritesModel favorites(store);
    favorites.add(keptWord(QStringLiteral("cat"), QString(), 6));
    EXPECT_TRUE(store.get(kFavoritesKey)
                    ->endsWith(QStringLiteral(
                        R"({"text":"Good morning","translation":"早上好","at":5},)"
                        R"({"text":"Cat","translation":"猫","at":4,"source":"猫"}])")));
}

TEST(FileStore, RoundTripsAndReportsFailedWrites) {
    QTemporaryDir dir;
    // The data folder does not exist yet, so the first get finds nothing and the first set has to
    // create the folder as well as the file.
    FileKeyValueStore store(dir.path() + QStringLiteral("/data"));
    EXPECT_FALSE(store.get(kSettingsKey).has_value());
    ASSERT_TRUE(store.set(kSettingsKey, QStringLiteral("{\"hotkey\":\"中文\"}")));
    EXPECT_EQ(store.get(kSettingsKey), QStringLiteral("{\"hotkey\":\"中文\"}"));

    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    FileKeyValueStore broken(blocker.fileName());
    EXPECT_FALSE(broken.set(kSettingsKey, QStringLiteral("{}")));
}

// What the user keeps (favorites, settings, the services' choice, which may
// hold a key) is the user's alone from the first write; a file the user
// has given another mode keeps it.
TEST(FileStore, TheUsersFilesAreTheirsAlone) {
    QTemporaryDir dir;
    // Only the permission bits are compared. A file that cannot be examined gives 0, which matches
    // none of the expected modes, so a file that was not written fails the check.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    FileKeyValueStore store(dir.path());
    ASSERT_TRUE(store.set(kFavoritesKey, QStringLiteral("[]")));
    const QString favorites = dir.path() + QStringLiteral("/sivra.favorites.json");
    ASSERT_TRUE(QFileInfo::exists(favorites));
    EXPECT_EQ(modeOf(favorites), 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(favorites).constData(), 0640), 0);
    // The second write must carry over the 0640 just set and not return to the 0600 that a new
    // file gets.
    ASSERT_TRUE(store.set(kFavoritesKey, QStringLiteral("[ ]")));
    EXPECT_EQ(modeOf(favorites), 0640u) << "the user's own choice stays";

    // Has to be set before the save: it makes configFilePath() point into the temporary folder, so
    // the test does not write to the real configuration of whoever runs it.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    TranslationConfig config;
    config.provider = TranslateProvider::MyMemory;
    ASSERT_TRUE(saveTranslationChoice(config, false));
    EXPECT_EQ(modeOf(configFilePath()), 0600u);
    qunsetenv("XDG_CONFIG_HOME");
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
    // Each case puts something at the key's path that a plain read would handle badly: opening a
    // fifo can block until a writer comes, and /dev/zero has no end. The store therefore has to
    // look at the kind and size of the file before reading it.
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"link to /dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"oversized",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte above the ceiling, the smallest size that must be refused. Resizing sets
             // the length without writing the content.
             ASSERT_TRUE(file.resize(FileKeyValueStore::kMaxValueBytes + 1));
         }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(store.get(kSettingsKey), std::nullopt) << c.name;
        EXPECT_EQ(loadSettings(store), Settings{}) << c.name;
        EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << "left in place";
        // Two removals because the cases differ: the first clears the folder, the second the fifo,
        // the link or the oversized file. The path must be free before the next case creates its
        // own entry.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

// A stored list too large or too odd to read is never replaced by the one
// change the user makes: the change is refused, and the file kept.
TEST(FileStore, ChangesToAnUnreadableStoreAreRefused) {
    QTemporaryDir dir;
    FileKeyValueStore store(dir.path());
    FavoritesModel favorites(store);
    const QString path = store.pathOf(kFavoritesKey);
    // The marker "(none)" keeps a file that has vanished or cannot be opened from looking like an
    // empty one in the comparisons below.
    auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    // Favorites of 3.5 MiB each: the fifth would take the file past the
    // ceiling, so it is refused and the four stay.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(favorites.add(
            {QString(3 << 20, QChar(u'a' + i)) + QString(512 << 10, u'x'), QString(), i}));
    // Each text is 3 MiB of its own letter and 512 KiB of x, so none is dropped as a duplicate.
    // Four make 14 MiB; a fifth, 3584 KiB or again 3.5 MiB, would make 17.5 MiB.
    const QByteArray four = fileBytes();
    EXPECT_FALSE(favorites.add({QString(3584 << 10, u'e'), QString(), 5}));
    EXPECT_EQ(fileBytes(), four);
    EXPECT_EQ(loadFavorites(store).size(), 4);

    // A file grown past the ceiling by someone else: read as nothing, and
    // neither an addition nor a removal replaces it.
    {
        // Trailing spaces leave the JSON valid, so size alone makes the file unreadable: 14 MiB
        // and 2 MiB, plus the JSON around the texts, come to just over 16 MiB. The inner scope
        // closes the file, so the appended bytes are on disk before they are read back.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.write(QByteArray(2 << 20, ' ')) > 0);
    }
    const QByteArray grown = fileBytes();
    EXPECT_TRUE(store.isUnreadable(kFavoritesKey));
    EXPECT_FALSE(favorites.add({QStringLiteral("small"), QString(), 6}));
    EXPECT_FALSE(favorites.remove(QStringLiteral("small")));
    EXPECT_EQ(fileBytes(), grown);

    // Settings behave the same; a missing file is simply written.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), store.pathOf(kSettingsKey)));
    // Text that does not parse may be overwritten by a save, but a store that cannot be read may
    // not, and the link has to stay a link.
    EXPECT_FALSE(saveSettings(store, {}));
    EXPECT_TRUE(QFileInfo(store.pathOf(kSettingsKey)).isSymLink());
    FileKeyValueStore fresh(dir.path() + QStringLiteral("/fresh"));
    EXPECT_FALSE(fresh.isUnreadable(kSettingsKey));
    EXPECT_TRUE(saveSettings(fresh, {}));
}

TEST(Favorites, UnreadableMemoryStoreRefusesChanges) {
    MemoryKeyValueStore store;
    FavoritesModel favorites(store);
    favorites.add({QStringLiteral("kept"), QString(), 1});
    store.unreadableKeys << kFavoritesKey;
    EXPECT_FALSE(favorites.add({QStringLiteral("new"), QString(), 2}));
    EXPECT_FALSE(favorites.remove(QStringLiteral("kept")));
    // Once the key is readable again, the entry from before is still there: the refused addition
    // and removal left the stored text alone.
    store.unreadableKeys.clear();
    ASSERT_EQ(loadFavorites(store).size(), 1);
}

// A favorites file that holds anything but a favorites list is kept as it
// is, byte for byte, through one ☆ and one removal; a large list loses
// nothing when one more is added.
TEST(Favorites, NoStoredFileIsLostToOneChange) {
    // Builds a list in file order, "word 0" first: entries(2) holds "word 0" at time 0 and "word
    // 1" at time 1. The last entry is therefore "word count-1", which the check at the end of the
    // test relies on.
    auto entries = [](int count) {
        QByteArray json = "[";
        for (int i = 0; i < count; ++i)
            json += (i ? "," : "") + QByteArray(R"({"text":"word )") + QByteArray::number(i) +
                    R"(","translation":"词","at":)" + QByteArray::number(i) + "}";
        return json + "]";
    };
    struct Case {
        const char* name;
        QByteArray stored;
        bool refused; // else the new entry joins every old one
        // How many old entries must still be there after the addition; it is not looked at when
        // the change is refused.
        qsizetype kept;
    };
    const Case cases[] = {
        {"trailing comma", R"([{"text":"a","translation":"","at":1},])", true, 0},
        {"nested 2,000 deep", QByteArray(2000, '[') + QByteArray(2000, ']'), true, 0},
        {"an object", R"({"favorites":[{"text":"a","translation":"","at":1}]})", true, 0},
        {"an entry without a text", R"([{"text":"a"},{"translation":"b"}])", true, 0},
        {"invalid UTF-8", "[{\"text\":\"caf\xe9\",\"translation\":\"\",\"at\":1}]", true, 0},
        {"3,000 entries", entries(3000), false, 3000},
        {"100,000 entries", entries(100000), false, 100000},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        FileKeyValueStore store(dir.path());
        // Written straight to the file instead of through the store, because set() takes a
        // QString, which could not carry the invalid UTF-8 bytes unchanged.
        QFile file(store.pathOf(kFavoritesKey));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.stored);
        file.close();
        auto bytes = [&] {
            QFile read(store.pathOf(kFavoritesKey));
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        };

        FavoritesModel favorites(store);
        // The result converts to true on success and otherwise names the reason in its failure
        // member.
        const StoreChange added = favorites.add({QStringLiteral("new"), QString(), 9});
        if (c.refused) {
            EXPECT_FALSE(added) << c.name;
            EXPECT_TRUE(added.failure == StoreFailure::Unparsable ||
                        added.failure == StoreFailure::Unreadable)
                << c.name;
            EXPECT_FALSE(favorites.remove(QStringLiteral("a"))) << c.name;
            EXPECT_EQ(bytes(), c.stored) << c.name << ": the file is kept as it was";
            continue;
        }
        ASSERT_TRUE(added) << c.name;
        const QList<Favorite> stored = loadFavorites(store);
        ASSERT_EQ(stored.size(), c.kept + 1) << c.name;
        EXPECT_EQ(stored.front().text, QStringLiteral("new")) << c.name;
        // With 3,000 old entries the list now has 3,001: "new" in front and "word 2999" still
        // last, so the old order is kept too.
        EXPECT_EQ(stored.back().text, QStringLiteral("word %1").arg(c.kept - 1)) << c.name;
    }
}

// Two copies of SIVRA on one folder (or an edit while SIVRA runs): each
// change is made to what is stored now, so both keep their entries, and a
// removal by one is not undone by the other.
TEST(Favorites, TwoWritersOnOneFolderKeepEachOthersEntries) {
    QTemporaryDir dir;
    FileKeyValueStore storeA(dir.path());
    FileKeyValueStore storeB(dir.path());
    FavoritesModel a(storeA);
    FavoritesModel b(storeB);
    // Reading both lists first matters: each model now holds an empty list that the other's change
    // will make out of date.
    EXPECT_TRUE(a.list().isEmpty()); // both have read the (empty) list
    EXPECT_TRUE(b.list().isEmpty());
    ASSERT_TRUE(a.add({QStringLiteral("from A"), QString(), 1}));
    // B still holds the empty list here. Writing that list plus its own entry would lose "from A",
    // so the addition has to start from what is stored at that moment.
    ASSERT_TRUE(b.add({QStringLiteral("from B"), QString(), 2}));
    QStringList texts;
    for (const Favorite& f : loadFavorites(storeA))
        texts << f.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("from B"), QStringLiteral("from A")}));

    // A removes an entry it has not seen in its own list, and B, which still holds "from B", must
    // not bring it back with its next addition.
    ASSERT_TRUE(a.remove(QStringLiteral("from B")));
    ASSERT_TRUE(b.add({QStringLiteral("again B"), QString(), 3}));
    texts.clear();
    for (const Favorite& f : loadFavorites(storeA))
        texts << f.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("again B"), QStringLiteral("from A")}));
    EXPECT_TRUE(b.contains(QStringLiteral("from A"))) << "B's list follows what it read";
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
    // The link cases fail in different ways if a link is followed: the first would overwrite
    // "precious", the dangling one would create the file elsewhere, and the third would write to
    // the device.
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
        // The result is an error text, or no value on success, so has_value() here means that the
        // write was refused.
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
        // Clearing this file matters for the next case, where the link has to point to nothing,
        // and for the count of files at the end.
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
    // Hidden files are listed too, so a temporary left behind under a dotted name would be
    // counted. Only the target itself may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).size(), 1)
        << "no temporary left";
}

TEST(FileStore, KillMinusNineNeverLeavesABrokenFile) {
    QTemporaryDir dir;
    // The fixed seed gives the same delays in every run, from 20 to 99 ms; where in a write the
    // kill lands still varies with the machine.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(SIVRA_STORE_WRITER), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted());
        QThread::msleep(20 + random() % 80);
        ::kill(pid_t(writer.processId()), SIGKILL);
        // The writer loops until it is killed. Waiting for its end makes sure that it no longer
        // changes the file while the value is read.
        writer.waitForFinished();
        // The writer spells its key out as "sivra.favorites", so kFavoritesKey has to stay that
        // same text for its values to be found here. The rounds share one folder, so after the
        // first finished write a value must be there, perhaps from an earlier round.
        const auto value = FileKeyValueStore(dir.path()).get(kFavoritesKey);
        if (!value)
            continue; // killed before the first write finished
        // The two values differ in letter and in length, 200,002 and 300,002 characters with the
        // brackets, so a shortened or mixed text equals neither.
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

    // Changes the store behind the model's back. The settings model goes on answering from what it
    // read, unlike a favorites change, which starts from the stored list.
    store.set(kSettingsKey, QStringLiteral("{}"));
    EXPECT_EQ(settings.settings().hotkey, QStringLiteral("Alt+F5")) << "read once";
    ASSERT_TRUE(settings.update({true, QStringLiteral("Alt+F6")}));
    EXPECT_EQ(loadSettings(store), (Settings{true, QStringLiteral("Alt+F6")}));

    ASSERT_TRUE(favorites.add({QStringLiteral("one"), QStringLiteral("一"), 1}));
    // Adding a text that is already there counts as success although nothing new is kept.
    ASSERT_TRUE(favorites.add({QStringLiteral("one"), QStringLiteral("壹"), 2}));
    EXPECT_EQ(loadFavorites(store), favorites.list());
    EXPECT_EQ(favorites.list().size(), 1) << "kept once";

    // From here the store refuses writes. Each change must report that, and the models must still
    // answer as before, or the user would see a change that is gone after a restart.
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
    // With a readable store this repeat would succeed, as it did above. It fails now because the
    // answer depends on the stored list and not on the copy in memory, which still contains "one".
    EXPECT_FALSE(favorites.add({QStringLiteral("one"), QString(), 3}));
}

} // namespace
