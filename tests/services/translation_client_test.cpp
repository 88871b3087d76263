/*
 * Drives a TranslationClient against a TLS fake on loopback and checks both ends: the requests the
 * fake recorded and the optional text handed to the callback. A test queues replies on the
 * fixture's server, builds a client from config(), then calls translate(), which waits until the
 * callback has run. Replies have to be queued before the request that takes them. A failure of
 * whatever cause reads as none, while an empty string counts as a translation.
 */
#include "sivra/services/translation_client.h"
#include "translation_text.h"

#include "fake_translate_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace sivra::services;
namespace engine = sivra::engine;
using sivra::testing::FakeTranslateServer;
using sivra::testing::waitUntil;

namespace {

class TranslationClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    TranslationConfig config(const QString& key = QStringLiteral("test-key")) const {
        return {m_server.url().toString(), key, FakeTranslateServer::caFile()};
    }

    // Translates once and waits for the answer.
    std::optional<QString> translate(TranslationClient& client,
                                     const QString& text = QStringLiteral("Hello"),
                                     const QString& target = QStringLiteral("Simplified Chinese")) {
        bool done = false;
        std::optional<QString> result;
        client.translate(text, target, [&](engine::Translation t) {
            EXPECT_FALSE(done) << "callback called twice";
            done = true;
            result = sivra::testing::textOf(t);
        });
        // The refused endpoints come through this helper too, so a failure known at once must
        // still be delivered later and not from inside the call.
        EXPECT_FALSE(done) << "callback must not run before translate() returns";
        EXPECT_TRUE(waitUntil([&] { return done; }, 15000)) << "no answer";
        return result;
    }

    // Builds a fresh client per reply, so nothing from one case can carry into the next.
    std::optional<QString> translateAnswering(FakeTranslateServer::Reply reply) {
        m_server.enqueue(std::move(reply));
        TranslationClient client(config());
        return translate(client);
    }

    FakeTranslateServer m_server;
};

TEST_F(TranslationClientTest, ReadsTheTranslationMember) {
    struct Case {
        int status;
        QByteArray body;
        std::optional<QString> expected;
    };
    // The status counts as well as the body: a 500, a 404 or a 302 without a location fails
    // although its body holds a good member. On 200 or 201 the body must be an object whose member
    // is a string, taken untouched, spaces and line end included. Null, a number, an array or a
    // bare string give none.
    const Case cases[] = {
        {200, R"({"translation":"你好","other":1})", QStringLiteral("你好")},
        {201, R"({"translation":"  kept as is \n"})", QStringLiteral("  kept as is \n")},
        {200, R"({"translation":""})", QString()},
        {200, R"({"translation":null})", std::nullopt},
        {200, R"({"translation":5})", std::nullopt},
        {200, R"({})", std::nullopt},
        {200, R"(["translation"])", std::nullopt},
        {200, R"("translation")", std::nullopt},
        {200, "", std::nullopt},
        {200, "<html>not json</html>", std::nullopt},
        {500, R"({"translation":"server error"})", std::nullopt},
        {404, R"({"translation":"missing"})", std::nullopt},
        {302, R"({"translation":"no location"})", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = translateAnswering(FakeTranslateServer::Reply::answer(c.status, c.body));
        EXPECT_EQ(result, c.expected) << c.status << ' ' << c.body.constData();
        // The comparison above only records a mismatch and goes on, so result may still be none
        // here; the ASSERT stops before it is dereferenced.
        if (c.expected && c.expected->isEmpty()) {
            ASSERT_TRUE(result.has_value());
            EXPECT_TRUE(result->isEmpty());
        }
    }
}

TEST_F(TranslationClientTest, SendsPostWithKeyHeaders) {
    m_server.enqueueTranslation(QStringLiteral("x"));
    TranslationClient client(config(QStringLiteral("secret.jwt.token")));
    translate(client);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(m_server.requests().size(), 1);
    const auto& request = m_server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/functions/v1/translate");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer secret.jwt.token");
    EXPECT_EQ(request.header("apikey"), "secret.jwt.token");
}

TEST_F(TranslationClientTest, EmptyKeySendsNoAuthHeaders) {
    m_server.enqueueTranslation(QStringLiteral("x"));
    TranslationClient client(config(QString()));
    translate(client);
    ASSERT_EQ(m_server.requests().size(), 1);
    const auto& request = m_server.requests().front();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // No key means no header at all, not a "Bearer " with nothing behind it.
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("apikey"));
}

TEST_F(TranslationClientTest, BodyHasMembersInOrderAndTheUtcDate) {
    m_server.enqueueTranslation(QStringLiteral("x"));
    TranslationClient client(config());
    // 07:00 on 1 March at UTC+8 is still 28 February in UTC.
    client.setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(7, 0), QTimeZone(8 * 3600)); });
    const QString text = QStringLiteral("line one\nline \"two\"\t\\ 你好 \u00e9");
    translate(client, text, QStringLiteral("English"));
    ASSERT_EQ(m_server.requests().size(), 1);
    const QByteArray body = m_server.requests().front().body;
    // Compared as raw bytes, since a parsed QJsonObject sorts its keys and would hide the order
    // text, target, clientDate. Line end, quotes, tab and backslash are escaped; the Chinese and é
    // go as plain UTF-8.
    EXPECT_EQ(body.toStdString(), std::string(R"({"text":"line one\nline \"two\"\t\\ 你好 é",)"
                                              R"("target":"English","clientDate":"2026-02-28"})"));
    const auto parsed = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(parsed.value(QStringLiteral("text")).toString(), text);
}

TEST_F(TranslationClientTest, RedirectsAreFollowedOnlyWithinScope) {
    const QByteArray inside = m_server.url(QStringLiteral("/moved")).toEncoded();
    // The fake hands out the two replies in turn: the redirect to the first request, the
    // translation to the one that follows it to /moved.
    m_server.enqueue(FakeTranslateServer::Reply::redirect(307, inside));
    m_server.enqueueTranslation(QStringLiteral("followed"));
    TranslationClient client(config());
    EXPECT_EQ(translate(client), QStringLiteral("followed"));
    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(m_server.requests()[1].path, "/moved");

    for (const QByteArray& outside :
         {QByteArray("https://evil.example/steal"), QByteArray("http://127.0.0.1:1/plain")}) {
        m_server.enqueue(FakeTranslateServer::Reply::redirect(307, outside));
        const auto before = m_server.requests().size();
        EXPECT_EQ(translate(client), std::nullopt) << outside.constData();
        EXPECT_EQ(m_server.requests().size(), before + 1);
    }
}

// The first endpoint is plain http on a host that is not loopback; the others have no usable host.
// All three must fail through the callback.
TEST_F(TranslationClientTest, EndpointOutsideScopeIsRefusedWithoutConnecting) {
    for (const QString& endpoint :
         {QStringLiteral("http://192.0.2.1:%1/functions/v1/translate").arg(m_server.url().port()),
          QString(), QStringLiteral("not a url")}) {
        TranslationClient client({endpoint, QStringLiteral("k"), FakeTranslateServer::caFile()});
        EXPECT_EQ(translate(client), std::nullopt) << endpoint.toStdString();
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(TranslationClientTest, UntrustedCertificateFails) {
    m_server.enqueueTranslation(QStringLiteral("x"));
    // With no CA file the fake's certificate chains to nothing known. A good answer is queued, so
    // a none here points to the handshake.
    TranslationClient client({m_server.url().toString(), QString(), QString()});
    EXPECT_EQ(translate(client), std::nullopt);
}

TEST_F(TranslationClientTest, HangAndResetGiveNone) {
    m_server.enqueue(FakeTranslateServer::Reply::hang());
    TranslationClient client(config());
    // In milliseconds, and far under the 15 s the helper waits, so it is the client that gives up.
    client.setTransferTimeout(300);
    EXPECT_EQ(translate(client), std::nullopt);

    m_server.enqueue(FakeTranslateServer::Reply::reset());
    // One client serves all three exchanges: a request cut short must leave it able to make the
    // next.
    EXPECT_EQ(translate(client), std::nullopt);

    // A slow answer within the time-out still arrives.
    m_server.enqueue(FakeTranslateServer::Reply::answer(200, R"({"translation":"late"})", 100));
    EXPECT_EQ(translate(client), QStringLiteral("late"));
}

TEST_F(TranslationClientTest, ConcurrentCallsEachGetTheirOwnAnswer) {
    m_server.enqueue(FakeTranslateServer::Reply::answer(200, R"({"translation":"slow"})", 300));
    m_server.enqueue(FakeTranslateServer::Reply::answer(200, R"({"translation":"fast"})"));
    TranslationClient client(config());
    std::optional<QString> first, second;
    int answers = 0;
    client.translate(QStringLiteral("a"), QStringLiteral("English"), [&](auto t) {
        first = sivra::testing::textOf(t);
        ++answers;
    });
    // The fake gives replies out in order of arrival. Without this wait "b" could get there first
    // and take the slow reply.
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 1; }));
    client.translate(QStringLiteral("b"), QStringLiteral("English"), [&](auto t) {
        second = sivra::testing::textOf(t);
        ++answers;
    });
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
    // The fast answer is due some 300 ms ahead of the slow one, so answers handed to callbacks in
    // call order would be swapped here.
    EXPECT_EQ(first, QStringLiteral("slow"));
    EXPECT_EQ(second, QStringLiteral("fast"));
}

} // namespace
