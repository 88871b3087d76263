#include "sivra/ui/style.h"

#include <QGuiApplication>

namespace sivra::ui {

const Style& Style::current() {
    static const Style style;
    return style;
}

QFont Style::font(int pixelSize, int weight) {
    QFont font;
    // The system's interface font first; the fallbacks are named so that IPA
    // and Chinese render on a machine whose interface font lacks them.
    font.setFamilies({QGuiApplication::font().family(), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace sivra::ui
