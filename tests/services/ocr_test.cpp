// The ocr_image command against a loopback HTTPS fake of OCR.space, and the
// pure parts: media type, text cleaning, answer parsing.

#include "sivra/services/ocr.h"

#include "fake_translate_server.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sivra::services;
using sivra::testing::FakeTranslateServer;
using sivra::testing::waitUntil;
using Reply = FakeTranslateServer::Reply;

namespace {

TEST(OcrMediaType, FromTheLowerCasedPathOnly) {
    // Only a path that ends in .png, in either case, gives image/png. GIF, WebP, BMP and names
    // without an extension all fall back to image/jpeg. The dot counts: ".png" matches but "png"
    // does not.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/Photo.PNG", "image/png"},    {"/p/a.png", "image/png"},  {"/p/a.gif", "image/jpeg"},
        {"/p/a.webp", "image/jpeg"},      {"/p/a.bmp", "image/jpeg"}, {"/p/a.jpg", "image/jpeg"},
        {"/p/noextension", "image/jpeg"}, {".png", "image/png"},      {"png", "image/jpeg"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(ocrMediaType(QString::fromUtf8(path)), QLatin1String(type)) << path;
}

TEST(CleanRecognisedText, OneLineOfWordsSeparatedBySingleSpaces) {
    // A carriage return is dropped without leaving a space, so "ab\rcd" becomes "abcd", while a
    // line feed counts as white space. In "Hello\r\nWorld" the first vanishes and the second
    // becomes the single space. No-break and ideographic spaces are folded too, and text made only
    // of white space ends up empty.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Hello\r\nWorld  \r\n"), QStringLiteral("Hello World")},
        {QStringLiteral("ab\rcd"), QStringLiteral("abcd")},
        {QStringLiteral("\t a \t\tb   c\n"), QStringLiteral("a b c")},
        {QStringLiteral("x\u00a0y\u3000z"), QStringLiteral("x y z")},
        {QStringLiteral("  \r\n\t"), QString()},
        {QString(), QString()},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(cleanRecognisedText(raw), clean) << raw.toStdString();
}

// A region of the screen often cuts a paragraph mid-word: a hyphen at a
// line's end before a lower-case letter joins the word again. A hyphen that
// is part of the text (a capital or a digit follows, or it is mid-line)
// stays, and files keep their line ends as spaces.
TEST(CleanRecognisedText, BrokenWordsAreJoinedInARegion) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("an exam-\nple here"), QStringLiteral("an example here")},
        {QStringLiteral("an exam-\r\n  ple"), QStringLiteral("an example")},
        {QStringLiteral("an exam- \nple"), QStringLiteral("an example")},
        {QStringLiteral("Caf\u00e9-\n\u00e9l\u00e8ve"), QStringLiteral("Caf\u00e9\u00e9l\u00e8ve")},
        {QStringLiteral("well-known words"), QStringLiteral("well-known words")},
        {QStringLiteral("North-\nEast"), QStringLiteral("North- East")},
        {QStringLiteral("page 3-\n4"), QStringLiteral("page 3- 4")},
        {QStringLiteral("a dash -\nthen"), QStringLiteral("a dash - then")},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(cleanRecognisedText(raw, LineEnds::JoinHyphenated), clean) << raw.toStdString();
    // Without the second argument the hyphen stays and the break turns into a space.
    EXPECT_EQ(cleanRecognisedText(QStringLiteral("exam-\nple")), QStringLiteral("exam- ple"))
        << "an image file keeps its line ends";
    // The line-end mode has to pass through parseOcrAnswer to the cleaning step, or regions read
    // online would keep their broken words.
    const TextOutcome answer = parseOcrAnswer(
        R"({"ParsedResults":[{"ParsedText":"exam-\r\nple"}]})", LineEnds::JoinHyphenated);
    EXPECT_EQ(answer.text, QStringLiteral("example")) << "the online road too";
}

TEST(ParseOcrAnswer, ResultsAndErrors) {
    // text has two meanings: the recognised text when ok is true, the failure detail when it is
    // false.
    struct Case {
        const char* body;
        bool ok;
        QString text;
    };
    // Only the first result is used, and a missing or wrongly typed one counts as a successful but
    // empty reading. The error flag must be the JSON boolean: the string "true" is ignored and the
    // text is still returned. ErrorMessage is passed on as JSON, so a plain string keeps its
    // quotes, an array its brackets, and an absent message reads null. A body that is not JSON is
    // a failure.
    const Case cases[] = {
        {R"({"ParsedResults":[{"ParsedText":"Hi\r\nthere"}]})", true, QStringLiteral("Hi there")},
        {R"({"ParsedResults":[{"ParsedText":"one"},{"ParsedText":"two"}]})", true,
         QStringLiteral("one")},
        {R"({"ParsedResults":[]})", true, QString()},
        {R"({"ParsedResults":[{"ParsedText":42}]})", true, QString()},
        {R"({"ParsedResults":{"ParsedText":"x"}})", true, QString()},
        {R"({})", true, QString()},
        {R"([])", true, QString()},
        {R"({"IsErroredOnProcessing":"true","ParsedResults":[{"ParsedText":"ok"}]})", true,
         QStringLiteral("ok")},
        {R"({"IsErroredOnProcessing":true,"ErrorMessage":["E101: timed out","second"]})", false,
         QStringLiteral(R"(["E101: timed out","second"])")},
        {R"({"IsErroredOnProcessing":true,"ErrorMessage":"File too large"})", false,
         QStringLiteral(R"("File too large")")},
        {R"({"IsErroredOnProcessing":true})", false, QStringLiteral("null")},
        {"Forbidden", false, QStringLiteral("error decoding response body")},
        {"", false, QStringLiteral("error decoding response body")},
    };
    for (const Case& c : cases) {
        const TextOutcome outcome = parseOcrAnswer(QByteArray(c.body));
        EXPECT_EQ(outcome.ok, c.ok) << c.body;
        EXPECT_EQ(c.ok ? outcome.text : outcome.failure.detail, c.text) << c.body;
    }
}

// One field of a sent form: its raw header lines, the name taken from them, and the bytes after
// the blank line.
struct Part {
    QByteArray headers;
    QByteArray name;
    QByteArray body;
};

// A small multipart/form-data reader: enough to check what was sent.
QList<Part> formParts(const FakeTranslateServer::Request& request) {
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    // Anything other than a multipart form gives an empty list, which the callers' size and value
    // checks then report.
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    // 9 is the length of "boundary=". In the body each delimiter is the boundary with two dashes
    // in front, and the header may quote the value, so the quotes are removed before searching.
    QByteArray boundary = "--" + type.mid(at + 9);
    boundary.replace('"', "");
    QList<Part> parts;
    const QByteArray& body = request.body;
    qsizetype from = body.indexOf(boundary);
    while (from >= 0) {
        from += boundary.size();
        // Two dashes straight after a delimiter mark the closing one, so no part follows.
        if (body.mid(from, 2) == "--")
            break;
        const qsizetype next = body.indexOf(boundary, from);
        // With from at 50 and the next delimiter at 200, the part starts at 52 and is 146 bytes
        // long, ending at 198 just before the CRLF that belongs to the delimiter.
        const QByteArray raw = body.mid(from + 2, next - from - 4); // CRLF after, CRLF before
        const qsizetype split = raw.indexOf("\r\n\r\n");
        Part part{raw.left(split), {}, raw.mid(split + 4)};
        const qsizetype nameAt = part.headers.indexOf("name=\"");
        // 6 is the length of name=" including its quote. If that starts at 38 for the field scale,
        // the value starts at 44, the closing quote is at 49, and 49 - 38 - 6 leaves 5 characters.
        part.name =
            part.headers.mid(nameAt + 6, part.headers.indexOf('"', nameAt + 6) - nameAt - 6);
        parts.append(part);
        from = next;
    }
    return parts;
}

// Each test gets its own running server and temporary folder. A test first prepares the server's
// replies, then calls recognise(), then inspects the recorded requests.
class OcrServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // server.
        ASSERT_TRUE(m_server.start());
        ASSERT_TRUE(m_dir.isValid());
    }

    // Aims the service at the fake server and gives it that server's CA file for the TLS check.
    // The default stall limit of 60 s is longer than the 15 s that recognise() waits, so it plays
    // no part unless a test lowers it.
    OcrConfig config(int stallMs = 60000) const {
        OcrConfig c;
        c.endpoint = m_server.url(QStringLiteral("/parse/image")).toString();
        c.apiKey = QStringLiteral("K12345678901234");
        c.caFile = FakeTranslateServer::caFile();
        c.stallMs = stallMs;
        return c;
    }

    // The QFile closes when this returns, so the bytes are on disk before the caller uses the
    // path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Waits for the callback and returns its outcome, or a default one after a recorded failure.
    TextOutcome recognise(const QString& path, const OcrConfig& c, int timeoutMs = 15000) {
        OcrService service(c);
        std::optional<TextOutcome> outcome;
        service.recognise(path, [&](const TextOutcome& o) { outcome = o; });
        // The callback must never run inside the call itself, not even for errors found at once.
        // Callers may therefore finish their own setup after starting a recognition.
        EXPECT_FALSE(outcome) << "answered before recognise() returned";
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, timeoutMs)) << "no answer";
        return outcome.value_or(TextOutcome{});
    }

    FakeTranslateServer m_server;
    QTemporaryDir m_dir;
};

TEST_F(OcrServiceTest, SendsTheFiveFieldsInOrderWithTheKey) {
    m_server.enqueue(Reply::answer(200, R"({"ParsedResults":[{"ParsedText":"Hello\r\nWorld"}]})"));
    const QByteArray image("\x89PNG\r\n\x1a\n fake image bytes \xff\x00", 26);
    const TextOutcome outcome = recognise(file(QStringLiteral("Shot.PNG"), image), config());
    ASSERT_TRUE(outcome.ok) << outcome.failure.detail.toStdString();
    EXPECT_EQ(outcome.text, QStringLiteral("Hello World"));

    ASSERT_EQ(m_server.requests().size(), 1);
    const auto& request = m_server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/parse/image");
    EXPECT_EQ(request.header("apikey"), "K12345678901234");
    const QList<Part> parts = formParts(request);
    // The loop below indexes five parts, so a different count has to stop the test here.
    ASSERT_EQ(parts.size(), 5);
    const QByteArray names[] = {"base64Image", "language", "OCREngine", "isOverlayRequired",
                                "scale"};
    // The image travels as a base64 data URL. Its image/png comes from the upper-case .PNG name,
    // and the switches are sent as the words "true" and "false".
    const QByteArray values[] = {"data:image/png;base64," + image.toBase64(), "eng", "2", "false",
                                 "true"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(parts[i].name, names[i]);
        EXPECT_EQ(parts[i].body, values[i]) << names[i].constData();
        // A file name or content type would turn the field into a file upload; these must stay
        // plain form values.
        EXPECT_FALSE(parts[i].headers.contains("filename")) << names[i].constData();
        EXPECT_FALSE(parts[i].headers.toLower().contains("content-type")) << names[i].constData();
    }
}

TEST_F(OcrServiceTest, AnEmptyFileIsStillSent) {
    m_server.enqueue(Reply::answer(200, R"({"ParsedResults":[]})"));
    const TextOutcome outcome = recognise(file(QStringLiteral("empty.jpg"), {}), config());
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, QString());
    ASSERT_EQ(m_server.requests().size(), 1);
    // value(0) gives an empty Part when nothing could be parsed, so a malformed request fails the
    // comparison instead of crashing. Nothing follows the comma because the file has no bytes.
    EXPECT_EQ(formParts(m_server.requests().first()).value(0).body, "data:image/jpeg;base64,");
}

TEST_F(OcrServiceTest, AnswersOverTheWire) {
    const QString endpoint = config().endpoint;
    struct Case {
        Reply reply;
        bool ok;
        QString text;
    };
    // The body decides, not the HTTP status: a 403 with results is a success, while a 500 whose
    // body is not JSON is a decoding failure. A redirect is an error, and its message names the
    // configured endpoint, not the target.
    const Case cases[] = {
        {Reply::answer(403, R"({"IsErroredOnProcessing":true,"ErrorMessage":["quota"]})"), false,
         QStringLiteral(R"(["quota"])")},
        {Reply::answer(403, R"({"ParsedResults":[{"ParsedText":"still read"}]})"), true,
         QStringLiteral("still read")},
        {Reply::answer(500, "Internal Server Error"), false,
         QStringLiteral("error decoding response body")},
        {Reply::reset(), false, QStringLiteral("error sending request for url (%1)").arg(endpoint)},
        {Reply::redirect(302, "https://203.0.113.9/parse/image"), false,
         QStringLiteral("error following redirect for url (%1)").arg(endpoint)},
    };
    // Three bytes that are no real image are enough, because online the file is sent without being
    // decoded first.
    const QString path = file(QStringLiteral("a.png"), "png");
    for (const Case& c : cases) {
        // Every request of the case gets its reply: Qt sends a request again
        // on a new connection when the first one was reset.
        m_server.setResponder([reply = c.reply](const auto&) { return reply; });
        const TextOutcome outcome = recognise(path, config());
        EXPECT_EQ(outcome.ok, c.ok)
            << c.text.toStdString() << " / " << outcome.failure.detail.toStdString();
        EXPECT_EQ(c.ok ? outcome.text : outcome.failure.detail, c.text);
    }
}

TEST_F(OcrServiceTest, UnreadableFilesFailWithTheSystemsMessage) {
    const TextOutcome missing = recognise(m_dir.filePath(QStringLiteral("none.png")), config());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.failure.detail, QStringLiteral("No such file or directory (os error 2)"));
    const TextOutcome folder = recognise(m_dir.path(), config());
    EXPECT_EQ(folder.failure.detail, QStringLiteral("Is a directory (os error 21)"));
    // Both files fail while being read, before any connection is made.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(OcrServiceTest, AServerThatNeverAnswersIsAbandoned) {
    m_server.enqueue(Reply::hang());
    // The stall limit of 1 s ends the request well inside the 15 s wait, and it is reported as a
    // sending error because no answer had begun.
    const TextOutcome outcome = recognise(file(QStringLiteral("a.png"), "png"), config(1000));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.detail,
              QStringLiteral("error sending request for url (%1)").arg(config().endpoint));
}

TEST_F(OcrServiceTest, TheKeyGoesOnlyToAnHttpsEndpoint) {
    OcrConfig plain = config();
    // Only the scheme changes, so host and port still reach the running server. The empty request
    // list then shows that the refusal came before sending, and that loopback is no exception.
    plain.endpoint.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    const TextOutcome outcome = recognise(file(QStringLiteral("a.png"), "png"), plain);
    EXPECT_EQ(outcome.failure.detail,
              QStringLiteral("builder error for url (%1)").arg(plain.endpoint));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(OcrServiceTest, AnswersPastTheCeilingOrTheDeadlineAreAbandoned) {
    OcrConfig bounded = config();
    // The first answer is valid JSON of just over 2 MiB against a ceiling of 1 MiB, so its size
    // alone makes it fail.
    bounded.maxAnswerBytes = 1024 * 1024;
    bounded.requestTimeoutMs = 800;
    const QString path = file(QStringLiteral("a.png"), "png");
    m_server.setResponder([](const auto&) {
        return Reply::answer(200, R"({"ParsedResults":[{"ParsedText":")" +
                                      QByteArray(2 * 1024 * 1024, 'x') + R"("}]})");
    });
    EXPECT_EQ(recognise(path, bounded).failure.detail,
              QStringLiteral("error decoding response body"));
    // This small body would parse as an empty success, so only the 800 ms deadline can turn it
    // into a failure. The stall limit is still at 60 s.
    m_server.setResponder([](const auto&) { return Reply::drip(R"({"ParsedResults":[]})", 100); });
    EXPECT_EQ(recognise(path, bounded).failure.detail,
              QStringLiteral("error decoding response body"));
    OcrConfig injected = config();
    // A line break inside the key would start a new header line in the request, so such a key must
    // fail while the request is being built.
    injected.apiKey = QStringLiteral("K1\r\nX-Injected: yes");
    EXPECT_EQ(recognise(path, injected).failure.detail,
              QStringLiteral("builder error for url (%1)").arg(injected.endpoint));
    // The two requests are the oversized answer and the slow one.
    EXPECT_EQ(m_server.requests().size(), 2) << "the CR/LF key sent nothing";
}

} // namespace
