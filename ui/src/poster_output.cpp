/*
 * Delivers a finished PNG by saving it to the downloads folder, revealing the saved file and
 * putting the image on the clipboard, each step reporting its own success.
 */
#include "sivra/platform/downloads.h"
#include "sivra/ui/poster.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

namespace sivra::ui {
namespace {

const QString kPngType = QStringLiteral("image/png");

} // namespace

SystemPosterOutput::SystemPosterOutput(QString downloads)
    : m_downloads(downloads.isEmpty() ? platform::downloadsFolder() : std::move(downloads)) {}

QString SystemPosterOutput::save(const QString& fileName, const QByteArray& png) {
    const QString path = QDir(m_downloads).filePath(fileName);
    // A result that tests true means failure here, and the empty path tells the caller so.
    if (platform::writeDownloadsFile(path, png, m_downloads))
        return {};
    return path;
}

bool SystemPosterOutput::reveal(const QString& path) {
    return !platform::revealFile(path, m_downloads);
}

// One item of type image/png, as image viewers and chat programs paste it.
bool SystemPosterOutput::copyImage(const QByteArray& png) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setData(kPngType, png);
    // The clipboard takes ownership of the data object.
    clipboard->setMimeData(data);
    // Setting the data reports nothing, so success is judged by reading back what the clipboard
    // holds.
    const QMimeData* held = clipboard->mimeData();
    return held && held->hasFormat(kPngType);
}

} // namespace sivra::ui
