#include "sivra/services/outside_text.h"

#include <QRegularExpression>

namespace sivra::services {
namespace {

bool isUnsafeControl(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString cutServerText(const QString& text, qsizetype maxChars) {
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = maxChars;
    // Avoids leaving half a surrogate pair: with maxChars 5 and a pair at indexes 4 and 5, the cut
    // moves back to 4.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString terminalSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        // ESC (0x1B) becomes the four characters \x1b, while tab and newline pass unchanged.
        if (isUnsafeControl(unit))
            out += QStringLiteral("\\x%1").arg(int(unit), 2, 16, QLatin1Char('0'));
        else if (isBidiControl(unit))
            out += QStringLiteral("\\u%1").arg(int(unit), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString terminalLine(const QString& text, qsizetype maxChars) {
    return terminalSafe(cutServerText(text, maxChars));
}

QString shownAddress(const QString& given) {
    static const QRegularExpression userInfo(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@]*@"));
    QString shown = given;
    shown.replace(userInfo, QStringLiteral("\\1"));
    return terminalLine(shown);
}

} // namespace sivra::services
