#include "sivra/ui/import_control.h"

#include "sivra/base/log.h"
#include "sivra/engine/lookup.h"
#include "sivra/ui/event_log.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/file_dialog.h"

namespace sivra::ui {
namespace {

const QStringList kFileExtensions{QStringLiteral("txt"),  QStringLiteral("md"),
                                  QStringLiteral("png"),  QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("webp")};

} // namespace

bool isImagePath(const QString& path) {
    for (const QString& extension : kImageExtensions) {
        if (path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString ImportControl::recognisingText() {
    return QStringLiteral("识别中…");
}

void ImportControl::recognising() {
    startReading(recognisingText());
}

void ImportControl::importImage() {
    choose(QStringLiteral("图片"), kImageExtensions, [this](const QString& path) {
        startReading(recognisingText());
        m_reach.importer.recogniseImage(path, lookUpRead(nothingReadMessage(NothingRead::Image),
                                                         readFailurePrefix(ReadKind::Recognising)));
    });
}

void ImportControl::importFile() {
    choose(QStringLiteral("文本或图片"), kFileExtensions, [this](const QString& path) {
        const bool image = isImagePath(path);
        startReading(image ? recognisingText() : QStringLiteral("读取中…"));
        auto done = lookUpRead(nothingReadMessage(NothingRead::File),
                               readFailurePrefix(ReadKind::ReadingFile));
        if (image)
            m_reach.importer.recogniseImage(path, std::move(done));
        else
            m_reach.importer.readTextFile(path, std::move(done));
    });
}

void ImportControl::startReading(const QString& what) {
    m_reading = what;
    m_resultSetAside = true;
    if (eventLogEnabled())
        logEvent("reading", what);
    m_reach.readingStarted();
}

void ImportControl::recognisedRegion(const services::TextOutcome& read) {
    lookUpRead(nothingReadMessage(NothingRead::Region),
               readFailurePrefix(ReadKind::Recognising))(read);
}

void ImportControl::choose(const QString& filterName, const QStringList& extensions,
                           std::function<void(const QString&)> chosen) {
    m_reach.closeMenu();
    m_reach.dialog().open(filterName, extensions,
                          [alive = std::weak_ptr<bool>(m_alive),
                           chosen = std::move(chosen)](const QStringList& paths) {
                              // Cancelled, or more than one file: nothing to do.
                              if (!alive.expired() && paths.size() == 1)
                                  chosen(paths.first());
                          });
}

Importer::Done ImportControl::lookUpRead(const QString& emptyMessage,
                                         const QString& failurePrefix) {
    return [this, alive = std::weak_ptr<bool>(m_alive), emptyMessage,
            failurePrefix](const services::TextOutcome& read) {
        if (alive.expired())
            return;
        m_reading.clear();
        if (!read.ok) {
            base::logLine(QStringLiteral("[SIVRA] ") + failurePrefix + read.failure.detail);
            m_reach.say(failurePrefix + importFailureCause(read.failure));
            return;
        }
        if (engine::isBlankText(read.text.toStdString())) {
            m_reach.say(emptyMessage);
            return;
        }
        m_reach.lookUp(read.text);
    };
}

} // namespace sivra::ui
