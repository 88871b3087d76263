// The keyring backend against a real one: GNOME Keyring on a private session
// bus (see with_keyring.sh), and against a session with no keyring at all.

#include "sivra/platform/secret_store.h"

#include "wait_until.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace sivra::platform;
using sivra::testing::waitUntil;

namespace {

// Runs the secret stores through their callback interface, with readNow and writeNow turning each
// callback into a plain result by waiting for it. The SIVRA_KEYRING_TEST variable selects which
// keyring test runs, "keyring" or "none", and the other is skipped; the in-memory store is tested
// in either case. Results start as SecretError::Other, so a call that is never answered cannot
// look like a success.
struct ReadResult {
    std::optional<QString> value;
    SecretError error = SecretError::Other;
};

ReadResult readNow(SecretStore& store, const QString& entry) {
    bool done = false;
    ReadResult result;
    // The callback holds references to locals of this function, and done is set last, once the
    // result is complete. A timeout marks the test failed and returns the initial result.
    store.read(entry, [&](std::optional<QString> value, SecretError error) {
        result = {std::move(value), error};
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, 40000)) << "the keyring never answered";
    return result;
}

SecretError writeNow(SecretStore& store, const QString& entry, const QString& value) {
    bool done = false;
    SecretError result = SecretError::Other;
    store.write(entry, value, [&](SecretError error) {
        result = error;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, 40000)) << "the keyring never answered";
    return result;
}

// A fresh entry each run, so a test never reads what an earlier run left.
QString freshEntry() {
    return QStringLiteral("test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(KeyringSecretStore, KeepsWhatIsWrittenAndNamesWhatIsMissing) {
    if (qEnvironmentVariable("SIVRA_KEYRING_TEST") != QLatin1String("keyring"))
        GTEST_SKIP() << "runs under with_keyring.sh";
    const auto store = createSecretStore();
    const QString entry = freshEntry();
    const ReadResult missing = readNow(*store, entry);
    EXPECT_EQ(missing.error, SecretError::NotFound);
    EXPECT_FALSE(missing.value);
    // Non-ASCII characters and spaces must survive the round trip unchanged.
    ASSERT_EQ(writeNow(*store, entry, QStringLiteral("sk-密钥 with spaces")), SecretError::None);
    EXPECT_EQ(readNow(*store, entry).value, QStringLiteral("sk-密钥 with spaces"));
    // A second write to the same entry must replace the value, not fail or leave the old one to be
    // read.
    ASSERT_EQ(writeNow(*store, entry, QStringLiteral("replaced")), SecretError::None);
    EXPECT_EQ(readNow(*store, entry).value, QStringLiteral("replaced"));
}

TEST(KeyringSecretStore, WithoutAKeyringItSaysSoAndNeverFallsBackToAFile) {
    if (qEnvironmentVariable("SIVRA_KEYRING_TEST") != QLatin1String("none"))
        GTEST_SKIP() << "runs in a session with no keyring";
    const auto store = createSecretStore();
    const QString entry = freshEntry();
    const SecretError written = writeNow(*store, entry, QStringLiteral("secret"));
    // Which error comes back is left open; only success is ruled out. The read below then shows
    // that the value was not kept somewhere else.
    EXPECT_NE(written, SecretError::None);
    EXPECT_FALSE(readNow(*store, entry).value);
}

TEST(MemorySecretStore, AnswersLaterAndFailsWhenToldTo) {
    MemorySecretStore store;
    bool answered = false;
    // Nothing has been written under this entry yet; only the time of the answer matters here, not
    // its content.
    store.read(QStringLiteral("a"), [&](std::optional<QString>, SecretError) { answered = true; });
    EXPECT_FALSE(answered) << "answers come after the call has returned";
    EXPECT_TRUE(waitUntil([&] { return answered; }, 1000));
    EXPECT_EQ(writeNow(store, QStringLiteral("a"), QStringLiteral("1")), SecretError::None);
    EXPECT_EQ(readNow(store, QStringLiteral("a")).value, QStringLiteral("1"));
    // Once set, this error is the answer to writes and reads alike, even for an entry that was
    // read successfully just before.
    store.failure = SecretError::NoKeyring;
    EXPECT_EQ(writeNow(store, QStringLiteral("a"), QStringLiteral("2")), SecretError::NoKeyring);
    EXPECT_EQ(readNow(store, QStringLiteral("a")).error, SecretError::NoKeyring);
}

} // namespace
