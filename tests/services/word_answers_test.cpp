// What the services say of one word: Youdao's explanations, a chat model's
// senses, the translation of any other service; and the client's road for
// a word, which never supersedes a text being translated.

#include "sivra/services/translation_client.h"
#include "translation_protocol.h"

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

namespace {

QByteArray chatAnswer(const QString& content) {
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                      QJsonArray{QJsonObject{
                                          {QStringLiteral("message"),
                                           QJsonObject{{QStringLiteral("content"), content}}}}}}})
        .toJson(QJsonDocument::Compact);
}

TranslationConfig configOf(TranslateProvider provider) {
    TranslationConfig c{{}, {}, {}};
    c.provider = provider;
    c.baseUrl = QStringLiteral("https://example.org/v1");
    c.model = QStringLiteral("model");
    c.apiKey = QStringLiteral("key");
    c.appId = QStringLiteral("app");
    return c;
}

TEST(WordAnswers, YoudaosExplanationsAreItsSenses) {
    struct Case {
        const char* body;
        QStringList lines;
        bool dictionary;
    };
    const Case cases[] = {
        {R"({"errorCode":"0","translation":["光"],"basic":{"explains":["n. 光；光线","adj. 轻的"]}})",
         {QStringLiteral("n. 光；光线"), QStringLiteral("adj. 轻的")},
         true},
        // No explanations, or none that are text: the translation.
        {R"({"errorCode":"0","translation":["光"]})", {QStringLiteral("光")}, false},
        {R"({"errorCode":"0","translation":["光"],"basic":{"explains":[1,{"a":2}]}})",
         {QStringLiteral("光")},
         false},
        // Line breaks inside a sense do not make lines of their own.
        {R"({"errorCode":"0","translation":["x"],"basic":{"explains":["n.\n光"]}})",
         {QStringLiteral("n. 光")},
         true},
    };
    for (const Case& c : cases) {
        const WordSensesOutcome outcome =
            readWordAnswer(configOf(TranslateProvider::Youdao), 200, c.body);
        EXPECT_FALSE(outcome.failure) << c.body;
        EXPECT_EQ(outcome.senses.lines, c.lines) << c.body;
        EXPECT_EQ(outcome.senses.fromDictionary, c.dictionary) << c.body;
    }
    // An error code is a failure, explanations or not.
    EXPECT_TRUE(readWordAnswer(configOf(TranslateProvider::Youdao), 200,
                               R"({"errorCode":"108","basic":{"explains":["n. 光"]}})")
                    .failure);
}

TEST(WordAnswers, AChatModelsSensesAreReadFromItsJson) {
    struct Case {
        QString content;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral(R"({"senses":[{"pos":"n.","zh":"光；光线"},{"pos":"adj.","zh":"轻的"}]})"),
         {QStringLiteral("n. 光；光线"), QStringLiteral("adj. 轻的")}},
        {QStringLiteral("```json\n{\"senses\":[{\"pos\":\"v.\",\"zh\":\"跑\"}]}\n```"),
         {QStringLiteral("v. 跑")}},
        {QStringLiteral(R"({"senses":[{"zh":"光"},{"pos":"n."},"x"]})"), {QStringLiteral("光")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatSenses(c.content), c.lines) << c.content.toStdString();
        const WordSensesOutcome outcome =
            readWordAnswer(configOf(TranslateProvider::OpenAi), 200, chatAnswer(c.content));
        EXPECT_EQ(outcome.senses.lines, c.lines);
        EXPECT_TRUE(outcome.senses.fromDictionary);
    }
    // A model that answers in words is shown as it answered.
    const WordSensesOutcome words =
        readWordAnswer(configOf(TranslateProvider::OpenAi), 200, chatAnswer(QStringLiteral("光")));
    EXPECT_EQ(words.senses.lines, QStringList{QStringLiteral("光")});
    EXPECT_FALSE(words.senses.fromDictionary);
    for (const char* content : {"", "{", "{\"senses\":3}", "{\"senses\":[]}", "}{"})
        EXPECT_FALSE(chatSenses(QString::fromUtf8(content))) << content;
}

TEST(WordAnswers, AFloodIsCutToAFewShortSenses) {
    QJsonArray explains;
    for (int i = 0; i < 500; ++i)
        explains.append(QString(2000, u'光'));
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("errorCode"), QStringLiteral("0")},
                                  {QStringLiteral("translation"), QJsonArray{QStringLiteral("光")}},
                                  {QStringLiteral("basic"),
                                   QJsonObject{{QStringLiteral("explains"), explains}}}})
            .toJson();
    const WordSensesOutcome outcome =
        readWordAnswer(configOf(TranslateProvider::Youdao), 200, body);
    EXPECT_EQ(outcome.senses.lines.size(), kMaxWordSenses);
    for (const QString& line : outcome.senses.lines)
        EXPECT_LE(line.size(), kMaxSenseChars + 1);
}

// The word goes to the chat model with the dictionary's instruction, and
// a text being translated meanwhile still gets its own answer.
TEST(WordAnswers, AWordAskedForSupersedesNoText) {
    FakeTranslateServer server{FakeTranslateServer::Transport::Plain};
    ASSERT_TRUE(server.start());
    server.setResponder([](const FakeTranslateServer::Request& request) {
        const QString user = QJsonDocument::fromJson(request.body)
                                 .object()
                                 .value(QStringLiteral("messages"))
                                 .toArray()
                                 .at(1)
                                 .toObject()
                                 .value(QStringLiteral("content"))
                                 .toString();
        if (user == QStringLiteral("light"))
            return Reply::answer(
                200, chatAnswer(QStringLiteral(R"({"senses":[{"pos":"n.","zh":"光"}]})")), 200);
        return Reply::answer(200, chatAnswer(QStringLiteral("光线很亮")));
    });
    TranslationConfig config = configOf(TranslateProvider::OpenAi);
    config.baseUrl = server.url(QStringLiteral("/v1/")).toString();
    TranslationClient client(config);
    EXPECT_TRUE(client.hasDictionary());
    std::optional<engine::Translation> text;
    std::optional<WordSensesOutcome> word;
    client.translate(QStringLiteral("The light is bright"), QStringLiteral("Simplified Chinese"),
                     [&](engine::Translation t) { text = std::move(t); });
    client.lookUpWord(QStringLiteral("light"), [&](WordSensesOutcome o) { word = std::move(o); });
    ASSERT_TRUE(waitUntil([&] { return text && word; }, 15000));
    ASSERT_TRUE(*text) << "the text was not superseded";
    EXPECT_EQ(**text, "光线很亮");
    EXPECT_EQ(word->senses.lines, QStringList{QStringLiteral("n. 光")});
    bool sawInstruction = false;
    for (const auto& request : server.requests())
        sawInstruction |= request.body.contains("learner's dictionary");
    EXPECT_TRUE(sawInstruction);
}

TEST(WordAnswers, AServiceThatHangsOrIsNotSetUpAnswersWithWhy) {
    FakeTranslateServer server{FakeTranslateServer::Transport::Plain};
    ASSERT_TRUE(server.start());
    server.setResponder([](const auto&) { return Reply::hang(); });
    TranslationConfig config = configOf(TranslateProvider::OpenAi);
    config.baseUrl = server.url(QStringLiteral("/v1/")).toString();
    config.requestTimeoutMs = 500;
    TranslationClient client(config);
    std::optional<WordSensesOutcome> hung;
    client.lookUpWord(QStringLiteral("light"), [&](WordSensesOutcome o) { hung = std::move(o); });
    ASSERT_TRUE(waitUntil([&] { return hung.has_value(); }, 15000));
    ASSERT_TRUE(hung->failure);
    // Said as a hang is said for a text.
    std::optional<engine::Translation> text;
    client.translate(QStringLiteral("light"), QStringLiteral("Simplified Chinese"),
                     [&](engine::Translation t) { text = std::move(t); });
    ASSERT_TRUE(waitUntil([&] { return text.has_value(); }, 15000));
    ASSERT_FALSE(*text);
    EXPECT_EQ(hung->failure->kind, text->failure().kind);

    TranslationClient none(TranslationConfig{{}, {}, {}});
    std::optional<WordSensesOutcome> refused;
    none.lookUpWord(QStringLiteral("light"), [&](WordSensesOutcome o) { refused = std::move(o); });
    ASSERT_TRUE(waitUntil([&] { return refused.has_value(); }, 5000));
    EXPECT_TRUE(refused->failure);
}

} // namespace
