#pragma once

#include <QColor>
#include <QFont>

namespace sivra::ui {

// The page's colours and type in one place. A plain light look for now; the
// element names match the object names the widgets carry.
struct Style {
    QColor bg{0xff, 0xff, 0xff};
    QColor ink{0x1d, 0x1d, 0x1f};
    QColor muted{0x86, 0x86, 0x8b};
    QColor border{0xe5, 0xe5, 0xea};
    QColor accent{0xf2, 0x68, 0x2c};
    QColor accentSoft{0xf2, 0x68, 0x2c, 0x1f};
    QColor error{0xff, 0x3b, 0x30};

    static const Style& current();

    // Pixel sizes of the painted elements.
    static QFont font(int pixelSize, int weight = QFont::Normal);
    QFont ipaFont() const { return font(12); }
    QFont rawFont() const { return font(17, QFont::DemiBold); }
    QFont fromFont() const { return font(12); }
    QFont translationFont() const { return font(15); }
};

} // namespace sivra::ui
