// The fixed-host translation services against loopback stand-ins that check
// each request as the real service would (the signature recomputed from the
// secret, the headers, the fields) and answer success or each documented
// error; their signatures against the providers' published examples; long
// texts cut and joined; pacing; and the newest text first.

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_services.h"
#include "sivra/services/translator.h"
#include "translation_text.h"

#include "fake_translate_server.h"
#include "translation_protocol.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>

using namespace sivra::services;
namespace engine = sivra::engine;
using sivra::testing::FakeTranslateServer;
using sivra::testing::waitUntil;
using Reply = FakeTranslateServer::Reply;
using Request = FakeTranslateServer::Request;

namespace {

const QString kChinese = QString::fromUtf8(sivra::engine::kTargetChinese.data(),
                                           qsizetype(sivra::engine::kTargetChinese.size()));
const QString kEnglish = QString::fromUtf8(sivra::engine::kTargetEnglish.data(),
                                           qsizetype(sivra::engine::kTargetEnglish.size()));

TEST(ServiceSignatures, MatchTheProvidersPublishedExamples) {
    // Baidu's documentation: appid 2015063000000001, q apple, salt
    // 1435660288, secret 12345678.
    EXPECT_EQ(baiduSign(QStringLiteral("2015063000000001"), QStringLiteral("apple"),
                        QStringLiteral("1435660288"), QStringLiteral("12345678")),
              QStringLiteral("f89f9594663708c1605f3d736d01d2d4"));
    // Tencent Cloud's API 3.0 example (DescribeInstances on cvm).
    const QByteArray authorization = tc3Authorization(
        {QStringLiteral("AKIDz8krbsJ5yKBZQpn74WFkmLPx3EXAMPLE"),
         QStringLiteral("Gu5t9xGARNpq86cd98joQYCN3EXAMPLE"),
         QStringLiteral("cvm.tencentcloudapi.com"), QStringLiteral("cvm"),
         QStringLiteral("application/json; charset=utf-8"),
         R"({"Limit": 1, "Filters": [{"Values": ["\u672a\u547d\u540d"], "Name": "instance-name"}]})",
         1551113065});
    EXPECT_EQ(authorization,
              "TC3-HMAC-SHA256 Credential=AKIDz8krbsJ5yKBZQpn74WFkmLPx3EXAMPLE/2019-02-25/cvm/"
              "tc3_request, SignedHeaders=content-type;host, "
              "Signature=72e494ea809ad7a8c8f7a4507b9bddcbaa8e581f516e8da2f66e2c5a96525168");
}

// Up to 20 characters pass unchanged. Longer input becomes its first ten characters, its length
// and its last ten: the 21 letters give abcdefghij, 21, lmnopqrstu, and only k is lost. The last
// case has 22 characters but 23 UTF-16 units, so counting by QString's size() would put 23 in the
// middle and end the first part one character early.
TEST(ServiceSignatures, YoudaoShortensLongInputByCharacters) {
    EXPECT_EQ(youdaoInput(QStringLiteral("hello")), QStringLiteral("hello"));
    EXPECT_EQ(youdaoInput(QStringLiteral("12345678901234567890")),
              QStringLiteral("12345678901234567890"));
    EXPECT_EQ(youdaoInput(QStringLiteral("abcdefghijklmnopqrstu")),
              QStringLiteral("abcdefghij21lmnopqrstu"));
    // Characters, not bytes or UTF-16 units: 𝄞 counts once.
    EXPECT_EQ(youdaoInput(QStringLiteral("𝄞我们在这里学习英语和数学还有音乐与美术课程")),
              QStringLiteral("𝄞我们在这里学习英语22学还有音乐与美术课程"));
}

// The form fields of a request, decoded.
std::map<QString, QString> formOf(const QByteArray& body) {
    std::map<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        const auto eq = pair.indexOf('=');
        // A plus sign means a space and must be replaced before percent-decoding; afterwards a
        // real plus, sent as %2B, would be turned into a space as well. The copy is there because
        // replace() changes the array in place.
        fields[QUrl::fromPercentEncoding(pair.left(eq))] =
            QUrl::fromPercentEncoding(QByteArray(pair.mid(eq + 1)).replace('+', ' '));
    }
    return fields;
}

std::map<QString, QString> queryOf(const QByteArray& path) {
    std::map<QString, QString> fields;
    // Pairs are split while still encoded and decoded afterwards, so an & inside a value, sent as
    // %26, does not end that value.
    const QUrlQuery query(QUrl(QString::fromLatin1(path)).query(QUrl::FullyEncoded));
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        fields[name] = value;
    return fields;
}

// Anything but a JSON object reads as an empty one, so a wrong body shows up as failed checks on
// its members.
QJsonObject jsonOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

// What a service can say, in the test's own terms; kindOf() turns it into the failure kind the
// client must report.
enum class Outcome { Ok, BadKey, Quota, RateLimit, TooLong, Down };

// A stand-in for one service: what a correct request looks like, and the
// service's answer for each outcome.
struct StandIn {
    TranslateProvider provider;
    QString appId;
    // Empty for a service that needs no key; the missing-key test skips those.
    QString secret;
    // Gets the request as the fake received it. The secret comes as an argument so that a check
    // can compute the signature anew and compare.
    std::function<void(const Request&, const QString& secret)> check;
    // Holds just the outcomes set up for the service: MyMemory has no BadKey, Baidu no TooLong.
    // The outcome test runs over what is present.
    std::map<Outcome, Reply> answers;
};

Reply json(int status, const char* body) {
    return Reply::answer(status, body);
}

// The order counts: tests take MyMemory as [0] and Baidu as [1], so new services go behind them.
// Several services report errors with HTTP status 200 and a code in the body, so the client has to
// read the body before it can call such an answer a success.
std::vector<StandIn> standIns() {
    return {
        {TranslateProvider::MyMemory,
         {},
         {},
         [](const Request& r, const QString&) {
             // The whole request is in the URL. Of the answers, a 429 in the body is a used-up
             // quota while an HTTP 429 is a rate limit, and responseStatus appears both as a
             // number and as a string, "403", so both forms have to be read. The warnings arrive
             // in translatedText, where they must not pass for a translation.
             EXPECT_EQ(r.method, "GET");
             const auto q = queryOf(r.path);
             EXPECT_TRUE(r.path.startsWith("/get?"));
             EXPECT_EQ(q.at(QStringLiteral("q")), QStringLiteral("Good morning."));
             EXPECT_EQ(q.at(QStringLiteral("langpair")), QStringLiteral("en|zh-CN"));
             EXPECT_EQ(q.at(QStringLiteral("de")), QStringLiteral("ann@example.org"));
         },
         {{Outcome::Ok,
           json(200, R"({"responseData":{"translatedText":"早上好。"},"responseStatus":200})")},
          {Outcome::Quota,
           json(
               200,
               R"({"responseData":{"translatedText":"MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS FOR TODAY"},"responseStatus":429,"responseDetails":"MYMEMORY WARNING"})")},
          {Outcome::RateLimit, json(429, "{}")},
          {Outcome::TooLong,
           json(
               200,
               R"({"responseData":{"translatedText":"QUERY LENGTH LIMIT EXCEEDED. MAX ALLOWED QUERY : 500 CHARS"},"responseStatus":"403","responseDetails":"QUERY LENGTH LIMIT EXCEEDED. MAX ALLOWED QUERY : 500 CHARS"})")},
          {Outcome::Down, json(503, "")}}},
        {TranslateProvider::Baidu,
         QStringLiteral("20240101000001"),
         QStringLiteral("baidu-secret"),
         [](const Request& r, const QString& secret) {
             EXPECT_EQ(r.path, "/api/trans/vip/translate");
             EXPECT_EQ(r.header("content-type"), "application/x-www-form-urlencoded");
             auto f = formOf(r.body);
             EXPECT_EQ(f[QStringLiteral("q")], QStringLiteral("Good morning."));
             EXPECT_EQ(f[QStringLiteral("from")], QStringLiteral("auto"));
             EXPECT_EQ(f[QStringLiteral("to")], QStringLiteral("zh"));
             EXPECT_EQ(f[QStringLiteral("appid")], QStringLiteral("20240101000001"));
             // The salt is the client's own choice, so its value is not compared with a fixed one;
             // it is taken from the request to compute the signature.
             EXPECT_FALSE(f[QStringLiteral("salt")].isEmpty());
             // The signature covers the decoded text. One made over the percent-encoded form would
             // not match.
             EXPECT_EQ(f[QStringLiteral("sign")],
                       baiduSign(f[QStringLiteral("appid")], f[QStringLiteral("q")],
                                 f[QStringLiteral("salt")], secret));
         },
         {{Outcome::Ok,
           json(
               200,
               R"({"from":"en","to":"zh","trans_result":[{"src":"Good morning.","dst":"早上好。"}]})")},
          {Outcome::BadKey, json(200, R"({"error_code":"54001","error_msg":"Invalid Sign"})")},
          {Outcome::Quota, json(200, R"({"error_code":"54004","error_msg":"Please recharge"})")},
          {Outcome::RateLimit,
           json(200, R"({"error_code":"54003","error_msg":"Invalid Access Limit"})")},
          {Outcome::Down, json(200, R"({"error_code":"52002","error_msg":"SYSTEM ERROR"})")}}},
        {TranslateProvider::Youdao,
         QStringLiteral("youdao-app"),
         QStringLiteral("youdao-secret"),
         [](const Request& r, const QString& secret) {
             EXPECT_EQ(r.path, "/api");
             auto f = formOf(r.body);
             EXPECT_EQ(f[QStringLiteral("to")], QStringLiteral("zh-CHS"));
             EXPECT_EQ(f[QStringLiteral("signType")], QStringLiteral("v3"));
             EXPECT_EQ(f[QStringLiteral("appKey")], QStringLiteral("youdao-app"));
             EXPECT_EQ(f[QStringLiteral("curtime")], QStringLiteral("1767225600"));
             EXPECT_EQ(f[QStringLiteral("sign")],
                       youdaoSign(f[QStringLiteral("appKey")], f[QStringLiteral("q")],
                                  f[QStringLiteral("salt")], f[QStringLiteral("curtime")], secret));
         },
         {{Outcome::Ok, json(200, R"({"errorCode":"0","translation":["早上好。"]})")},
          {Outcome::BadKey, json(200, R"({"errorCode":"202"})")},
          {Outcome::Quota, json(200, R"({"errorCode":"401"})")},
          {Outcome::RateLimit, json(200, R"({"errorCode":"411"})")},
          {Outcome::TooLong, json(200, R"({"errorCode":"103"})")},
          {Outcome::Down, json(500, "")}}},
        {TranslateProvider::Tencent,
         QStringLiteral("AKIDtencentid"),
         QStringLiteral("tencent-secret"),
         [](const Request& r, const QString& secret) {
             EXPECT_EQ(r.path, "/");
             EXPECT_EQ(r.header("x-tc-action"), "TextTranslate");
             EXPECT_EQ(r.header("x-tc-version"), "2018-03-21");
             EXPECT_EQ(r.header("x-tc-region"), "ap-beijing");
             EXPECT_EQ(r.header("x-tc-timestamp"), "1767225600");
             // The service's real name, although the connection goes to loopback: the host is part
             // of what is signed, and the expected signature below is made with it.
             EXPECT_EQ(r.header("host"), "tmt.tencentcloudapi.com");
             const QJsonObject body = jsonOf(r.body);
             EXPECT_EQ(body.value(QStringLiteral("Target")).toString(), QStringLiteral("zh"));
             EXPECT_EQ(body.value(QStringLiteral("SourceText")).toString(),
                       QStringLiteral("Good morning."));
             // Content type and body are taken as received, so the signature must have been made
             // over the very bytes sent, after the JSON was written out. Errors come under
             // Response.Error.Code with HTTP status 200.
             EXPECT_EQ(r.header("authorization"),
                       tc3Authorization(
                           {QStringLiteral("AKIDtencentid"), secret,
                            QStringLiteral("tmt.tencentcloudapi.com"), QStringLiteral("tmt"),
                            QString::fromUtf8(r.header("content-type")), r.body, 1767225600}));
         },
         {{Outcome::Ok,
           json(
               200,
               R"({"Response":{"TargetText":"早上好。","Source":"en","Target":"zh","RequestId":"x"}})")},
          {Outcome::BadKey,
           json(
               200,
               R"({"Response":{"Error":{"Code":"AuthFailure.SignatureFailure","Message":"bad"},"RequestId":"x"}})")},
          {Outcome::Quota,
           json(
               200,
               R"({"Response":{"Error":{"Code":"FailedOperation.NoFreeAmount","Message":"none"},"RequestId":"x"}})")},
          {Outcome::RateLimit,
           json(
               200,
               R"({"Response":{"Error":{"Code":"RequestLimitExceeded","Message":"slow"},"RequestId":"x"}})")},
          {Outcome::TooLong,
           json(
               200,
               R"({"Response":{"Error":{"Code":"UnsupportedOperation.TextTooLong","Message":"long"},"RequestId":"x"}})")},
          {Outcome::Down,
           json(
               200,
               R"({"Response":{"Error":{"Code":"InternalError.BackendTimeout","Message":"x"},"RequestId":"x"}})")}}},
        {TranslateProvider::DeepL,
         {},
         QStringLiteral("deepl-key:fx"),
         [](const Request& r, const QString& secret) {
             EXPECT_EQ(r.path, "/v2/translate");
             // The key has its own scheme word in place of Bearer. The error outcomes differ by
             // HTTP status, 456 for the quota and 413 for a text too long.
             EXPECT_EQ(r.header("authorization"), "DeepL-Auth-Key " + secret.toUtf8());
             const QJsonObject body = jsonOf(r.body);
             EXPECT_EQ(body.value(QStringLiteral("target_lang")).toString(),
                       QStringLiteral("ZH-HANS"));
             EXPECT_EQ(body.value(QStringLiteral("text")).toArray().at(0).toString(),
                       QStringLiteral("Good morning."));
         },
         {{Outcome::Ok,
           json(200, R"({"translations":[{"detected_source_language":"EN","text":"早上好。"}]})")},
          {Outcome::BadKey, json(403, R"({"message":"Wrong endpoint"})")},
          {Outcome::Quota, json(456, R"({"message":"Quota exceeded"})")},
          {Outcome::RateLimit, json(429, R"({"message":"Too many requests"})")},
          {Outcome::TooLong, json(413, R"({"message":"Request Entity Too Large"})")},
          {Outcome::Down, json(503, "")}}},
        {TranslateProvider::Qwen,
         {},
         QStringLiteral("sk-qwen"),
         [](const Request& r, const QString& secret) {
             EXPECT_EQ(r.path, "/compatible-mode/v1/chat/completions");
             EXPECT_EQ(r.header("authorization"), "Bearer " + secret.toUtf8());
             const QJsonObject body = jsonOf(r.body);
             // configFor() sets no model, so this is the service's default.
             EXPECT_EQ(body.value(QStringLiteral("model")).toString(),
                       QStringLiteral("qwen-mt-turbo"));
             const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
             // In a lambda an ASSERT leaves just the lambda, so the rest of this check is skipped
             // and the calling test goes on.
             ASSERT_EQ(messages.size(), 1) << "qwen-mt takes one user message";
             EXPECT_EQ(messages.at(0).toObject().value(QStringLiteral("role")).toString(),
                       QStringLiteral("user"));
             // The target goes in a field of its own, by its English name, in place of an
             // instruction message. Among the answers, quota and rate limit share status 429 and
             // differ by error code, and it is the code that makes the 400 a text too long.
             EXPECT_EQ(body.value(QStringLiteral("translation_options"))
                           .toObject()
                           .value(QStringLiteral("target_lang"))
                           .toString(),
                       QStringLiteral("Chinese"));
         },
         {{Outcome::Ok,
           json(200, R"({"choices":[{"message":{"role":"assistant","content":"早上好。"}}]})")},
          {Outcome::BadKey, json(401, R"({"error":{"code":"invalid_api_key","message":"bad"}})")},
          {Outcome::Quota,
           json(429, R"({"error":{"code":"insufficient_quota","message":"none"}})")},
          {Outcome::RateLimit, json(429, R"({"error":{"code":"rate_limit","message":"slow"}})")},
          {Outcome::TooLong,
           json(400, R"({"error":{"code":"context_length_exceeded","message":"long"}})")},
          {Outcome::Down, json(500, R"({"error":{"message":"oops"}})")}}},
        {TranslateProvider::DeepSeek,
         {},
         QStringLiteral("sk-deepseek"),
         [](const Request& r, const QString&) {
             EXPECT_EQ(r.path, "/chat/completions");
             const QJsonObject body = jsonOf(r.body);
             EXPECT_EQ(body.value(QStringLiteral("model")).toString(),
                       QStringLiteral("deepseek-chat"));
             // An instruction and the text, unlike the single message of qwen-mt. Here status 402
             // marks the used-up quota, and 429 is left for the rate limit.
             EXPECT_EQ(body.value(QStringLiteral("messages")).toArray().size(), 2);
         },
         {{Outcome::Ok,
           json(200, R"({"choices":[{"message":{"role":"assistant","content":"早上好。"}}]})")},
          {Outcome::BadKey, json(401, R"({"error":{"message":"Authentication Fails"}})")},
          {Outcome::Quota, json(402, R"({"error":{"message":"Insufficient Balance"}})")},
          {Outcome::RateLimit, json(429, R"({"error":{"message":"Rate Limit Reached"}})")},
          {Outcome::Down, json(503, R"({"error":{"message":"Server Overloaded"}})")}}},
    };
}

engine::TranslationFailureKind kindOf(Outcome outcome) {
    // No default label, so a compiler can warn when an Outcome is added without a kind. Ok falls
    // out to Other, which is not compared: the outcome test moves on before that.
    switch (outcome) {
    case Outcome::BadKey:
        return engine::TranslationFailureKind::BadKey;
    case Outcome::Quota:
        return engine::TranslationFailureKind::QuotaUsed;
    case Outcome::RateLimit:
        return engine::TranslationFailureKind::RateLimited;
    case Outcome::TooLong:
        return engine::TranslationFailureKind::TextTooLong;
    case Outcome::Down:
        return engine::TranslationFailureKind::ServiceDown;
    case Outcome::Ok:
        break;
    }
    return engine::TranslationFailureKind::Other;
}

class ServiceStandIns : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    TranslationConfig configFor(const StandIn& s) const {
        TranslationConfig c{{}, {}, FakeTranslateServer::caFile()};
        c.provider = s.provider;
        c.appId = s.appId;
        c.apiKey = s.secret;
        c.email = QStringLiteral("ann@example.org");
        // Puts the fake's origin in place of the service's; the path stays the service's own,
        // which the checks rely on.
        c.serviceBase = m_server.url(QString()).toString();
        return c;
    }

    // One of the two is set once the callback has run; both are empty if it did not.
    struct Result {
        std::optional<QString> translation;
        std::optional<engine::TranslationFailure> failure;
    };

    Result translate(TranslationClient& client, const QString& text,
                     const QString& target = kChinese) {
        bool done = false;
        Result result;
        client.translate(text, target, [&](engine::Translation t) {
            done = true;
            result.translation = sivra::testing::textOf(t);
            if (!t)
                result.failure = t.failure();
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, 15000)) << "no answer";
        return result;
    }

    FakeTranslateServer m_server;
};

TEST_F(ServiceStandIns, EachServiceOutcomeGivesTheTranslationOrItsCause) {
    for (const StandIn& s : standIns()) {
        const QString name = providerId(s.provider);
        for (const auto& [outcome, reply] : s.answers) {
            const int before = int(m_server.requests().size());
            m_server.enqueue(reply);
            TranslationClient client(configFor(s));
            // Fixes the timestamps that Youdao and Tencent sign, to match the number in their
            // checks.
            client.setClock([] { return QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC); });
            const Result result = translate(client, QStringLiteral("Good morning."));
            ASSERT_EQ(int(m_server.requests().size()), before + 1) << name.toStdString();
            // Checked for the failures as well: the request is the same whatever the answer will
            // be.
            s.check(m_server.requests().back(), s.secret);
            if (outcome == Outcome::Ok) {
                EXPECT_EQ(result.translation, QStringLiteral("早上好。")) << name.toStdString();
                continue;
            }
            EXPECT_FALSE(result.translation) << name.toStdString();
            ASSERT_TRUE(result.failure) << name.toStdString();
            EXPECT_EQ(result.failure->kind, kindOf(outcome))
                << name.toStdString() << ' ' << int(outcome) << ' ' << result.failure->detail;
        }
    }
}

TEST_F(ServiceStandIns, AMissingKeyIsRefusedWithoutARequest) {
    for (const StandIn& s : standIns()) {
        // MyMemory works without a key, so clearing it changes nothing.
        if (s.secret.isEmpty())
            continue;
        TranslationConfig config = configFor(s);
        config.apiKey.clear();
        TranslationClient client(config);
        const Result result = translate(client, QStringLiteral("x"));
        EXPECT_FALSE(result.translation);
        ASSERT_TRUE(result.failure);
        // No reply was queued: the cause has to come from the settings alone.
        EXPECT_EQ(result.failure->kind, engine::TranslationFailureKind::MissingField);
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ServiceStandIns, SlowHugeAndMalformedAnswersFail) {
    // Copied out, because the vector it comes from is gone after this line.
    const StandIn baidu = standIns()[1];
    TranslationConfig config = configFor(baidu);
    config.requestTimeoutMs = 800;
    {
        m_server.enqueue(Reply::hang());
        TranslationClient client(config);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(translate(client, QStringLiteral("x")).translation);
        // Far above the 800 ms limit but under the helper's 15 s, so it shows that the client gave
        // up by itself, with room for a slow machine.
        EXPECT_LT(clock.elapsed(), 5000);
    }
    {
        // 6 MiB that are not JSON either, which must be reported as an unreadable answer and not
        // as a missing translation.
        m_server.enqueue(Reply::answer(200, QByteArray(6 * 1024 * 1024, 'x')));
        TranslationClient client(config);
        const Result result = translate(client, QStringLiteral("x"));
        EXPECT_FALSE(result.translation);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, engine::TranslationFailureKind::UnreadableAnswer);
    }
    {
        // A service that dies mid-answer.
        m_server.enqueue(Reply::reset());
        TranslationClient client(config);
        const Result result = translate(client, QStringLiteral("x"));
        EXPECT_FALSE(result.translation);
        ASSERT_TRUE(result.failure);
    }
    {
        // No redirect leaves the service's host.
        m_server.enqueue(
            Reply::redirect(302, "https://fanyi-api.example.com/api/trans/vip/translate"));
        const auto before = m_server.requests().size();
        TranslationClient client(config);
        const Result result = translate(client, QStringLiteral("x"));
        EXPECT_FALSE(result.translation);
        EXPECT_EQ(m_server.requests().size(), before + 1) << "nothing followed the redirect";
    }
    // Valid JSON that holds no text where the text should be is no
    // translation: not an empty one, and not millions of empty lines.
    QByteArray numbers = R"({"trans_result":[1)";
    // Makes 200001 numbers. If each were read as an entry with no text, joining them would give
    // 200000 line ends and pass for a translation.
    for (int i = 0; i < 200000; ++i)
        numbers += ",1";
    numbers += "]}";
    // In turn: no list, a list of bare numbers, a number for the text, and one good entry beside a
    // null one. The last must fail as a whole, since "好" alone would silently drop part of the
    // text.
    for (const QByteArray& answer :
         {QByteArray(R"({"trans_result":"not a list"})"), numbers,
          QByteArray(R"({"trans_result":[{"src":"x","dst":12345}]})"),
          QByteArray(R"({"trans_result":[{"dst":"好"},{"dst":null}]})")}) {
        m_server.enqueue(Reply::answer(200, answer));
        TranslationClient client(config);
        const Result result = translate(client, QStringLiteral("x"));
        EXPECT_FALSE(result.translation) << answer.left(60).toStdString();
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, engine::TranslationFailureKind::NoTranslation);
    }
}

TEST_F(ServiceStandIns, ALongTextGoesInPiecesJoinedInOrderAndPaced) {
    // MyMemory takes 500 bytes a request: three paragraphs of about 300
    // bytes go as three requests, answered in turn.
    const QString paragraph =
        QStringLiteral("This sentence is here to fill the paragraph with enough words. ")
            .repeated(5);
    // The sentence is 63 bytes, so a paragraph is 315. Two of them with a line end make 631, over
    // the 500 allowed, so no two can share a request and three go out.
    const QString text =
        paragraph + QStringLiteral("\n") + paragraph + QStringLiteral("\n\n") + paragraph;
    int n = 0;
    // Numbers the answers by arrival, so pieces joined in the wrong order would show.
    m_server.setResponder([&n](const Request&) {
        return Reply::answer(
            200,
            QStringLiteral(R"({"responseData":{"translatedText":"第%1段"},"responseStatus":200})")
                .arg(++n)
                .toUtf8());
    });
    TranslationClient client(configFor(standIns()[0]));
    const Result result = translate(client, text);
    // The answers hold no line ends, so the single and the double one have to come from the source
    // text between the pieces.
    EXPECT_EQ(result.translation, QStringLiteral("第1段\n第2段\n\n第3段"));
    ASSERT_EQ(m_server.requests().size(), 3);
    // Measured in UTF-8 bytes after decoding; percent-encoding makes the URL itself longer than
    // that.
    for (const Request& r : m_server.requests())
        EXPECT_LE(queryOf(r.path).at(QStringLiteral("q")).toUtf8().size(), 500);

    // Baidu allows one request a second: two pieces are a second apart.
    m_server.setResponder([](const Request&) {
        return Reply::answer(200, R"({"trans_result":[{"src":"a","dst":"甲"}]})");
    });
    TranslationClient baidu(configFor(standIns()[1]));
    QElapsedTimer clock;
    clock.start();
    // Two runs of 5000 bytes, 10001 with the line end between them, which is more than one Baidu
    // request takes.
    const QString longText = QStringLiteral("Word ").repeated(1000) + QStringLiteral("\n") +
                             QStringLiteral("Word ").repeated(1000);
    EXPECT_EQ(translate(baidu, longText).translation, QStringLiteral("甲\n甲"));
    // A little under the full second, to allow for timer rounding.
    EXPECT_GE(clock.elapsed(), 950);
}

TEST_F(ServiceStandIns, TheNewestTextSupersedesPiecesStillWaiting) {
    m_server.setResponder([](const Request&) {
        return Reply::answer(200, R"({"trans_result":[{"src":"a","dst":"甲"}]})");
    });
    TranslationClient client(configFor(standIns()[1]));
    // The outer optional says whether the callback has run, the inner one whether it brought a
    // text. A single one could not tell a dropped request from one still waiting.
    std::optional<std::optional<QString>> older, newer;
    // 10000 bytes, more than one piece, so with Baidu's pacing the rest is still waiting when the
    // newer text comes.
    const QString longText = QStringLiteral("Word ").repeated(2000);
    client.translate(longText, kChinese,
                     [&](engine::Translation t) { older = sivra::testing::textOf(t); });
    // Called at once, with no wait in between, so no answer to the older text has been handled
    // yet.
    client.translate(QStringLiteral("New text."), kChinese,
                     [&](engine::Translation t) { newer = sivra::testing::textOf(t); });
    // Both callbacks must run: the superseded text is failed and not forgotten.
    ASSERT_TRUE(waitUntil([&] { return older && newer; }, 10000));
    EXPECT_FALSE(*older) << "the older text's remaining pieces are dropped";
    EXPECT_EQ(*newer, QStringLiteral("甲"));
    // At most the older text's first piece and the new text.
    EXPECT_LE(m_server.requests().size(), 2);
}

TEST(OllamaModels, AreListedFromTheServerOrNoneWhenItDoesNotAnswer) {
    FakeTranslateServer ollama(FakeTranslateServer::Transport::Plain);
    ASSERT_TRUE(ollama.start());
    QNetworkAccessManager network;
    auto list = [&](const QUrl& base) {
        std::optional<QStringList> models;
        listOllamaModels(network, base, 500, [&](QStringList m) { models = std::move(m); });
        EXPECT_TRUE(waitUntil([&] { return models.has_value(); }, 5000));
        // A made-up entry if no callback came, so that silence cannot pass for the empty list the
        // later checks expect.
        return models.value_or(QStringList{QStringLiteral("(no answer)")});
    };
    ollama.enqueue(Reply::answer(
        200, R"({"models":[{"name":"qwen2.5:7b","size":1},{"name":"llama3.2:3b"},{"size":2}]})"));
    // The entry without a name is left out. The base ends in /v1, yet the request goes to
    // /api/tags: the path is replaced and not extended.
    EXPECT_EQ(list(ollama.url(QStringLiteral("/v1"))),
              (QStringList{QStringLiteral("qwen2.5:7b"), QStringLiteral("llama3.2:3b")}));
    EXPECT_EQ(ollama.requests().back().path, "/api/tags");
    ollama.enqueue(Reply::hang());
    EXPECT_TRUE(list(ollama.url(QStringLiteral("/v1"))).isEmpty());
    ollama.enqueue(Reply::answer(200, "not json"));
    EXPECT_TRUE(list(ollama.url(QStringLiteral("/v1"))).isEmpty());
}

TEST(SplitForRequests, CutsAtLinesThenSentencesThenSpaces) {
    struct Case {
        QString text;
        int maxBytes;
        QStringList pieces;
    };
    // Sizes are in UTF-8 bytes. "one\ntwo\n" is exactly 8 and fits. Chinese characters take 3
    // each, so 9 holds three, and 7 holds two with a byte unused. "aa bb cc" at 5 could hold "aa
    // bb", but the cut goes behind the last space inside the limit, giving "aa ". With no break at
    // all, as in "abcdefghij" at 4, the cut falls at the limit.
    const Case cases[] = {
        {QStringLiteral("short"), 100, {QStringLiteral("short")}},
        {QStringLiteral("one\ntwo\nthree"),
         8,
         {QStringLiteral("one\ntwo\n"), QStringLiteral("three")}},
        {QStringLiteral("A b. C d. E f."),
         10,
         {QStringLiteral("A b. C d. "), QStringLiteral("E f.")}},
        {QStringLiteral("你好。世界。"), 9, {QStringLiteral("你好。"), QStringLiteral("世界。")}},
        {QStringLiteral("abcdefghij"),
         4,
         {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}},
        {QStringLiteral("aa bb cc"), 5, {QStringLiteral("aa "), QStringLiteral("bb cc")}},
        // A character is never cut in two.
        {QStringLiteral("汉字汉字"), 7, {QStringLiteral("汉字"), QStringLiteral("汉字")}},
    };
    for (const Case& c : cases) {
        const QStringList pieces = TranslationClient::splitForRequests(c.text, c.maxBytes);
        EXPECT_EQ(pieces, c.pieces) << c.text.toStdString();
        // The break characters stay at the end of the piece before them, so the pieces together
        // give the text back unchanged.
        EXPECT_EQ(pieces.join(QString()), c.text);
    }
}

TEST(ServiceCatalog, EveryServiceHasAnIdThatReadsBack) {
    for (const TranslationServiceInfo& info : translationServices()) {
        EXPECT_EQ(providerNamed(providerId(info.provider)), info.provider);
        EXPECT_FALSE(info.name.isEmpty());
        // Function is left out of the address checks, as its endpoint comes from the settings.
        if (info.group == ServiceGroup::NeedsKey && info.provider != TranslateProvider::Function) {
            EXPECT_TRUE(info.keyPage.startsWith(QLatin1String("https://")));
            EXPECT_TRUE(info.base.startsWith(QLatin1String("https://")));
        }
    }
    // An unknown id gives Unknown, which a client then refuses, and not some default service.
    EXPECT_EQ(providerNamed(QStringLiteral("nonsense")), TranslateProvider::Unknown);
}

TEST(ServiceCatalog, ALoopbackStandInReplacesOnlyTheOrigin) {
    TranslationConfig config{{}, {}, {}};
    config.provider = TranslateProvider::Baidu;
    config.appId = QStringLiteral("a");
    config.apiKey = QStringLiteral("b");
    config.serviceBase = QStringLiteral("https://evil.example.com");
    // The base is not a loopback address, so it is ignored and the service's own host stays;
    // otherwise the text and the signed request would go there.
    EXPECT_EQ(makeTranslationProtocol(config)->url().host(), QStringLiteral("fanyi-api.baidu.com"));
    config.serviceBase = QStringLiteral("http://127.0.0.1:8080");
    // Scheme, host and port are taken over, and the path of the service is kept.
    EXPECT_EQ(makeTranslationProtocol(config)->url().toString(),
              QStringLiteral("http://127.0.0.1:8080/api/trans/vip/translate"));
    // DeepL's host follows the key.
    config.provider = TranslateProvider::DeepL;
    // Left set, the loopback base would replace DeepL's host as well and hide the choice made by
    // key.
    config.serviceBase.clear();
    // The suffix :fx on the key selects the free host; the same key without it goes to the other
    // one.
    config.apiKey = QStringLiteral("k:fx");
    EXPECT_EQ(makeTranslationProtocol(config)->url().host(), QStringLiteral("api-free.deepl.com"));
    config.apiKey = QStringLiteral("k");
    EXPECT_EQ(makeTranslationProtocol(config)->url().host(), QStringLiteral("api.deepl.com"));
}

} // namespace

namespace {

// A service's documented error codes become causes, with the code kept;
// a code not listed stays in the service's own words.
TEST(ServiceErrorCodes, KnownCodesAreCausesWithTheirCode) {
    using engine::TranslationFailureKind;
    struct Case {
        TranslateProvider provider;
        const char* body;
        TranslationFailureKind kind;
        const char* code;
    };
    const Case cases[] = {
        {TranslateProvider::Baidu, R"({"error_code":"58001","error_msg":"INVALID_TO_PARAM"})",
         TranslationFailureKind::UnsupportedLanguage, "58001"},
        {TranslateProvider::Baidu, R"({"error_code":"58000","error_msg":"INVALID_CLIENT_IP"})",
         TranslationFailureKind::AccessDenied, "58000"},
        {TranslateProvider::Baidu, R"({"error_code":"54001","error_msg":"Invalid Sign"})",
         TranslationFailureKind::BadKey, "54001"},
        {TranslateProvider::Baidu, R"({"error_code":"69999","error_msg":"NEW_THING"})",
         TranslationFailureKind::ServiceSaid, "69999"},
        {TranslateProvider::Youdao, R"({"errorCode":"102"})",
         TranslationFailureKind::UnsupportedLanguage, "102"},
        {TranslateProvider::Youdao, R"({"errorCode":"401"})", TranslationFailureKind::QuotaUsed,
         "401"},
        {TranslateProvider::Tencent,
         R"({"Response":{"Error":{"Code":"UnsupportedOperation.UnsupportedLanguage","Message":"x"}}})",
         TranslationFailureKind::UnsupportedLanguage, "UnsupportedOperation.UnsupportedLanguage"},
        {TranslateProvider::Tencent,
         R"({"Response":{"Error":{"Code":"UnauthorizedOperation.ActionNotFound","Message":"x"}}})",
         TranslationFailureKind::AccessDenied, "UnauthorizedOperation.ActionNotFound"},
    };
    for (const Case& c : cases) {
        TranslationConfig config;
        config.provider = c.provider;
        config.appId = QStringLiteral("id");
        config.apiKey = QStringLiteral("key");
        const engine::Translation answer = readServiceAnswer(config, 200, QByteArray(c.body));
        ASSERT_FALSE(answer) << c.body;
        EXPECT_EQ(answer.failure().kind, c.kind) << c.body;
        EXPECT_EQ(answer.failure().code, c.code) << c.body;
    }
}

} // namespace
