// Runs the real `sivra lookup` against the loopback fake of the translation
// function.

#include "fake_translate_server.h"
#include "stand_in_anki.h"

#include "sivra/services/history.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using sivra::testing::FakeTranslateServer;
using sivra::testing::waitUntil;

namespace {

// What one finished process left behind. The status starts at -1, which is none of the exit codes
// expected below, so an Outcome that was never filled cannot pass for a success.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Googletest builds a new fixture object for each TEST_F, so queued answers, recorded requests,
// extra variables and the temporary directory never carry over from one test to the next.
class LookupCommandTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs against a
    // server that did not start or a directory that does not exist.
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        ASSERT_TRUE(m_home.isValid());
    }

    // Starts from the inherited environment and then replaces what would make the result depend on
    // the machine. HOME is not set here; callers add it themselves.
    QProcessEnvironment environment(bool withEndpoint = true) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        // The child is told of no X display, so the commands have to do their work, the poster
        // image included, without one.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("SUPABASE_ANON_KEY"), QStringLiteral("test-anon-key"));
        env.insert(QStringLiteral("TRANSLATE_CA_FILE"), FakeTranslateServer::caFile());
        // The variable is removed and not just left alone, because a value inherited from the
        // developer's shell would otherwise turn the tests without an endpoint into tests with
        // one.
        if (withEndpoint)
            env.insert(QStringLiteral("TRANSLATE_ENDPOINT"), m_server.url().toString());
        else
            env.remove(QStringLiteral("TRANSLATE_ENDPOINT"));
        return env;
    }

    // Each list element becomes an argument of its own, the way a shell would pass unquoted words;
    // joining them is left to the program.
    Outcome run(const QStringList& text, bool withEndpoint = true) {
        return runSivra(QStringList{QStringLiteral("lookup")} + text, withEndpoint);
    }

    // Runs the binary while this process's event loop serves the fake.
    Outcome runSivra(const QStringList& arguments, bool withEndpoint = true) {
        QProcess process;
        QProcessEnvironment env = environment(withEndpoint);
        env.insert(QStringLiteral("HOME"), m_home.path());
        // Applied last, so a test's own variables win over those set by environment() and over
        // HOME.
        for (auto it = m_extraEnvironment.cbegin(); it != m_extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(SIVRA_BINARY), arguments);
        // The fake answers from this thread's event loop, so a blocking waitForFinished() would
        // leave the child waiting for a reply that cannot be sent. Connecting after start() misses
        // nothing, as the signal is delivered while waitUntil() lets events through.
        bool finished = false;
        QObject::connect(&process, &QProcess::finished, [&] { finished = true; });
        EXPECT_TRUE(waitUntil([&] { return finished; }, 30000)) << "sivra lookup did not finish";
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    FakeTranslateServer m_server;
    // Serves as the child's HOME and configuration directory and as the place for the files a test
    // makes; it is deleted with the fixture.
    QTemporaryDir m_home;
    // Read afresh by each runSivra(), so an entry stays in force for later runs in the same test
    // until it is overwritten or cleared.
    QMap<QString, QString> m_extraEnvironment;
};

// One newline in total, and that at the end, means the output is exactly one line of JSON. Invalid
// JSON gives an empty object here, so it shows up as missing values in the caller's checks.
QJsonObject parse(const QByteArray& out) {
    EXPECT_TRUE(out.endsWith('\n'));
    EXPECT_EQ(out.count('\n'), 1) << out.constData();
    return QJsonDocument::fromJson(out).object();
}

TEST_F(LookupCommandTest, ChineseTextIsTranslatedAndAnnotated) {
    m_server.enqueueTranslation(QStringLiteral("Hello, world"));
    m_server.enqueueTranslation(QStringLiteral("你好，世界"));
    auto outcome = run({QStringLiteral("你好，"), QStringLiteral("世界")});
    ASSERT_EQ(outcome.status, 0) << outcome.err.constData();
    EXPECT_TRUE(outcome.out.startsWith(
        QByteArray(R"({"sourceText":"你好， 世界","englishText":"Hello, world","translatedFrom")")))
        << outcome.out.constData();
    auto result = parse(outcome.out);
    EXPECT_EQ(result.keys().size(), 6);
    EXPECT_EQ(result.value(QStringLiteral("accent")).toString(), QStringLiteral("us"));
    EXPECT_EQ(result.value(QStringLiteral("translatedFrom")).toString(),
              QStringLiteral("你好， 世界"));
    EXPECT_EQ(result.value(QStringLiteral("translation")).toString(), QStringLiteral("你好，世界"));
    auto words = result.value(QStringLiteral("words")).toArray();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[1].toObject().value(QStringLiteral("phonetic")).toString(),
              QStringLiteral("/ˈwɜːrld/"));

    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(m_server.requests()[0].header("apikey"), "test-anon-key");
    auto second = QJsonDocument::fromJson(m_server.requests()[1].body).object();
    EXPECT_EQ(second.value(QStringLiteral("text")).toString(), QStringLiteral("Hello, world"));
    EXPECT_EQ(second.value(QStringLiteral("target")).toString(),
              QStringLiteral("Simplified Chinese"));
    EXPECT_EQ(outcome.err, QByteArray()) << "nothing is logged, the key least of all";
}

TEST_F(LookupCommandTest, FailedTranslationStillGivesAResult) {
    m_server.enqueue(FakeTranslateServer::Reply::answer(503, "{}"));
    auto outcome = run({QStringLiteral("Hello")});
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "sivra: translation failed: HTTP status 503\n");
    EXPECT_EQ(outcome.out, QByteArray(R"({"sourceText":"Hello","englishText":"Hello",)"
                                      R"("words":[{"raw":"Hello","clean":"hello",)"
                                      R"("phonetic":"/həˈloʊ/"}],)"
                                      R"("failure":{"translation":{"kind":"serviceDown",)"
                                      R"("detail":"HTTP status 503","status":503}},"accent":"us"})"
                                      "\n"))
        << outcome.out.constData();
}

// Without a service the words are still annotated, and the missing translation key lets a reader
// of the JSON tell "not translated" from an empty translation.
TEST_F(LookupCommandTest, WorksWithoutAnyEndpoint) {
    auto outcome = run({QStringLiteral("good"), QStringLiteral("morning")}, false);
    ASSERT_EQ(outcome.status, 0);
    auto result = parse(outcome.out);
    EXPECT_EQ(result.value(QStringLiteral("words")).toArray().size(), 2);
    EXPECT_FALSE(result.contains(QStringLiteral("translation")));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// IPA_FALLBACK=rules brings back the letter rules, which also read a word
// at a sentence's end by its letters; the default gives the lexicon's word.
TEST_F(LookupCommandTest, IpaFallbackSettingChoosesTheTranscription) {
    // An empty value behaves like "model", and " RULES " shows that surrounding blanks and letter
    // case are ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"", "/ˈfaɪn/"}, {"model", "/ˈfaɪn/"}, {"rules", "/fɪne/"}, {" RULES ", "/fɪne/"}};
    for (const auto& [setting, phonetic] : cases) {
        m_extraEnvironment[QStringLiteral("IPA_FALLBACK")] = QString::fromUtf8(setting);
        // The full stop is part of the case: "fine." has to be found as "fine" by default, while
        // the rules spell it out as /fɪne/.
        auto outcome = run({QStringLiteral("fine.")}, false);
        ASSERT_EQ(outcome.status, 0) << setting;
        auto words = parse(outcome.out).value(QStringLiteral("words")).toArray();
        ASSERT_EQ(words.size(), 1);
        EXPECT_EQ(words[0].toObject().value(QStringLiteral("phonetic")).toString(),
                  QString::fromUtf8(phonetic))
            << "IPA_FALLBACK=" << setting;
    }
}

TEST_F(LookupCommandTest, BlankTextSendsNothing) {
    auto outcome = run({QStringLiteral("  ")});
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              QByteArray(R"({"sourceText":"","englishText":"","words":[],"accent":"us"})"
                         "\n"));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(LookupCommandTest, PosterWritesThePngOfTheLookup) {
    // One answer is enough, because English input asks only for the Chinese.
    m_server.enqueueTranslation(QStringLiteral("你好"));
    const QString out = m_home.filePath(QStringLiteral("poster.png"));
    auto outcome = runSivra({QStringLiteral("poster"), QStringLiteral("--out"), out,
                             QStringLiteral("hello"), QStringLiteral("world")});
    ASSERT_EQ(outcome.status, 0) << outcome.err.constData();
    // Standard output holds the path and a newline and nothing else, so a script can use it
    // directly as a file name.
    EXPECT_EQ(outcome.out, out.toUtf8() + '\n');
    QImage image(out);
    EXPECT_EQ(image.size(), QSize(760, 456)) << "one row of words, one line of translation";
    ASSERT_EQ(m_server.requests().size(), 1);
}

// Without --out the program picks the name itself, so the test learns it from standard output and
// then loads that very file.
TEST_F(LookupCommandTest, PosterGoesToDownloadsByDefault) {
    auto outcome = runSivra({QStringLiteral("poster"), QStringLiteral("hi")}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.err.constData();
    const QString path = QString::fromUtf8(outcome.out.trimmed());
    // Only the end of the path is fixed, since the directory above Downloads changes with each
    // run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Downloads/SIVRA-[0-9]{13}\\.png$"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    // With no endpoint there is no translation line, which makes this poster 92 pixels lower than
    // the one of 456 above; the width stays 760.
    EXPECT_EQ(QImage(path).size(), QSize(760, 364));
}

// Every failure is named on standard error, the exit codes stay as
// documented: 0 with a result, 1 when the result could not be written.
TEST_F(LookupCommandTest, EveryFailureIsNamed) {
    auto none = run({QStringLiteral("hello")}, false);
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.err.contains("no translation service is set up")) << none.err.constData();

    m_extraEnvironment[QStringLiteral("TRANSLATE_PROVIDER")] = QStringLiteral("openai");
    auto openai = run({QStringLiteral("hello")}, false);
    EXPECT_EQ(openai.status, 0);
    EXPECT_TRUE(openai.err.contains("TRANSLATE_BASE_URL is not set for TRANSLATE_PROVIDER=openai"))
        << openai.err.constData();
    m_extraEnvironment.clear();

    // No keyring to read the key from: the command says what it cannot
    // reach and how to give it the key.
    m_extraEnvironment[QStringLiteral("TRANSLATE_PROVIDER")] = QStringLiteral("deepl");
    m_extraEnvironment[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] =
        QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-bus"));
    auto keyless = run({QStringLiteral("hello")}, false);
    EXPECT_EQ(keyless.status, 0);
    EXPECT_TRUE(keyless.err.contains("keyring")) << keyless.err.constData();
    EXPECT_TRUE(keyless.err.contains("give it here with TRANSLATE_API_KEY"))
        << keyless.err.constData();
    m_extraEnvironment.clear();

    QProcess process;
    QProcessEnvironment env = environment(false);
    env.insert(QStringLiteral("HOME"), m_home.path());
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(SIVRA_BINARY), {QStringLiteral("lookup"), QStringLiteral("hi")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("cannot write to standard output"));
}

// What a server or an image puts in the text never reaches the terminal as
// control sequences: `sivra ocr` shows them as escapes, `sivra lookup`
// escapes the bidirectional overrides in its JSON.
TEST_F(LookupCommandTest, OutsideTextCannotDriveTheTerminal) {
    const QString helper = m_home.filePath(QStringLiteral("helper.sh"));
    {
        QFile file(helper);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script drains its input before it answers, so a program that pipes data to it does
        // not meet a closed pipe. The doubled backslashes leave the octal escapes to the shell's
        // printf: 033 is ESC, 007 is BEL, 342 200 256 are the UTF-8 bytes of U+202E, and 000 is a
        // NUL.
        file.write("#!/bin/sh\ncat >/dev/null\n"
                   "printf 'red\\033[31m bell\\007 \\342\\200\\256txt.exe nul\\000end'\n");
        // Closing flushes the script and must come before it is run, as Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString image = m_home.filePath(QStringLiteral("x.png"));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not read by the fake helper");
    }
    m_extraEnvironment[QStringLiteral("OCR_ENGINE")] = QStringLiteral("tesseract");
    m_extraEnvironment[QStringLiteral("SIVRA_OCR_HELPER")] = helper;
    auto ocr = runSivra({QStringLiteral("ocr"), image}, false);
    ASSERT_EQ(ocr.status, 0) << ocr.err.constData();
    // Each control character becomes visible ASCII, so ESC turns into the four characters \x1b and
    // the harmless "[31m" after it stays. The "end" behind the NUL proves that the text is not cut
    // off there.
    EXPECT_EQ(ocr.out, QByteArray("red\\x1b[31m bell\\x07 \\u202etxt.exe nul\\x00end\n"));

    auto lookup = run({QStringLiteral("a\u202egnp.exe")}, false);
    ASSERT_EQ(lookup.status, 0);
    EXPECT_TRUE(lookup.out.contains("a\\u202egnp.exe")) << lookup.out.constData();
    EXPECT_FALSE(lookup.out.contains("\u202e"));
    EXPECT_EQ(QJsonDocument::fromJson(lookup.out).object().value(QStringLiteral("sourceText")),
              QStringLiteral("a\u202egnp.exe"))
        << "still the same JSON content";
}

// Status 2 keeps a wrong command line apart from status 1, a result that could not be written. The
// cases are a missing text, --out without a file, --out with a file but no text, an unknown option
// and an unknown command.
TEST_F(LookupCommandTest, CommandLineMistakesExitWithStatus2) {
    const QStringList cases[] = {
        {QStringLiteral("poster")},
        {QStringLiteral("poster"), QStringLiteral("--out")},
        {QStringLiteral("poster"), QStringLiteral("--out"), QStringLiteral("x.png")},
        {QStringLiteral("--bogus")},
        {QStringLiteral("lookups")},
    };
    for (const QStringList& arguments : cases) {
        auto outcome = runSivra(arguments, false);
        EXPECT_EQ(outcome.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(outcome.err.contains("Usage: sivra")) << outcome.err.constData();
        // A script that reads standard output must not take the usage text for a result; only a
        // requested --help prints there, with status 0.
        EXPECT_TRUE(outcome.out.isEmpty());
    }
    auto help = runSivra({QStringLiteral("--help")}, false);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("poster [--out FILE] TEXT..."));
}

// `sivra lookup` with each provider: an English text asks for Chinese only;
// a Chinese text asks for English, then for Chinese of that English.
TEST(LookupCommandProviders, EachProviderGetsTheSameRequestSequence) {
    // Holds all that differs between providers, so one loop can test them. basePath goes into the
    // configured address and requestPath is what the server must then see: "/v1" leads to
    // "/v1/chat/completions", an empty path to "/translate".
    struct Case {
        const char* provider;
        FakeTranslateServer::Transport transport;
        QString basePath;
        QByteArray requestPath;
        std::function<QByteArray(const QString&)> answer;
        std::function<QString(const QByteArray&)> targetOf;
    };
    auto chatAnswer = [](const QString& text) {
        return QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                          QJsonArray{QJsonObject{
                                              {QStringLiteral("message"),
                                               QJsonObject{{QStringLiteral("content"), text}}}}}}})
            .toJson(QJsonDocument::Compact);
    };
    // This request format has no field for the target language, so it is read from the wording of
    // the first message; without "Simplified Chinese" in it the target counts as English.
    auto chatTarget = [](const QByteArray& body) {
        const QString instruction = QJsonDocument::fromJson(body)
                                        .object()[QStringLiteral("messages")][0]
                                        .toObject()[QStringLiteral("content")]
                                        .toString();
        return instruction.contains(QStringLiteral("Simplified Chinese")) ? QStringLiteral("zh")
                                                                          : QStringLiteral("en");
    };
    auto libreAnswer = [](const QString& text) {
        return QJsonDocument(QJsonObject{{QStringLiteral("translatedText"), text}})
            .toJson(QJsonDocument::Compact);
    };
    auto libreTarget = [](const QByteArray& body) {
        return QJsonDocument::fromJson(body).object()[QStringLiteral("target")].toString();
    };
    const Case cases[] = {
        {"openai", FakeTranslateServer::Transport::Plain, QStringLiteral("/v1"),
         "/v1/chat/completions", chatAnswer, chatTarget},
        {"libretranslate", FakeTranslateServer::Transport::Tls, QString(), "/translate",
         libreAnswer, libreTarget},
    };
    QTemporaryDir home;
    for (const Case& c : cases) {
        FakeTranslateServer server(c.transport);
        ASSERT_TRUE(server.start());
        // Answers by the language asked for and not by a queue, so a wrong order of requests still
        // gets sensible replies and is caught by the list of targets below. Capturing c by
        // reference is sound because the cases outlive the server.
        server.setResponder([&c](const FakeTranslateServer::Request& request) {
            const bool toChinese = c.targetOf(request.body) == QLatin1String("zh");
            return FakeTranslateServer::Reply::answer(
                200, c.answer(toChinese ? QStringLiteral("你好，世界")
                                        : QStringLiteral("Hello, world")));
        });
        for (const bool chineseInput : {false, true}) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
            // An inherited endpoint is taken out so that the provider variables alone describe the
            // service.
            env.remove(QStringLiteral("TRANSLATE_ENDPOINT"));
            env.insert(QStringLiteral("TRANSLATE_PROVIDER"), QLatin1String(c.provider));
            env.insert(QStringLiteral("TRANSLATE_BASE_URL"), server.url(c.basePath).toString());
            env.insert(QStringLiteral("TRANSLATE_MODEL"), QStringLiteral("m"));
            env.insert(QStringLiteral("TRANSLATE_CA_FILE"), FakeTranslateServer::caFile());
            process.setProcessEnvironment(env);
            // Both inputs share one server whose request list keeps growing, so the requests of
            // this run are those from this index on.
            const qsizetype before = server.requests().size();
            process.start(QStringLiteral(SIVRA_BINARY),
                          {QStringLiteral("lookup"), chineseInput
                                                         ? QStringLiteral("你好，世界")
                                                         : QStringLiteral("Hello, world")});
            bool finished = false;
            QObject::connect(&process, &QProcess::finished, [&] { finished = true; });
            ASSERT_TRUE(waitUntil([&] { return finished; }, 30000));
            ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
            const QJsonObject result =
                QJsonDocument::fromJson(process.readAllStandardOutput()).object();
            EXPECT_EQ(result[QStringLiteral("englishText")].toString(),
                      QStringLiteral("Hello, world"));
            EXPECT_EQ(result[QStringLiteral("translation")].toString(),
                      QStringLiteral("你好，世界"));
            QStringList targets;
            for (qsizetype i = before; i < server.requests().size(); ++i) {
                EXPECT_EQ(server.requests()[i].path, c.requestPath);
                targets << c.targetOf(server.requests()[i].body);
            }
            // "Hello, world" must give just zh; the Chinese input must give en and then zh, in
            // that order.
            EXPECT_EQ(targets, chineseInput
                                   ? QStringList({QStringLiteral("en"), QStringLiteral("zh")})
                                   : QStringList{QStringLiteral("zh")})
                << c.provider;
        }
    }
}

} // namespace

namespace {

// `sivra export anki`: what it prints of outside text and addresses.
class ExportCommandTest : public LookupCommandTest {
protected:
    void SetUp() override {
        LookupCommandTest::SetUp();
        const QString folder = m_home.filePath(QStringLiteral("data/SIVRA"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile favorites(folder + QStringLiteral("/sivra.favorites.json"));
        ASSERT_TRUE(favorites.open(QIODevice::WriteOnly));
        favorites.write("[{\"text\":\"hello \\u001b]52;c;aGk=\\u0007\",\"translation\":\"你好\","
                        "\"at\":1}]");
        favorites.close();
        m_extraEnvironment[QStringLiteral("XDG_DATA_HOME")] =
            m_home.filePath(QStringLiteral("data"));
    }

    static quint16 closedPort() {
        QTcpServer server;
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        return server.serverPort();
    }

    // What `sivra ARGUMENTS` printed on a terminal: script(1) gives it one
    // and keeps what it wrote. This process's event loop serves the
    // stand-ins meanwhile.
    QByteArray onATerminal(const QString& arguments) {
        const QString script = m_home.filePath(QStringLiteral("typescript"));
        QProcess process;
        QProcessEnvironment env = environment(false);
        env.insert(QStringLiteral("HOME"), m_home.path());
        for (auto it = m_extraEnvironment.cbegin(); it != m_extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("script"),
                      {QStringLiteral("-qec"),
                       QStringLiteral(SIVRA_BINARY) + QLatin1Char(' ') + arguments, script});
        bool finished = false;
        QObject::connect(&process, &QProcess::finished, [&] { finished = true; });
        EXPECT_TRUE(waitUntil([&] { return finished; }, 60000)) << "script did not finish";
        QFile typed(script);
        EXPECT_TRUE(typed.open(QIODevice::ReadOnly));
        return typed.readAll();
    }
};

TEST_F(ExportCommandTest, AddressesAreShownWithoutTheirPasswordAndAsGiven) {
    const quint16 port = closedPort();
    m_extraEnvironment[QStringLiteral("ANKICONNECT_URL")] =
        QStringLiteral("http://me:hunter2@127.0.0.1:%1/").arg(port);
    auto secret = runSivra(
        {QStringLiteral("export"), QStringLiteral("anki"), QStringLiteral("--connect")}, false);
    EXPECT_EQ(secret.status, 1);
    EXPECT_FALSE(secret.err.contains("hunter2")) << secret.err.constData();
    EXPECT_TRUE(secret.err.contains(
        QStringLiteral("no Anki answers at http://127.0.0.1:%1/").arg(port).toUtf8()))
        << secret.err.constData();
    EXPECT_FALSE(secret.err.contains("not to this computer")) << "loopback is this computer";

    m_extraEnvironment[QStringLiteral("ANKICONNECT_URL")] =
        QStringLiteral("127.0.0.1:%1").arg(port);
    auto bare = runSivra(
        {QStringLiteral("export"), QStringLiteral("anki"), QStringLiteral("--connect")}, false);
    EXPECT_EQ(bare.status, 1);
    EXPECT_TRUE(bare.err.contains(QStringLiteral("127.0.0.1:%1").arg(port).toUtf8()))
        << "echoed as given: " << bare.err.constData();
}

TEST_F(ExportCommandTest, CardsLeavingThisComputerAreSaidOnce) {
    QString outside;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            outside = address.toString();
    if (outside.isEmpty())
        GTEST_SKIP() << "no address but loopback here";
    m_extraEnvironment[QStringLiteral("ANKICONNECT_URL")] =
        QStringLiteral("http://%1:%2/").arg(outside).arg(closedPort());
    auto sent = runSivra(
        {QStringLiteral("export"), QStringLiteral("anki"), QStringLiteral("--connect")}, false);
    EXPECT_EQ(sent.err.count("not to this computer"), 1) << sent.err.constData();
    EXPECT_TRUE(sent.err.contains("unencrypted"));
}

// Written to a terminal the stored escape (OSC 52 sets the clipboard) is
// shown; written to a pipe the file is as stored.
TEST_F(ExportCommandTest, StoredEscapesReachNoTerminal) {
    auto piped =
        runSivra({QStringLiteral("export"), QStringLiteral("anki"), QStringLiteral("-")}, false);
    EXPECT_EQ(piped.status, 0);
    EXPECT_TRUE(piped.out.contains("\x1b]52")) << "a pipe gets the cards as stored";

    const QByteArray shown = onATerminal(QStringLiteral("export anki -"));
    EXPECT_TRUE(shown.contains("hello")) << shown.constData();
    EXPECT_FALSE(shown.contains("\x1b]52")) << "the escape was sent to the terminal";
}

} // namespace

namespace {

// A history in a folder its user may not write (another account's, a
// read-only disk) is still listed and exported, and the command says why
// nothing new is kept. Run as "nobody" on a root's file: root writes
// anything, so under root the folder is read-only only to another user.
TEST(HistoryCommand, AHistoryThatMayNotBeWrittenIsStillListed) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        GTEST_SKIP() << "needs root and runuser to be another user";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("data/SIVRA"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/sivra-history.sqlite");
    {
        sivra::services::HistoryStore store(file);
        ASSERT_FALSE(store.record({QStringLiteral("read only words"),
                                   QStringLiteral("read only words"),
                                   QStringLiteral("/ˈriːd/"),
                                   QStringLiteral("只读"),
                                   {},
                                   1,
                                   1,
                                   1},
                                  0));
    }
    for (const QString& path : {home.path(), home.filePath(QStringLiteral("data")), folder})
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("data")));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("runuser"),
                  {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                   QStringLiteral(SIVRA_BINARY), QStringLiteral("history")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << err.constData();
    EXPECT_TRUE(out.contains("read only words")) << out.constData() << err.constData();
    EXPECT_FALSE(err.contains("holds something else")) << err.constData();
}

} // namespace

namespace {

// On a terminal the sending says how far it is; the cards arrive in a batch.
TEST_F(ExportCommandTest, SendingToAnkiShowsItsProgressOnATerminal) {
    sivra::testing::StandInAnki anki;
    m_extraEnvironment[QStringLiteral("ANKICONNECT_URL")] = anki.url();
    const QByteArray shown = onATerminal(QStringLiteral("export anki --connect"));
    EXPECT_TRUE(shown.contains("sent 1 of 1 cards")) << shown.constData();
    EXPECT_TRUE(shown.contains("added 1, skipped 0")) << shown.constData();
    EXPECT_TRUE(anki.actions().contains(QStringLiteral("addNotes")));
}

// Words kept from their cards go out as word cards: the sentence on the
// front with the word marked, the senses on the back; a second run to
// AnkiConnect adds nothing.
TEST_F(ExportCommandTest, KeptWordsBecomeWordCardsOnceEach) {
    QFile favorites(m_home.filePath(QStringLiteral("data/SIVRA/sivra.favorites.json")));
    ASSERT_TRUE(favorites.open(QIODevice::WriteOnly | QIODevice::Truncate));
    favorites.write(R"([{"text":"ran","translation":"v. 跑；奔跑","at":2,"kind":"word",)"
                    R"("lemma":"run","ipa":"/ˈræn/","sentence":"They ran home.",)"
                    R"("sentenceTranslation":"他们跑回家。"},)"
                    R"({"text":"Good night","translation":"晚安","at":1}])");
    favorites.close();
    const auto file =
        runSivra({QStringLiteral("export"), QStringLiteral("anki"), QStringLiteral("-")}, false);
    ASSERT_EQ(file.status, 0) << file.err.constData();
    EXPECT_TRUE(
        file.out.contains("ran<br>/ˈræn/<br>They <b>ran</b> home.\tv. 跑；奔跑<br>他们跑回家。\n"))
        << file.out.constData();
    EXPECT_TRUE(file.out.contains("Good night<br>")) << "texts are exported as before";

    sivra::testing::StandInAnki anki;
    m_extraEnvironment[QStringLiteral("ANKICONNECT_URL")] = anki.url();
    const QStringList connect{QStringLiteral("export"), QStringLiteral("anki"),
                              QStringLiteral("--connect")};
    EXPECT_EQ(runSivra(connect, false).status, 0);
    EXPECT_EQ(anki.fronts().size(), 2);
    const auto second = runSivra(connect, false);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(anki.fronts().size(), 2) << "no card twice";
    EXPECT_TRUE(anki.fronts().contains(QStringLiteral("ran<br>/ˈræn/<br>They <b>ran</b> home.")));
}

} // namespace
