// The tray app's speaker against the real helper (sivra-speak) and a
// stand-in speech server, against stand-ins for the helper itself, and
// against the real flite voice writing to ALSA's file plugin.

#include "fake_speech_server.h"
#include "wait_until.h"

#include "sivra/services/speech.h"
#include "sivra/services/speech_protocol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using namespace sivra::services;
using sivra::testing::FakeSpeechServer;
using sivra::testing::waitUntil;

const QString kHelper = QStringLiteral(SIVRA_SPEAK_HELPER);

// Collects the outcomes a speaker reports.
struct Heard {
    explicit Heard(Speaker& speaker) {
        speaker.setOutcomeHandler(
            [this](std::optional<SpeechFailure> failure) { outcomes.push_back(failure); });
    }
    std::vector<std::optional<SpeechFailure>> outcomes;
};

class SpeechHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        // Sound goes to ALSA's file plugin, never to a sound server.
        writeFile(QStringLiteral(".asoundrc"), QStringLiteral(R"(pcm.!default {
    type file
    slave.pcm "null"
    file "%1"
    format "raw"
})")
                                                   .arg(soundFile()));
        setEnv("HOME", m_home.path());
        setEnv("PULSE_SERVER", QStringLiteral("unix:") + m_home.filePath(QStringLiteral("none")));
    }

    void setEnv(const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); }

    QString writeFile(const QString& name, const QString& text, bool executable = false) {
        QFile file(m_home.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        if (executable)
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file.fileName();
    }

    QString soundFile() const { return m_home.filePath(QStringLiteral("sound.raw")); }

    // The loudest sample heard so far.
    int loudest() const {
        QFile file(soundFile());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = file.readAll();
        int peak = 0;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            peak =
                std::max(peak, std::abs(int(qint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8))));
        return peak;
    }

    // Speaks once and waits for the outcome, which must not arrive while
    // speak() runs: the caller never waits for the helper.
    std::optional<SpeechFailure> speakOnce(SpeechHelper& speaker, const SpeechOptions& options,
                                           const QString& text = QStringLiteral("Hello there")) {
        Heard heard(speaker);
        speaker.speak(text, options);
        EXPECT_TRUE(heard.outcomes.empty()) << "answered before speak() returned";
        EXPECT_TRUE(waitUntil([&] { return !heard.outcomes.empty(); }, 15000));
        return heard.outcomes.empty() ? std::optional<SpeechFailure>(SpeechFailure::NotAnswering)
                                      : heard.outcomes.front();
    }

    QTemporaryDir m_home;
};

const SpeechOptions kDispatcher{QStringLiteral("speech-dispatcher"), 0.95};

// Whatever the speech server does, the helper answers or is stopped in
// time, the server is never asked for its voices, and the next request
// is served by a working helper.
TEST_F(SpeechHelperTest, AStandInSpeechServerInEveryMood) {
    struct Case {
        const char* name;
        FakeSpeechServer::Mode mode;
        std::optional<SpeechFailure> expected;
    };
    const Case cases[] = {
        {"answers", FakeSpeechServer::Mode::Answers, std::nullopt},
        {"answers slowly", FakeSpeechServer::Mode::Slow, std::nullopt},
        {"has 13,000 voices", FakeSpeechServer::Mode::HugeVoices, std::nullopt},
        {"never answers", FakeSpeechServer::Mode::Silent, SpeechFailure::NotAnswering},
        {"exits mid-utterance", FakeSpeechServer::Mode::ExitsMidway,
         SpeechFailure::NoSpeechService},
    };
    const QString socket = m_home.filePath(QStringLiteral("speechd.sock"));
    for (const auto& c : cases) {
        auto server = std::make_unique<FakeSpeechServer>(c.mode);
        ASSERT_TRUE(server->listen(socket)) << c.name;
        setEnv("SPEECHD_ADDRESS", server->address());
        SpeechHelper speaker({kHelper, 3000});
        EXPECT_EQ(speakOnce(speaker, kDispatcher, QStringLiteral("Hello there")), c.expected)
            << c.name;
        EXPECT_TRUE(server->heard().filter(QStringLiteral("LIST"), Qt::CaseInsensitive).isEmpty())
            << c.name;
        if (!c.expected) {
            EXPECT_TRUE(server->heard().contains(QStringLiteral("SET SELF LANGUAGE en-US")))
                << c.name;
            EXPECT_TRUE(server->heard().contains(QStringLiteral("SET SELF RATE -7"))) << c.name;
            EXPECT_TRUE(server->heard().contains(QStringLiteral("TEXT Hello there"))) << c.name;
        }
        if (c.expected == SpeechFailure::NotAnswering) {
            EXPECT_EQ(speaker.helperPid(), 0) << c.name << ": the stuck helper is gone";
        }

        // The server comes back on its socket; the same speaker speaks again.
        server.reset();
        FakeSpeechServer mended(FakeSpeechServer::Mode::Answers);
        ASSERT_TRUE(mended.listen(socket));
        EXPECT_EQ(speakOnce(speaker, kDispatcher, QStringLiteral("Again")), std::nullopt) << c.name;
        EXPECT_TRUE(mended.heard().contains(QStringLiteral("TEXT Again"))) << c.name;
    }
}

// Stand-ins for the helper: one that is missing, ends at once, hangs,
// floods its output or crashes mid-utterance. Each is reported and the
// next request starts a helper again.
TEST_F(SpeechHelperTest, AHelperThatFailsIsReplaced) {
    struct Case {
        const char* name;
        QString script; // empty: the program does not exist
        SpeechFailure expected;
    };
    const Case cases[] = {
        {"missing", QString(), SpeechFailure::HelperMissing},
        {"ends at once", QStringLiteral("#!/bin/sh\nexit 3\n"), SpeechFailure::HelperCrashed},
        {"hangs", QStringLiteral("#!/bin/sh\nexec sleep 1000\n"), SpeechFailure::NotAnswering},
        {"floods", QStringLiteral("#!/bin/sh\nexec yes\n"), SpeechFailure::HelperCrashed},
        {"crashes mid-utterance", QStringLiteral("#!/bin/sh\nread line\nkill -SEGV $$\n"),
         SpeechFailure::HelperCrashed},
    };
    for (const auto& c : cases) {
        const QString program = c.script.isEmpty()
                                    ? m_home.filePath(QStringLiteral("no-such-helper"))
                                    : writeFile(QStringLiteral("helper.sh"), c.script, true);
        SpeechHelper speaker({program, 1000});
        EXPECT_EQ(speakOnce(speaker, SpeechOptions{}), c.expected) << c.name;
        EXPECT_EQ(speaker.helperPid(), 0) << c.name;
        // Asked again, it tries again (and fails the same way).
        EXPECT_EQ(speakOnce(speaker, SpeechOptions{}), c.expected) << c.name;
    }
}

// A helper that hangs while the user keeps asking is replaced after the
// limit counted from the oldest unanswered request, not from the newest:
// requests every 300 ms never keep a silent helper alive.
TEST_F(SpeechHelperTest, ASilentHelperIsReplacedWhileRequestsKeepComing) {
    const QString program = writeFile(QStringLiteral("helper.sh"),
                                      QStringLiteral("#!/bin/sh\nexec sleep 1000\n"), true);
    SpeechHelper speaker({program, 1000});
    Heard heard(speaker);
    QElapsedTimer clock;
    clock.start();
    speaker.speak(QStringLiteral("first"), SpeechOptions{});
    const qint64 first = speaker.helperPid();
    ASSERT_NE(first, 0);
    while (heard.outcomes.empty() && clock.elapsed() < 5000) {
        waitUntil([&] { return !heard.outcomes.empty(); }, 300);
        if (heard.outcomes.empty())
            speaker.speak(QStringLiteral("again"), SpeechOptions{});
    }
    ASSERT_EQ(heard.outcomes.size(), 1u);
    EXPECT_EQ(heard.outcomes.front(), SpeechFailure::NotAnswering);
    EXPECT_LT(clock.elapsed(), 2500) << "the deadline was pushed back by later requests";
    speaker.speak(QStringLiteral("after"), SpeechOptions{});
    EXPECT_NE(speaker.helperPid(), first) << "a new helper serves the next request";
}

// The default voice for real: flite's rms synthesises the text and the
// samples reach the sound output; a missing voice or device is told apart.
TEST_F(SpeechHelperTest, TheDefaultVoiceIsHeard) {
    SpeechHelper speaker({kHelper, 4000});
    EXPECT_EQ(speakOnce(speaker, SpeechOptions{}, QStringLiteral("Please close the door.")),
              std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return loudest() > 1000; }, 5000))
        << "the samples are not silence: " << loudest();
    const qint64 pid = speaker.helperPid();
    EXPECT_NE(pid, 0);
    EXPECT_EQ(speakOnce(speaker, SpeechOptions{QStringLiteral("slt"), 1.1}), std::nullopt);
    EXPECT_EQ(speaker.helperPid(), pid) << "one helper serves every request";

    EXPECT_EQ(speakOnce(speaker, SpeechOptions{QStringLiteral("no-such-voice"), 1.0}),
              SpeechFailure::NoVoice);

    writeFile(QStringLiteral(".asoundrc"),
              QStringLiteral("pcm.!default { type hw; card 99 }\n")); // no such card
    SpeechHelper withoutSound({kHelper, 4000});
    EXPECT_EQ(speakOnce(withoutSound, SpeechOptions{}), SpeechFailure::NoAudio);
}

// The request and reply lines survive any text, and anything else is not
// taken for one.
TEST(SpeechProtocol, LinesRoundTripAndRefuseTheMalformed) {
    namespace speech = sivra::services::speech;
    const std::string texts[] = {"Hello",          "tab\there", "two\nlines\r\n",
                                 "back\\slash\\t", "",          "你好 ☃"};
    for (const auto& text : texts) {
        const speech::SpeakRequest request{42, "rms", 0.95, text};
        std::string line = speech::speakLine(request);
        ASSERT_EQ(line.back(), '\n');
        line.pop_back();
        EXPECT_EQ(line.find('\n'), std::string::npos) << text;
        const auto parsed = speech::parseSpeakLine(line);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->text, text);
        EXPECT_EQ(parsed->id, 42u);
        EXPECT_EQ(parsed->voice, "rms");
        EXPECT_DOUBLE_EQ(parsed->rate, 0.95);
    }
    for (const char* bad : {"speak\t1\trms\t0.95", "speak\tx\trms\t1\thi", "speak\t1\trms\t9\thi",
                            "speak\t1\trms\tnan\thi", "say\t1\trms\t1\thi", ""})
        EXPECT_FALSE(speech::parseSpeakLine(bad)) << bad;

    EXPECT_EQ(speech::parseReply("started\t7")->kind, speech::Reply::Kind::Started);
    EXPECT_EQ(speech::parseReply("failed\t7\tno-audio")->reason, speech::FailureReason::NoAudio);
    for (const char* bad : {"started", "started\t", "done\t7\textra", "failed\t7", "hello\t7"})
        EXPECT_FALSE(speech::parseReply(bad)) << bad;
}

} // namespace

// A card's sound: the real helper writes a WAVE; one that hangs is killed
// at the limit, one that is missing or dies gives none.
TEST(SpeechRender, WritesTheWaveOrSaysThereIsNone) {
    QTemporaryDir folder;
    const QString hangs = folder.filePath(QStringLiteral("hangs.sh"));
    const QString dies = folder.filePath(QStringLiteral("dies.sh"));
    for (const auto& [path, body] : {std::pair{hangs, QByteArray("#!/bin/sh\nexec sleep 30\n")},
                                     std::pair{dies, QByteArray("#!/bin/sh\nkill -9 $$\n")}}) {
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(body);
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    struct Case {
        QString program;
        QString voice;
        bool heard;
    };
    const Case cases[] = {
        {kHelper, QStringLiteral("rms"), true},
        // The speech server's voice writes no file: the default flite one does.
        {kHelper, QStringLiteral("speech-dispatcher"), true},
        {hangs, QStringLiteral("rms"), false},
        {dies, QStringLiteral("rms"), false},
        {folder.filePath(QStringLiteral("missing")), QStringLiteral("rms"), false},
    };
    for (const Case& c : cases) {
        QObject context;
        std::optional<std::optional<QByteArray>> answer;
        QElapsedTimer clock;
        clock.start();
        renderSpeech(
            QStringLiteral("Good morning"), {c.voice, 1.0}, &context,
            [&](std::optional<QByteArray> wav) { answer = std::move(wav); }, 1500, c.program);
        ASSERT_TRUE(sivra::testing::waitUntil([&] { return answer.has_value(); }))
            << c.program.toStdString();
        EXPECT_EQ(answer->has_value(), c.heard) << c.program.toStdString();
        if (c.heard) {
            EXPECT_TRUE(answer->value().startsWith("RIFF"));
        }
        EXPECT_LT(clock.elapsed(), 10000);
    }
}
