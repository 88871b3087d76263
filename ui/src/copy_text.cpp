#include "sivra/ui/copy_text.h"

#include "sivra/engine/annotate.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sivra::ui {

QString copyTextOf(const engine::LookupResult& result) {
    const QString text = QString::fromStdString(result.englishText) + QLatin1Char('\n') +
                         QString::fromStdString(engine::phoneticLine(result.words)) +
                         QLatin1Char('\n') +
                         QString::fromStdString(result.translation.value_or(""));
    return text.trimmed();
}

bool copyToSystemClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace sivra::ui
