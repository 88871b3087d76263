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

// The popup's window owns it, so it looks like the desktop's own; it
// starts where a file of this kind was last chosen.
QFileDialog* SystemFileDialog::newDialog(const QString& filterName, const QStringList& extensions) {
    loadQtTranslations();
    auto* dialog = new QFileDialog(m_parent ? m_parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDirectory(m_lastFolder.value(filterName, defaultFolder(extensions)));
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(filterName, patterns.join(u' ')));
    return dialog;
}

// Answers once: with the paths chosen (their folder remembered for the next
// dialog of this kind), or with none when it closes without.
void SystemFileDialog::show(QFileDialog* dialog, const QString& filterName, Done done) {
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

void SystemFileDialog::save(const QString& filterName, const QString& extension,
                            const QString& suggestedName, Done done) {
    QFileDialog* dialog = newDialog(filterName, {extension});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(extension);
    dialog->selectFile(suggestedName);
    show(dialog, filterName, std::move(done));
}

void SystemFileDialog::open(const QString& filterName, const QStringList& extensions, Done done) {
    QFileDialog* dialog = newDialog(filterName, extensions);
    dialog->setFileMode(QFileDialog::ExistingFile);
    show(dialog, filterName, std::move(done));
}

} // namespace sivra::ui
