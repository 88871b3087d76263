#include "sivra/services/anki.h"

#include "sivra/engine/annotate.h"

#include <QRegularExpression>

namespace sivra::services {
namespace {

// Escaped for HTML, with the characters that end a field (tab) or a row
// (a line break of any kind) turned into what Anki shows for them.
QString fieldText(const QString& text) {
    QString field = text.toHtmlEscaped();
    field.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    for (const QChar breakChar : {QChar(u'\n'), QChar(u'\r'), QChar(u'\u2028'), QChar(u'\u2029'),
                                  QChar(u'\u0085'), QChar(u'\v'), QChar(u'\f')})
        field.replace(breakChar, QStringLiteral("<br>"));
    field.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return field;
}

QString joinedLines(const QString& first, const QString& second) {
    if (second.isEmpty())
        return fieldText(first);
    return fieldText(first) + QStringLiteral("<br>") + fieldText(second);
}

// The sentence with the word's first whole occurrence in bold.
QString markedSentence(const QString& sentence, const QString& word) {
    const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = whole.match(sentence);
    if (!match.hasMatch())
        return fieldText(sentence);
    return fieldText(sentence.left(match.capturedStart())) + QStringLiteral("<b>") +
           fieldText(match.captured()) + QStringLiteral("</b>") +
           fieldText(sentence.mid(match.capturedEnd()));
}

} // namespace

AnkiNote ankiNoteOf(const HistoryEntry& entry) {
    return {entry.englishText, entry.ipa, entry.translation,
            entry.translated() ? entry.text : QString()};
}

AnkiNote ankiNoteOf(const Favorite& favorite) {
    if (const auto& word = favorite.word)
        return {favorite.text,        word->ipa,
                favorite.translation, {},
                word->sentence,       word->sentenceTranslation};
    const std::string line =
        engine::phoneticLine(engine::annotateText(favorite.text.toStdString()));
    return {favorite.text, QString::fromStdString(line), favorite.translation, favorite.source};
}

QString ankiFront(const AnkiNote& note) {
    if (note.sentence.isEmpty())
        return joinedLines(note.english, note.ipa);
    return joinedLines(note.english, note.ipa) + QStringLiteral("<br>") +
           markedSentence(note.sentence, note.english);
}

QString ankiBack(const AnkiNote& note) {
    if (!note.sentenceChinese.isEmpty())
        return joinedLines(note.chinese, note.sentenceChinese);
    if (note.source.isEmpty())
        return fieldText(note.chinese);
    return joinedLines(note.chinese, QStringLiteral("原文：") + note.source);
}

QByteArray ankiImportText(const QList<AnkiNote>& notes) {
    QString text = QStringLiteral("#separator:tab\n#html:true\n#notetype:%1\n#deck:%2\n#tags:%3\n")
                       .arg(kAnkiNoteType, kAnkiDeck, kAnkiTag);
    for (const AnkiNote& note : notes) {
        QString front = ankiFront(note);
        // Anki skips a line that starts with "#" as a comment, wherever it
        // stands: such a front starts with the character's reference.
        if (front.startsWith(QLatin1Char('#')))
            front.replace(0, 1, QStringLiteral("&#35;"));
        text += front + QLatin1Char('\t') + ankiBack(note) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QList<AnkiNote> notesWithChinese(const QList<AnkiNote>& notes) {
    QList<AnkiNote> kept;
    for (const AnkiNote& note : notes)
        if (!note.chinese.trimmed().isEmpty())
            kept << note;
    return kept;
}

} // namespace sivra::services
