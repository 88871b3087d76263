#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace sivra::ui {

// The popup's look in one place: colour tokens that follow the system's
// light or dark appearance (the accent stays orange in both; text in it, as
// in the other text colours, keeps 4.5:1 on its background), the fonts of
// the painted elements, and the style sheet generated from the tokens for
// the elements the widgets name.
struct Style {
    QColor bg;
    QColor ink;
    QColor muted;
    QColor border;
    QColor accent;     // fills, borders, the brand's orange
    QColor accentText; // text in the accent: IPA, links, buttons
    QColor accentSoft;
    QColor error;
    QColor knob{0xff, 0xff, 0xff};
    QColor menuShadow{0, 0, 0, 0x2e};
    bool dark = false;
    // Without a compositor a see-through window shows black where it is
    // transparent: the card is then square and fills the window.
    bool composited = true;

    static Style light();
    static Style darkStyle();

    // The style in force; the popup switches it when the system's appearance
    // or the compositor changes.
    static const Style& current();
    static void setCurrent(bool dark, bool composited);

    int cardRadius() const { return composited ? 14 : 0; }
    QString styleSheet() const;
    // A menu's look: the tray's menu, a window of its own.
    QString menuStyleSheet() const;

    // Pixel sizes of the painted elements. The system's interface font
    // first; IPA and Chinese fallbacks are named so that they render on a
    // machine whose interface font lacks them.
    static QFont font(int pixelSize, int weight = QFont::Normal);
    QFont ipaFont() const { return font(12); }
    QFont rawFont() const { return font(17, QFont::DemiBold); }
    QFont fromFont() const { return font(12); }
    QFont translationFont() const { return font(15); }
};

} // namespace sivra::ui
