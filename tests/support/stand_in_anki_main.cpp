// The stand-in AnkiConnect as a program, for end-to-end tests:
//   stand_in_anki PORTFILE [silent]
// Writes its port to PORTFILE, then serves until killed.

#include "stand_in_anki.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stand_in_anki PORTFILE [silent]\n");
        return 2;
    }
    using sivra::testing::StandInAnki;
    const bool silent = argc > 2 && QByteArray(argv[2]) == "silent";
    StandInAnki anki(silent ? StandInAnki::Manner::Silent : StandInAnki::Manner::Answers);
    QFile portFile(QString::fromLocal8Bit(argv[1]));
    if (anki.port() == 0 || !portFile.open(QIODevice::WriteOnly))
        return 1;
    portFile.write(QByteArray::number(anki.port()));
    portFile.close();
    return app.exec();
}
