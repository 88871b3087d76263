// The chat-completions and LibreTranslate providers against loopback fakes:
// what goes over the wire for each target, and how answers are read. The
// chat fake speaks plain http on 127.0.0.1, as local model servers do.

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_services.h"
#include "translation_text.h"

#include "fake_translate_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sivra::services;
namespace engine = sivra::engine;
using sivra::testing::FakeTranslateServer;
using sivra::testing::waitUntil;
using Reply = FakeTranslateServer::Reply;
using Transport = FakeTranslateServer::Transport;

namespace {

QString allServiceIds() {
    QStringList ids;
    for (const TranslationServiceInfo& info : translationServices())
        ids << info.id;
    return ids.join(QStringLiteral(", "));
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QString> translateOnce(TranslationClient& client, const QString& text,
                                     const QString& target) {
    // Separate from result, because none is also what a failed translation gives.
    bool done = false;
    std::optional<QString> result;
    client.translate(text, target, [&](engine::Translation t) {
        done = true;
        result = sivra::testing::textOf(t);
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, 15000)) << "no answer";
    return result;
}

// Why one translation failed; none when it did not.
std::optional<engine::TranslationFailure> failureOf(TranslationClient& client) {
    bool done = false;
    std::optional<engine::TranslationFailure> failure;
    client.translate(QStringLiteral("x"), QStringLiteral("English"), [&](engine::Translation t) {
        done = true;
        if (!t)
            failure = t.failure();
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, 15000)) << "no answer";
    return failure;
}

// Wraps content as choices[0].message.content, the place a chat-completions answer keeps its text.
// It takes a QJsonValue so that a null content can be built as well as a string.
QByteArray chatAnswer(const QJsonValue& content) {
    return QJsonDocument(
               QJsonObject{{QStringLiteral("choices"),
                            QJsonArray{QJsonObject{
                                {QStringLiteral("message"),
                                 QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                             {QStringLiteral("content"), content}}}}}}})
        .toJson(QJsonDocument::Compact);
}

// Points the OpenAi provider at a plain http fake; being loopback, it needs neither TLS nor a CA
// file.
class ChatProviderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    TranslationConfig config(const QString& key = QStringLiteral("sk-local")) const {
        // The three leading members, endpoint, anon key and CA file, stay empty: this provider
        // takes its address and key from baseUrl and apiKey.
        TranslationConfig c{{}, {}, {}};
        c.provider = TranslateProvider::OpenAi;
        // The trailing slash must not show up twice: requests are expected at
        // /v1/chat/completions, not at /v1//chat/completions.
        c.baseUrl = m_server.url(QStringLiteral("/v1/")).toString();
        c.model = QStringLiteral("qwen2.5:0.5b");
        c.apiKey = key;
        return c;
    }

    FakeTranslateServer m_server{Transport::Plain};
};

TEST_F(ChatProviderTest, SendsTheTextWithAnInstructionPerTarget) {
    TranslationClient client(config());
    const std::string_view targets[] = {sivra::engine::kTargetChinese,
                                        sivra::engine::kTargetEnglish,
                                        sivra::engine::kTargetEnglishStrict};
    for (std::string_view target : targets) {
        m_server.enqueue(Reply::answer(200, chatAnswer(QStringLiteral("译文"))));
        EXPECT_EQ(translateOnce(client, QStringLiteral("Hello \"you\""), qs(target)),
                  QStringLiteral("译文"));
        const auto& request = m_server.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.header("Authorization"), "Bearer sk-local");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("qwen2.5:0.5b"));
        EXPECT_EQ(body.value(QStringLiteral("temperature")).toDouble(-1), 0.0);
        const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
        // Guards the indexing below: the system instruction comes first, then the user's text.
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0][QStringLiteral("role")].toString(), QStringLiteral("system"));
        const QString instruction = messages[0][QStringLiteral("content")].toString();
        // The target's own words must appear in the instruction, which is what tells strict
        // English from plain English on the wire.
        EXPECT_TRUE(instruction.contains(qs(target))) << instruction.toStdString();
        EXPECT_TRUE(instruction.contains(QStringLiteral("translation only")));
        EXPECT_EQ(messages[1][QStringLiteral("role")].toString(), QStringLiteral("user"));
        EXPECT_EQ(messages[1][QStringLiteral("content")].toString(),
                  QStringLiteral("Hello \"you\""));
    }
}

// An empty key leaves the header out, so a local server that wants no key gets no empty bearer
// token.
TEST_F(ChatProviderTest, WithoutAKeyNoAuthorization) {
    m_server.enqueue(Reply::answer(200, chatAnswer(QStringLiteral("x"))));
    TranslationClient client(config(QString()));
    translateOnce(client, QStringLiteral("a"), QStringLiteral("English"));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_FALSE(m_server.requests()[0].hasHeader("Authorization"));
}

TEST_F(ChatProviderTest, Answers) {
    struct Case {
        Reply reply;
        std::optional<QString> translation;
    };
    // An empty content is an empty translation, but a null one, an empty choices list or a choice
    // without a message is none. A 500 fails even with a well-formed body. Both redirects lead off
    // the loopback server, one by http and one by https, and must not be followed.
    const Case cases[] = {
        {Reply::answer(200, chatAnswer(QStringLiteral("你好"))), QStringLiteral("你好")},
        {Reply::answer(200, chatAnswer(QStringLiteral(""))), QString()},
        {Reply::answer(200, chatAnswer(QJsonValue())), std::nullopt},
        {Reply::answer(200, R"({"choices":[]})"), std::nullopt},
        {Reply::answer(200, R"({"choices":[{"text":"old style"}]})"), std::nullopt},
        {Reply::answer(200, R"({})"), std::nullopt},
        {Reply::answer(500, chatAnswer(QStringLiteral("error page"))), std::nullopt},
        {Reply::answer(200, "not json"), std::nullopt},
        {Reply::redirect(307, "http://192.0.2.1/v1/chat/completions"), std::nullopt},
        {Reply::redirect(307, "https://example.com/v1/chat/completions"), std::nullopt},
    };
    TranslationClient client(config());
    for (const Case& c : cases) {
        // Replaced for each case; the lambda holds its own copy of the reply and gives it to as
        // many requests as come.
        m_server.setResponder([reply = c.reply](const auto&) { return reply; });
        EXPECT_EQ(translateOnce(client, QStringLiteral("Hello"), QStringLiteral("English")),
                  c.translation)
            << c.reply.body.constData() << c.reply.location.constData();
    }
}

// 307 and 308 keep the method and body: the POST is sent again, once, to
// the new place inside the scope, and answered from there.
TEST_F(ChatProviderTest, TemporaryAndPermanentRedirectsResendThePost) {
    const QByteArray absolute = m_server.url(QStringLiteral("/v2/chat/completions")).toEncoded();
    // Each status is tried with a full URL and with a bare path, which has to be resolved against
    // the address the first POST went to.
    for (const auto& [status, moved] : {std::pair{307, absolute}, std::pair{308, absolute},
                                        std::pair{307, QByteArray("/v2/chat/completions")},
                                        std::pair{308, QByteArray("/v2/chat/completions")}}) {
        // Order matters: the redirect must meet the first POST and the answer the second.
        m_server.enqueue(Reply::redirect(status, moved));
        m_server.enqueue(Reply::answer(200, chatAnswer(QStringLiteral("跟随"))));
        TranslationClient client(config());
        // Also the index of the first POST, as the fake keeps its list over the loop. In the
        // second round it is 2: the original is at 2, the resent one at 3, and the size must be 4.
        const auto before = m_server.requests().size();
        EXPECT_EQ(translateOnce(client, QStringLiteral("Hello"), QStringLiteral("English")),
                  QStringLiteral("跟随"))
            << status;
        ASSERT_EQ(m_server.requests().size(), before + 2) << status;
        const auto& resent = m_server.requests().back();
        EXPECT_EQ(resent.method, "POST");
        EXPECT_EQ(resent.path, "/v2/chat/completions");
        EXPECT_EQ(resent.body, m_server.requests()[before].body);
    }
}

// A loopback server's scope is that server: the same scheme, host and port.
TEST_F(ChatProviderTest, ALoopbackScopeIsOneServer) {
    const int port = m_server.url().port();
    // The first differs from the fake by port alone, the second by scheme alone, so either
    // difference is enough to stop the redirect.
    for (const QString& other :
         {QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(port + 1),
          QStringLiteral("https://127.0.0.1:%1/v1/chat/completions").arg(port)}) {
        m_server.enqueue(Reply::redirect(307, other.toUtf8()));
        TranslationClient client(config());
        const auto before = m_server.requests().size();
        EXPECT_EQ(translateOnce(client, QStringLiteral("Hello"), QStringLiteral("English")),
                  std::nullopt)
            << other.toStdString();
        EXPECT_EQ(m_server.requests().size(), before + 1) << "the key went nowhere else";
    }
}

TEST_F(ChatProviderTest, AHangIsAbandonedAtTheStallLimit) {
    m_server.enqueue(Reply::hang());
    TranslationClient client(config());
    client.setTransferTimeout(300);
    EXPECT_EQ(translateOnce(client, QStringLiteral("Hello"), QStringLiteral("English")),
              std::nullopt);
}

TEST(LibreTranslateProvider, SendsTheMembersInOrderAndReadsTranslatedText) {
    FakeTranslateServer server;
    ASSERT_TRUE(server.start());
    // The default transport is TLS, so the CA file is needed for the fake's certificate to be
    // accepted.
    TranslationConfig config{{}, {}, FakeTranslateServer::caFile()};
    config.provider = TranslateProvider::LibreTranslate;
    config.baseUrl = server.url(QString()).toString();
    config.apiKey = QStringLiteral("lt-key");
    TranslationClient client(config);
    // Both English targets become "en": the request carries a language code and no instruction, so
    // the strict form looks the same on the wire.
    const std::pair<std::string_view, const char*> targets[] = {
        {sivra::engine::kTargetChinese, "zh"},
        {sivra::engine::kTargetEnglish, "en"},
        {sivra::engine::kTargetEnglishStrict, "en"},
    };
    for (const auto& [target, code] : targets) {
        server.enqueue(Reply::answer(200, R"({"translatedText":"done"})"));
        EXPECT_EQ(translateOnce(client, QStringLiteral("line\none"), qs(target)),
                  QStringLiteral("done"));
        const auto& request = server.requests().back();
        EXPECT_EQ(request.path, "/translate");
        // Raw bytes again, because parsing would lose the member order. In the raw string \n is a
        // backslash and an n, which is how the line end in q must be escaped.
        EXPECT_EQ(request.body.toStdString(),
                  std::string(R"({"q":"line\none","source":"auto","target":")") + code +
                      R"(","format":"text","api_key":"lt-key"})");
    }
    // Status 200 alone is not enough: an error object, a number and an array hold no translated
    // string and give none.
    for (const char* answer :
         {R"({"error":"zh is not supported"})", R"({"translatedText":1})", "[]"}) {
        server.enqueue(Reply::answer(200, answer));
        EXPECT_EQ(translateOnce(client, QStringLiteral("x"), QStringLiteral("English")),
                  std::nullopt)
            << answer;
    }
    // The other way round, a readable text under status 400 is not used.
    server.enqueue(Reply::answer(400, R"({"translatedText":"no"})"));
    EXPECT_EQ(translateOnce(client, QStringLiteral("x"), QStringLiteral("English")), std::nullopt);
}

TEST(TranslationRefusals, NothingIsSentAndTheReasonNamesTheSettingOnly) {
    FakeTranslateServer server(Transport::Plain);
    ASSERT_TRUE(server.start());
    struct Case {
        TranslateProvider provider;
        QString baseUrl;
        QString apiKey;
        QString anonKey;
        QString refusal;
    };
    const QString local = server.url(QStringLiteral("/v1")).toString();
    const Case cases[] = {
        {TranslateProvider::OpenAi,
         QStringLiteral("http://192.0.2.7:11434/v1"),
         {},
         {},
         QStringLiteral("TRANSLATE_BASE_URL must be an https URL, or http on a loopback address")},
        {TranslateProvider::OpenAi,
         local,
         QStringLiteral("k\r\nX-Injected: yes"),
         {},
         QStringLiteral("TRANSLATE_API_KEY holds control characters")},
        {TranslateProvider::Function,
         {},
         {},
         QStringLiteral("k\nX: y"),
         QStringLiteral("SUPABASE_ANON_KEY holds control characters")},
        {TranslateProvider::Unknown,
         local,
         {},
         {},
         // Every service, in the page's order: a service added is named too.
         QStringLiteral("TRANSLATE_PROVIDER is not one of ") + allServiceIds()},
        {TranslateProvider::OpenAi,
         local + QStringLiteral("?x=1#frag"),
         {},
         {},
         QStringLiteral("TRANSLATE_BASE_URL must not hold a query (?) or fragment (#)")},
        {TranslateProvider::LibreTranslate,
         local + QStringLiteral("#frag"),
         {},
         {},
         QStringLiteral("TRANSLATE_BASE_URL must not hold a query (?) or fragment (#)")},
        {TranslateProvider::OpenAi,
         local,
         QString::fromUtf8("sk-\xff\xfe"), // read from a file that is not UTF-8
         {},
         QStringLiteral("TRANSLATE_API_KEY is not plain text (invalid UTF-8 or a line separator)")},
        {TranslateProvider::Function,
         {},
         {},
         QStringLiteral("key\u2028more"),
         QStringLiteral("SUPABASE_ANON_KEY is not plain text (invalid UTF-8 or a line separator)")},
    };
    for (const Case& c : cases) {
        TranslationConfig config{
            c.provider == TranslateProvider::Function ? local : QString(), c.anonKey, {}};
        config.provider = c.provider;
        config.baseUrl = c.baseUrl;
        config.model = QStringLiteral("m");
        config.apiKey = c.apiKey;
        TranslationClient client(config);
        EXPECT_EQ(client.refusal(), c.refusal);
        EXPECT_EQ(translateOnce(client, QStringLiteral("x"), QStringLiteral("English")),
                  std::nullopt);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(TranslationConfigured, OnlyWhenTheProviderHasItsAddress) {
    TranslationConfig none{{}, {}, {}};
    EXPECT_FALSE(none.configured());
    // Two states to keep apart: without an address configured() is false and refusal() is empty,
    // while a spoiled setting gives a refusal text.
    TranslationClient quiet(none);
    EXPECT_EQ(quiet.refusal(), QString()) << "nothing set up is not a refusal";
    TranslationConfig function{QStringLiteral("https://x.example.co/t"), {}, {}};
    EXPECT_TRUE(function.configured());
    TranslationConfig chat{{}, {}, {}};
    // The provider decides which address counts: Function reads the first member, OpenAi reads
    // baseUrl. Neither a key nor a model is needed for configured(); both are unset here.
    chat.provider = TranslateProvider::OpenAi;
    EXPECT_FALSE(chat.configured());
    chat.baseUrl = QStringLiteral("http://localhost:11434/v1");
    EXPECT_TRUE(chat.configured());
}

} // namespace

namespace {

// Bounds on what comes back: size, overall time, and the reasons reported.
TEST(TranslationLimits, OversizedAndDrippingAnswersFailWithAReason) {
    FakeTranslateServer server;
    ASSERT_TRUE(server.start());
    TranslationConfig config{server.url().toString(), {}, FakeTranslateServer::caFile()};
    // Limits the whole exchange, and shows up in the reason as 0.8 s.
    config.requestTimeoutMs = 800;
    struct Case {
        Reply reply;
        QString reason;
        int status = 0; // the number a message shows, kept apart from the words
    };
    // Valid JSON with 2 MiB of text, so that its size is the one thing wrong with it.
    const QByteArray huge = R"({"translation":")" + QByteArray(2 * 1024 * 1024, 'x') + R"("})";
    // The limit set below, 1024 * 1024, is the 1048576 in the first reason. The dripping answer
    // keeps sending, so it has to be ended by the overall time limit and not by a stall. The last
    // case was answered with 200 and yet expects status 0: the number is filled in when the status
    // itself is the failure.
    const Case cases[] = {
        {Reply::answer(200, huge), QStringLiteral("the answer is larger than 1048576 bytes")},
        {Reply::drip(R"({"translation":"slow"})", 100),
         QStringLiteral("no complete answer within 0.8 s")},
        {Reply::answer(503, "{}"), QStringLiteral("HTTP status 503"), 503},
        {Reply::answer(200, "{}"), QStringLiteral("the answer held no translation")},
    };
    for (const Case& c : cases) {
        TranslationClient client(config);
        client.setMaxAnswerBytes(1024 * 1024);
        server.setResponder([reply = c.reply](const auto&) { return reply; });
        const auto failure = failureOf(client);
        ASSERT_TRUE(failure) << c.reason.toStdString();
        EXPECT_EQ(QString::fromStdString(failure->detail), c.reason);
        EXPECT_EQ(failure->status, c.status) << c.reason.toStdString();
    }
}

TEST(TranslationLimits, AnUntrustedCertificateIsNamed) {
    FakeTranslateServer server;
    ASSERT_TRUE(server.start());
    TranslationClient client({server.url().toString(), {}, {}});
    const auto failure = failureOf(client);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, engine::TranslationFailureKind::Tls);
    // Only the prefix is fixed; the words after it are left open.
    EXPECT_TRUE(failure->detail.starts_with("TLS: ")) << failure->detail;
}

} // namespace
