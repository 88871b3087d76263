#include "sivra/ui/file_dialog.h"

#include "sivra/ui/style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPalette>
#include <QScreen>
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

// Qt's own dialog (no desktop dialog on a bare session) follows the
// palette, not the system's look: in the dark look it is given a dark one
// from the popup's colours, or it is a white sheet over a dark popup.
QPalette darkPalette() {
    const Style& style = Style::current();
    const QColor raised = style.bg.lighter(135);
    QPalette palette;
    palette.setColor(QPalette::Window, style.bg);
    palette.setColor(QPalette::WindowText, style.ink);
    palette.setColor(QPalette::Base, raised);
    palette.setColor(QPalette::AlternateBase, style.bg);
    palette.setColor(QPalette::Text, style.ink);
    palette.setColor(QPalette::Button, raised);
    palette.setColor(QPalette::ButtonText, style.ink);
    palette.setColor(QPalette::ToolTipBase, style.bg);
    palette.setColor(QPalette::ToolTipText, style.ink);
    palette.setColor(QPalette::PlaceholderText, style.muted);
    palette.setColor(QPalette::Highlight, style.accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, style.accentText);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, style.muted);
    return palette;
}

// Beside the popup where the screen has room, else against the screen's
// edge on the roomier side: the popup stays in sight, wholly or in part (a
// dialog centred on it would cover it whole).
void placeBeside(QFileDialog& dialog, const QWidget* popup) {
    if (!popup || !popup->isVisible() || !popup->screen())
        return;
    const QRect area = popup->screen()->availableGeometry();
    const QRect frame = popup->frameGeometry();
    const QSize size = dialog.sizeHint().expandedTo(QSize(560, 400)).boundedTo(area.size());
    constexpr int kGap = 12;
    const int right = area.right() + 1 - (frame.right() + 1);
    const int left = frame.left() - area.left();
    int x = 0;
    if (right >= size.width() + kGap)
        x = frame.right() + 1 + kGap;
    else if (left >= size.width() + kGap)
        x = frame.left() - kGap - size.width();
    else
        x = right >= left ? area.right() + 1 - size.width() : area.left();
    const int y = std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - size.height()));
    dialog.resize(size);
    dialog.move(x, y);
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
    QWidget* popup = m_parent ? m_parent->window() : nullptr;
    auto* dialog = new QFileDialog(popup);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (Style::current().dark)
        dialog->setPalette(darkPalette());
    placeBeside(*dialog, popup);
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
