#include "sivra/ui/style.h"

#include <QGuiApplication>

namespace sivra::ui {
namespace {

// A static inside the function is made on the first call, so current() gives the light palette
// even before setCurrent has run, and does not depend on the order in which static objects of
// other files are built.
Style& mutableCurrent() {
    static Style style = Style::light();
    return style;
}

// Writes a colour the way a style sheet reads it. The opaque 255, 242, 234 becomes #fff2ea; with
// an alpha of 128 it becomes rgba(255,242,234,128), since the six-digit form would drop the alpha.
// Qt style sheets take the alpha as a number up to 255, so it is not scaled to 0 to 1.
QString hex(const QColor& colour) {
    return colour.alpha() == 255 ? colour.name(QColor::HexRgb)
                                 : QStringLiteral("rgba(%1,%2,%3,%4)")
                                       .arg(colour.red())
                                       .arg(colour.green())
                                       .arg(colour.blue())
                                       .arg(colour.alpha());
}

// Rules by element name; @token stands for a colour token. Sizes in pixels.
constexpr const char* kSheet = R"(
QWidget#app { background: transparent; color: @ink; }
QLabel { color: @ink; background: transparent; }
QLabel#brand { color: @accentText; font-size: 13px; font-weight: 800; letter-spacing: 1.5px; }
QLabel#pageTitle { color: @ink; font-size: 14px; font-weight: 600; padding-left: 8px; }
QPushButton#close { border: none; background: transparent; color: @muted; font-size: 13px;
    padding: 2px 6px; border-radius: 6px; min-height: 24px; max-height: 24px; }
QPushButton#close:hover { background: @border; }
QPushButton#navBtn { border: none; background: transparent; color: @muted; font-size: 13px;
    font-weight: 600; padding: 2px 10px; border-radius: 7px; min-height: 24px; max-height: 24px; }
QWidget#titlebar { border-bottom: 1px solid @border; }
QStackedWidget#body, QScrollArea#body, QWidget#body { background: transparent; border: none; }
QAbstractScrollArea { background: transparent; border: none; }
QScrollArea#body > QWidget > QWidget { background: transparent; }
QLabel#hint { color: @muted; font-size: 14px; }
QLabel#kbd { background: @accentSoft; color: @accentText; border-radius: 5px; padding: 2px 6px;
    font-size: 12px; font-weight: 700; }
QWidget#actions { border-top: 1px solid @border; }
QPushButton#act { border: 1px solid @border; background: transparent; color: @ink;
    border-radius: 8px; padding: 8px 10px; font-size: 13px; font-weight: 600; }
QPushButton#act:hover { background: @accentSoft; }
QPushButton#act[done="true"] { color: @accentText; border-color: @accent; }
QPushButton#act:disabled { color: @ink; border-color: @border; background: transparent; }
QPushButton#menuItem { border: none; background: transparent; color: @ink; font-size: 13px;
    padding: 8px 10px; border-radius: 7px; text-align: left; }
QPushButton#menuItem:hover { background: @accentSoft; }
QFrame#menuSep { background: @border; border: none; margin: 0 2px; }
QLabel#posterMsg { color: @accentText; background: transparent; font-size: 12px; padding: 6px 16px;
    border-top: 1px solid @border; }
QLabel#stateLine { color: @muted; background: transparent; font-size: 12px; padding: 6px 16px;
    border-top: 1px solid @border; }
QWidget#favRow { border-bottom: 1px solid @border; border-radius: 6px; }
QWidget#favRow:hover { background: @accentSoft; }
QToolTip { background: @bg; color: @ink; border: 1px solid @border; padding: 4px 6px;
    font-size: 12px; }
QLabel#favText { font-size: 15px; font-weight: 600; }
QLabel#favTr { color: @muted; font-size: 13px; }
QLabel#favIpa { color: @accentText; font-size: 12px; }
QLabel#cardWord { color: @ink; font-size: 22px; font-weight: 700; }
QLabel#cardLemma { color: @muted; font-size: 13px; padding-bottom: 3px; }
QLabel#cardIpa { color: @accentText; font-size: 15px; }
QLabel#cardPos { color: @muted; font-size: 13px; font-style: italic; }
QLabel#cardSense { color: @ink; font-size: 15px; }
QLabel#cardNote { color: @muted; font-size: 12px; }
QLabel#cardService { color: @ink; font-size: 13px; }
QLabel#cardService[error="true"] { color: @error; }
QLabel#cardSentence { color: @ink; background: @accentSoft; border-radius: 6px; padding: 8px;
  font-size: 13px; }
QPushButton#favMore { border: none; background: transparent; color: @accentText; font-size: 12px;
    padding: 2px 0; text-align: left; }
QWidget#favUndo { background: @accentSoft; border-radius: 8px; }
QPushButton#favUndoBtn { border: 1px solid @accent; background: transparent; color: @accentText;
    border-radius: 6px; padding: 3px 10px; font-size: 12px; }
QPushButton#favDel { border: 1px solid @border; background: transparent; color: @muted;
    border-radius: 6px; padding: 4px 10px; font-size: 12px; }
QPushButton#favDel:hover { color: @error; border-color: @error; }
QWidget#setRow { border-bottom: 1px solid @border; }
QComboBox#setCombo { border: 1px solid @border; background: @bg; color: @ink; border-radius: 6px;
    padding: 3px 6px; font-size: 12px; }
QComboBox#setCombo::drop-down { border: none; background: transparent; width: 18px; }
QComboBox#setCombo::down-arrow { image: url(:/sivra/chevron.png); width: 10px; height: 6px; }
QLabel#setLabel { font-size: 15px; font-weight: 600; }
QLabel#setHint { color: @muted; font-size: 12px; }
QPushButton#setBtn, QPushButton#cardAsk { border: 1px solid @accent; background: @accentSoft; color: @accentText;
    border-radius: 8px; padding: 6px 14px; font-size: 14px; font-weight: 700; min-width: 80px; }
QPushButton#setBtn:disabled { color: @muted; border-color: @border; background: transparent; }
QPushButton#histTool { border: 1px solid @border; background: transparent; color: @ink;
    border-radius: 6px; padding: 3px 8px; font-size: 12px; }
QPushButton#histTool:hover { background: @accentSoft; }
QPushButton#histStar { border: none; background: transparent; color: @muted; font-size: 17px;
    padding: 0 4px; }
QPushButton#histStar[kept="true"] { color: @accentText; }
QLabel#histMeta { color: @muted; font-size: 11px; }
QLabel#histPaused, QLabel#histProblem { color: @accentText; background: @accentSoft; border-radius: 6px; font-size: 12px;
    padding: 4px 8px; }
QWidget#histConfirm { background: @accentSoft; border-radius: 8px; }
QPushButton#histClearYes { border: 1px solid @error; background: transparent; color: @error;
    border-radius: 6px; padding: 3px 10px; font-size: 12px; }
QLineEdit { border: 1px solid @border; background: @bg; color: @ink; border-radius: 6px;
    padding: 3px 6px; font-size: 12px; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar::handle:vertical { background: @border; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)";

} // namespace

Style Style::light() {
    Style style;
    style.bg = QColor(0xff, 0xff, 0xff);
    style.ink = QColor(0x1c, 0x1c, 0x1e);
    // Text colours reach 4.5:1 on the card and on the soft accent: the
    // system greys and the orange itself do not on white.
    style.muted = QColor(0x6e, 0x6e, 0x73);
    style.border = QColor(0xe5, 0xe5, 0xea);
    style.accent = QColor(0xf2, 0x68, 0x2c);
    style.accentText = QColor(0xc2, 0x41, 0x0c);
    style.accentSoft = QColor(0xff, 0xf2, 0xea);
    style.error = QColor(0xd7, 0x00, 0x15);
    return style;
}

Style Style::darkStyle() {
    Style style;
    style.bg = QColor(0x1c, 0x1c, 0x1e);
    style.ink = QColor(0xf2, 0xf2, 0xf7);
    style.muted = QColor(0x98, 0x98, 0x9f);
    style.border = QColor(0x38, 0x38, 0x3a);
    style.accent = QColor(0xf2, 0x68, 0x2c);
    style.accentText = style.accent;
    style.accentSoft = QColor(0x3a, 0x24, 0x16);
    style.error = QColor(0xff, 0x69, 0x61);
    style.dark = true;
    return style;
}

// The reference names the one shared object, which setCurrent assigns in place. Code that holds on
// to it sees the new colours after a switch; code that needs the old ones must copy the Style.
const Style& Style::current() {
    return mutableCurrent();
}

// Starts from a fresh palette and assigns it whole, so no value of the earlier style is left over.
// composited is only stored here and does not alter a colour.
void Style::setCurrent(bool dark, bool composited) {
    Style style = dark ? darkStyle() : light();
    style.composited = composited;
    mutableCurrent() = style;
}

QString Style::styleSheet() const {
    QString sheet = QString::fromUtf8(kSheet);
    // Longer names first, so @accentSoft is not read as @accent + "Soft".
    sheet.replace(QStringLiteral("@accentSoft"), hex(accentSoft));
    sheet.replace(QStringLiteral("@accentText"), hex(accentText));
    sheet.replace(QStringLiteral("@accent"), hex(accent));
    sheet.replace(QStringLiteral("@error"), hex(error));
    sheet.replace(QStringLiteral("@border"), hex(border));
    sheet.replace(QStringLiteral("@muted"), hex(muted));
    sheet.replace(QStringLiteral("@ink"), hex(ink));
    sheet.replace(QStringLiteral("@bg"), hex(bg));
    return sheet;
}

QString Style::menuStyleSheet() const {
    // The places are filled by position: %1 background, %2 text, %3 border and separator, %4 the
    // selected item, %5 disabled items. The call with several arguments fills them in one pass,
    // and a repeated place such as %2 gets the same colour each time.
    return QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3;"
                          " padding: 4px; font-size: 13px; }"
                          "QMenu::item { padding: 6px 22px 6px 14px; border-radius: 6px;"
                          " background: transparent; }"
                          "QMenu::item:selected { background-color: %4; color: %2; }"
                          "QMenu::item:disabled { color: %5; }"
                          "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
        .arg(hex(bg), hex(ink), hex(border), hex(accentSoft), hex(muted));
}

// The family list is made on the first call, so the application object must exist by then, and a
// later change of the application font is not picked up. The order is the order of fallback: the
// application's own family first, then fonts for Latin and Chinese text, and the generic family
// last.
QFont Style::font(int pixelSize, int weight) {
    // Built once: the words view asks for its fonts for every cell it paints.
    static const QStringList families{
        QGuiApplication::font().family(), QStringLiteral("DejaVu Sans"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("sans-serif")};
    QFont font;
    font.setFamilies(families);
    // Pixels, not points, so text drawn with this font matches the sizes in the sheets, which are
    // in pixels too.
    font.setPixelSize(pixelSize);
    // The weight comes in as a plain int on the scale of QFont::Weight, for instance
    // QFont::DemiBold.
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace sivra::ui
