#include "sivra/ui/file_dialog.h"

#include <QFileDialog>

namespace sivra::ui {

void SystemFileDialog::open(const QString& filterName, const QStringList& extensions, Done done) {
    auto* dialog = new QFileDialog(m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(filterName, patterns.join(u' ')));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [done, answered](const QStringList& paths) {
                         *answered = true;
                         done(paths);
                     });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
        if (!*answered)
            done({});
    });
    dialog->open();
}

} // namespace sivra::ui
