/*
 * Reads the OCR service's JSON answer and tidies recognised text. parseOcrAnswer() separates a
 * broken body, an error told by the service and a result, and passes the result to
 * cleanRecognisedText(), which makes one line with single spaces. An answer without text counts as
 * success with an empty string.
 */
#include "sivra/services/ocr.h"

#include "sivra/engine/unicode.h"
#include "sivra/services/outside_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <string>

namespace sivra::services {

QString ocrMediaType(const QString& path) {
    return path.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("image/png")
                                                          : QStringLiteral("image/jpeg");
}

QString cleanRecognisedText(const QString& raw, LineEnds lineEnds) {
    QString text = raw;
    // Removed first so that CRLF line ends look like plain newlines to the pattern below.
    text.remove(QChar(u'\r'));
    if (lineEnds == LineEnds::JoinHyphenated) {
        // Spaces the recogniser left around the break do not matter.
        static const QRegularExpression brokenWord(
            QStringLiteral("(\\p{L})-[\\t ]*\\n\\s*(\\p{Ll})"));
        // "recog-", newline, "nition" becomes "recognition". The second part must start in lower
        // case, so "Anglo-", newline, "Saxon" keeps its hyphen.
        text.replace(brokenWord, QStringLiteral("\\1\\2"));
    }
    text.replace(QChar(u'\n'), QChar(u' '));
    const QByteArray bytes = text.toUtf8();
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    std::string joined;
    bool gap = false;
    for (std::size_t pos = 0; pos < view.size();) {
        const std::size_t start = pos;
        // decodeUtf8() moves pos past one character, so start to pos is that character's bytes,
        // copied unchanged below.
        if (engine::isUnicodeWhiteSpace(engine::decodeUtf8(view, pos))) {
            gap = true;
            continue;
        }
        // A space is written only between words: "  a \t b " gives "a b", since a leading gap
        // finds joined empty and a trailing one is never written out.
        if (gap && !joined.empty())
            joined += ' ';
        gap = false;
        joined.append(view.substr(start, pos - start));
    }
    return QString::fromUtf8(joined.data(), qsizetype(joined.size()));
}

TextOutcome parseOcrAnswer(const QByteArray& body, LineEnds lineEnds) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return TextOutcome::failed(FailureKind::UnreadableAnswer,
                                   QStringLiteral("error decoding response body"));
    const QJsonObject answer = document.object();
    // Only a JSON true counts; the string "true" or a missing field is treated as no error.
    if (answer.value(QLatin1String("IsErroredOnProcessing")) == QJsonValue(true)) {
        const QJsonValue message = answer.value(QLatin1String("ErrorMessage"));
        QString text;
        if (message.isArray())
            text =
                QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact));
        else if (message.isObject())
            text =
                QString::fromUtf8(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact));
        else if (message.isUndefined() || message.isNull())
            text = QStringLiteral("null");
        else
            // A scalar: wrapped in an array to serialise, then unwrapped.
            text =
                QString::fromUtf8(QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact))
                    .mid(1)
                    .chopped(1);
        // The message comes from outside, so its length is bounded before it is shown.
        return TextOutcome::failed(FailureKind::ServiceSaid, cutServerText(text));
    }
    const QJsonValue results = answer.value(QLatin1String("ParsedResults"));
    QString raw;
    // Just the first result is used; a missing or non-string ParsedText leaves raw empty.
    if (results.isArray() && !results.toArray().isEmpty()) {
        const QJsonValue parsed =
            results.toArray().first().toObject().value(QLatin1String("ParsedText"));
        if (parsed.isString())
            raw = parsed.toString();
    }
    return TextOutcome::success(cleanRecognisedText(raw, lineEnds));
}

} // namespace sivra::services
