// The loopback fake of the translation function as a program, for
// end-to-end tests of the real binary:
//   fake_translate_server [TEXT=TRANSLATION[@MILLISECONDS] ...]
// Prints its endpoint URL on the first line of standard output, then
// answers every request: with the translation given for the request's text
// (that many milliseconds late when a delay follows it), else with
// "<target>: <text>". Runs until killed.
//   fake_translate_server --mymemory [TEXT=TRANSLATION ...]
// answers as MyMemory does (GET /get?q=…&langpair=…) instead, its origin
// on the first line, and each request's text on standard error; a
// translation of "!quota" answers as MyMemory does when
// the day's free allowance is used.

#include "fake_translate_server.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <cstdio>

using sivra::testing::FakeTranslateServer;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QHash<QString, QString> known;
    QHash<QString, int> delays;
    const bool myMemory = argc > 1 && QByteArray(argv[1]) == "--mymemory";
    for (int i = myMemory ? 2 : 1; i < argc; ++i) {
        const QString pair = QString::fromUtf8(argv[i]);
        const auto split = pair.indexOf(QLatin1Char('='));
        if (split <= 0)
            continue;
        QString translation = pair.mid(split + 1);
        const auto at = translation.lastIndexOf(QLatin1Char('@'));
        bool isDelay = false;
        const int delay = at >= 0 ? translation.mid(at + 1).toInt(&isDelay) : 0;
        if (isDelay) {
            delays.insert(pair.left(split), delay);
            translation.truncate(at);
        }
        known.insert(pair.left(split), translation);
    }
    FakeTranslateServer server;
    if (myMemory) {
        server.setResponder([&known](const FakeTranslateServer::Request& request) {
            const QUrlQuery query(QUrl(QString::fromUtf8(request.path)).query(QUrl::FullyEncoded));
            const QString text = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            const QString pair =
                query.queryItemValue(QStringLiteral("langpair"), QUrl::FullyDecoded);
            const QString translation = known.value(text, pair + QStringLiteral(": ") + text);
            // One line a request, so a test can tell that none was made.
            std::fprintf(stderr, "request %s\n", text.toUtf8().constData());
            std::fflush(stderr);
            if (translation == QLatin1String("!quota")) {
                const QString warning = QStringLiteral(
                    "MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS FOR TODAY");
                return FakeTranslateServer::Reply::answer(
                    200, QJsonDocument(
                             QJsonObject{{QStringLiteral("responseData"),
                                          QJsonObject{{QStringLiteral("translatedText"), warning}}},
                                         {QStringLiteral("responseStatus"), 429},
                                         {QStringLiteral("responseDetails"), warning}})
                             .toJson(QJsonDocument::Compact));
            }
            return FakeTranslateServer::Reply::answer(
                200, QJsonDocument(
                         QJsonObject{{QStringLiteral("responseData"),
                                      QJsonObject{{QStringLiteral("translatedText"), translation}}},
                                     {QStringLiteral("responseStatus"), 200}})
                         .toJson(QJsonDocument::Compact));
        });
        if (!server.start())
            return 1;
        std::printf("%s\n", server.url(QString()).toString().toUtf8().constData());
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    server.setResponder([&known, &delays](const FakeTranslateServer::Request& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString text = body.value(QStringLiteral("text")).toString();
        const QString target = body.value(QStringLiteral("target")).toString();
        const QString translation = known.value(text, target + QStringLiteral(": ") + text);
        return FakeTranslateServer::Reply::answer(
            200,
            QJsonDocument(QJsonObject{{QStringLiteral("translation"), translation}})
                .toJson(QJsonDocument::Compact),
            delays.value(text));
    });
    if (!server.start())
        return 1;
    std::printf("%s\n", server.url().toString().toUtf8().constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
