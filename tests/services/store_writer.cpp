// Rewrites one key of a file store forever, alternating between two large
// values: store_writer FOLDER. A test kills it at random moments.

#include "sivra/services/key_value_store.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    sivra::services::FileKeyValueStore store(QString::fromLocal8Bit(argv[1]));
    const QString values[] = {QStringLiteral("[") + QString(200000, u'a') + QStringLiteral("]"),
                              QStringLiteral("[") + QString(300000, u'b') + QStringLiteral("]")};
    for (unsigned i = 0;; ++i)
        store.set(QStringLiteral("sivra.favorites"), values[i % 2]);
}
