// What the services say of a single word: the default reading (the word's
// translation) and the readers of the two dictionaries they offer.

#include "translation_protocol.h"

#include "sivra/services/outside_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sivra::services {
namespace {

// A line a sense may fill, cut and without line breaks of its own.
QString senseLine(const QString& text) {
    return cutServerText(text.simplified(), kMaxSenseChars);
}

void addSense(QStringList& lines, const QString& text) {
    const QString line = senseLine(text);
    if (!line.isEmpty() && lines.size() < kMaxWordSenses)
        lines << line;
}

// The first {…} of a text: models wrap JSON in fences and words.
QByteArray firstObject(const QString& content) {
    const qsizetype start = content.indexOf(u'{');
    const qsizetype end = content.lastIndexOf(u'}');
    if (start < 0 || end <= start)
        return {};
    return content.mid(start, end - start + 1).toUtf8();
}

} // namespace

HttpCall TranslationProtocol::wordCall(const QString& word, const RequestContext& context) const {
    return call(word, QString::fromLatin1(engine::kTargetChinese), context);
}

WordAnswer TranslationProtocol::readWord(int status, const QByteArray& body) const {
    ServiceAnswer answer = read(status, body);
    if (auto* failure = std::get_if<ServiceFailure>(&answer))
        return *failure;
    WordSenses senses;
    addSense(senses.lines, std::get<QString>(answer));
    return senses;
}

std::optional<QStringList> youdaoExplanations(const QByteArray& body) {
    const QJsonValue explains = QJsonDocument::fromJson(body)
                                    .object()
                                    .value(QLatin1String("basic"))
                                    .toObject()
                                    .value(QLatin1String("explains"));
    QStringList lines;
    for (const QJsonValue& item : explains.toArray())
        if (item.isString())
            addSense(lines, item.toString());
    if (lines.isEmpty())
        return std::nullopt;
    return lines;
}

std::optional<QStringList> chatSenses(const QString& content) {
    const QJsonValue list =
        QJsonDocument::fromJson(firstObject(content)).object().value(QLatin1String("senses"));
    QStringList lines;
    for (const QJsonValue& item : list.toArray()) {
        const QJsonObject sense = item.toObject();
        const QString chinese = sense.value(QLatin1String("zh")).toString().simplified();
        if (chinese.isEmpty())
            continue;
        const QString part = sense.value(QLatin1String("pos")).toString().simplified().left(8);
        addSense(lines, part.isEmpty() ? chinese : part + u' ' + chinese);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines;
}

QString chatDictionaryInstruction() {
    return QStringLiteral(
        "You are an English-Chinese learner's dictionary. The user gives one English word. "
        "Answer with JSON only, no other text: {\"senses\":[{\"pos\":\"n.\",\"zh\":\"...\"}]} "
        "listing its commonest senses (at most six), each part of speech abbreviated as "
        "learners' dictionaries do (n. v. adj. adv. prep. conj. pron. int.), each \"zh\" one "
        "to three Simplified Chinese equivalents separated by \"；\".");
}

} // namespace sivra::services
