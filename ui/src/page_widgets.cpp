/*
 * Helpers for building views: makers of labels and flat buttons whose object names a style sheet
 * can match, and a function that turns an accelerator into its display text.
 */
#include "sivra/ui/page_widgets.h"

#include "sivra/platform/hotkey.h"

namespace sivra::ui {

QLabel* styledLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Buttons never take focus: keys belong to the page (Escape, the recorder).
QPushButton* styledButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString hotkeyText(const QString& accelerator) {
    // Both conversions use UTF-8, so key symbols outside ASCII survive.
    return QString::fromStdString(platform::hotkeyDisplay(accelerator.toStdString()));
}

} // namespace sivra::ui
