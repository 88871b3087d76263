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

namespace {

// Answers once: with the paths chosen, or with none when it closes without.
void answerOnce(QFileDialog* dialog, std::function<void(const QStringList&)> chosen,
                FileDialog::Done done) {
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [chosen, done, answered](const QStringList& paths) {
                         *answered = true;
                         chosen(paths);
                         done(paths);
                     });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
        if (!*answered)
            done({});
    });
}

} // namespace

void SystemFileDialog::save(const QString& filterName, const QString& extension,
                            const QString& suggestedName, Done done) {
    loadQtTranslations();
    auto* dialog = new QFileDialog(m_parent ? m_parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(extension);
    dialog->setDirectory(m_lastFolder.value(filterName, defaultFolder({extension})));
    dialog->selectFile(suggestedName);
    dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(filterName, extension));
    answerOnce(
        dialog,
        [this, filterName](const QStringList& paths) {
            if (!paths.isEmpty())
                m_lastFolder.insert(filterName, QFileInfo(paths.first()).path());
        },
        std::move(done));
    dialog->open();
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
    answerOnce(
        dialog,
        [this, filterName](const QStringList& paths) {
            if (!paths.isEmpty())
                m_lastFolder.insert(filterName, QFileInfo(paths.first()).path());
        },
        std::move(done));
    dialog->open();
}

} // namespace sivra::ui
