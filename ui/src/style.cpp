#include "sivra/ui/style.h"

namespace sivra::ui {

const Style& Style::current() {
    static const Style style;
    return style;
}

QFont Style::font(int pixelSize, int weight) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace sivra::ui
