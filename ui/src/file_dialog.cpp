#include "sivra/ui/file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

#include <algorithm>

namespace sivra::ui {
namespace {

// The UI speaks Chinese, so Qt's dialogs should too. Loaded when the first
// dialog opens, off the path to the first paint; without the translations
// package the dialog stays in English.
void loadQtTranslations() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString SystemFileDialog::defaultFolder(const QStringList& extensions) {
    const bool images = !extensions.isEmpty() &&
                        std::all_of(extensions.begin(), extensions.end(), [](const QString& e) {
                            return kImageExtensions.contains(e.toLower());
                        });
    const QString folder = QStandardPaths::writableLocation(
        images ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void SystemFileDialog::open(const QString& filterName, const QStringList& extensions, Done done) {
    loadQtTranslations();
    auto* dialog = new QFileDialog(m_parent ? m_parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDirectory(m_lastFolder.value(filterName, defaultFolder(extensions)));
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(filterName, patterns.join(u' ')));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [this, filterName, done, answered](const QStringList& paths) {
                         *answered = true;
                         if (!paths.isEmpty())
                             m_lastFolder.insert(filterName, QFileInfo(paths.first()).path());
                         done(paths);
                     });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
        if (!*answered)
            done({});
    });
    dialog->open();
}

} // namespace sivra::ui
