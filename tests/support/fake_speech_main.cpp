// The stand-in speech server as a program, for end-to-end tests of the real
// binary:
//   fake_speech_server SOCKET answers|slow|silent|voices|exits
// Listens on SOCKET (tell clients SPEECHD_ADDRESS=unix_socket:SOCKET),
// prints every command it hears on standard output, and runs until killed.

#include "fake_speech_server.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <map>
#include <string>

using sivra::testing::FakeSpeechServer;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::map<std::string, FakeSpeechServer::Mode> modes{
        {"answers", FakeSpeechServer::Mode::Answers},
        {"slow", FakeSpeechServer::Mode::Slow},
        {"silent", FakeSpeechServer::Mode::Silent},
        {"voices", FakeSpeechServer::Mode::HugeVoices},
        {"exits", FakeSpeechServer::Mode::ExitsMidway}};
    if (argc != 3 || !modes.count(argv[2])) {
        std::fputs("usage: fake_speech_server SOCKET answers|slow|silent|voices|exits\n", stderr);
        return 2;
    }
    FakeSpeechServer server(modes.at(argv[2]));
    if (!server.listen(QString::fromLocal8Bit(argv[1]))) {
        std::fputs("fake_speech_server: cannot listen\n", stderr);
        return 1;
    }
    // What it heard, a line each, as it comes.
    qsizetype printed = 0;
    QTimer flush;
    QObject::connect(&flush, &QTimer::timeout, [&] {
        for (; printed < server.heard().size(); ++printed)
            std::printf("%s\n", server.heard()[printed].toUtf8().constData());
        std::fflush(stdout);
    });
    flush.start(20);
    return QCoreApplication::exec();
}
