#include "sivra/services/anki.h"

#include "sivra/engine/annotate.h"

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

} // namespace

AnkiNote ankiNoteOf(const HistoryEntry& entry) {
    return {entry.englishText, entry.ipa, entry.translation,
            entry.translated() ? entry.text : QString()};
}

AnkiNote ankiNoteOf(const Favorite& favorite) {
    const std::string line =
        engine::phoneticLine(engine::annotateText(favorite.text.toStdString()));
    return {favorite.text, QString::fromStdString(line), favorite.translation, favorite.source};
}

QString ankiFront(const AnkiNote& note) {
    return joinedLines(note.english, note.ipa);
}

QString ankiBack(const AnkiNote& note) {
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
