// The loopback fake of the translation function as a program, for
// end-to-end tests of the real binary:
//   fake_translate_server [TEXT=TRANSLATION ...]
// Prints its endpoint URL on the first line of standard output, then
// answers every request: with the translation given for the request's text,
// else with "<target>: <text>". Runs until killed.

#include "fake_translate_server.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using sivra::testing::FakeTranslateServer;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QHash<QString, QString> known;
    for (int i = 1; i < argc; ++i) {
        const QString pair = QString::fromUtf8(argv[i]);
        const auto split = pair.indexOf(QLatin1Char('='));
        if (split > 0)
            known.insert(pair.left(split), pair.mid(split + 1));
    }
    FakeTranslateServer server;
    server.setResponder([&known](const FakeTranslateServer::Request& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString text = body.value(QStringLiteral("text")).toString();
        const QString target = body.value(QStringLiteral("target")).toString();
        const QString translation = known.value(text, target + QStringLiteral(": ") + text);
        return FakeTranslateServer::Reply::answer(
            200, QJsonDocument(QJsonObject{{QStringLiteral("translation"), translation}})
                     .toJson(QJsonDocument::Compact));
    });
    if (!server.start())
        return 1;
    std::printf("%s\n", server.url().toString().toUtf8().constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
