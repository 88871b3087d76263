#include "sivra/services/user_settings.h"

#include "sivra/engine/json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>

namespace sivra::services {
namespace {

QJsonDocument parse(const std::optional<QString>& text, const char* fallback) {
    return QJsonDocument::fromJson(text ? text->toUtf8() : QByteArray(fallback));
}

void appendMember(std::string& out, const char* name, const QString& value) {
    engine::appendJsonString(out, name);
    out += ':';
    engine::appendJsonString(out, value.toStdString());
}

// Files written by earlier versions may hold a number or a text where a
// switch belongs; they keep meaning what they meant then: 0 and "" are
// off, "no" is on.
bool switchIsOn(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0 && !std::isnan(value.toDouble());
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    default:
        return false;
    }
}

} // namespace

Settings loadSettings(const KeyValueStore& store) {
    Settings settings;
    const QJsonDocument document = parse(store.get(kSettingsKey), "{}");
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    const QJsonValue autoSpeak = object.value(QLatin1String("autoSpeak"));
    if (!autoSpeak.isUndefined() && !autoSpeak.isNull())
        settings.autoSpeak = switchIsOn(autoSpeak);
    const QJsonValue hotkey = object.value(QLatin1String("hotkey"));
    if (hotkey.isString() && !hotkey.toString().isEmpty())
        settings.hotkey = hotkey.toString();
    const QString voice = object.value(QLatin1String("voice")).toString();
    if (isSpeechVoice(voice))
        settings.voice = voice;
    const double rate = object.value(QLatin1String("speechRate")).toDouble();
    if (rate >= kMinSpeechRate && rate <= kMaxSpeechRate)
        settings.speechRate = rate;
    const QJsonValue keepHistory = object.value(QLatin1String("keepHistory"));
    if (!keepHistory.isUndefined() && !keepHistory.isNull())
        settings.keepHistory = switchIsOn(keepHistory);
    const QJsonValue limit = object.value(QLatin1String("historyLimit"));
    if (limit.isDouble() && limit.toDouble() >= 0 && limit.toDouble() <= kMaxHistoryLimit)
        settings.historyLimit = int(limit.toDouble());
    const QJsonValue regionHotkey = object.value(QLatin1String("regionHotkey"));
    if (regionHotkey.isString())
        settings.regionHotkey = regionHotkey.toString();
    if (object.value(QLatin1String("ipaAccent")).toString() == QLatin1String("uk"))
        settings.ipaAccent = QStringLiteral("uk");
    return settings;
}

bool saveSettings(KeyValueStore& store, const Settings& settings) {
    if (store.isUnreadable(kSettingsKey))
        return false;
    std::string out = "{\"autoSpeak\":";
    out += settings.autoSpeak ? "true" : "false";
    out += ',';
    appendMember(out, "hotkey", settings.hotkey);
    out += ',';
    appendMember(out, "voice", settings.voice);
    out += ",\"speechRate\":" + QByteArray::number(settings.speechRate).toStdString();
    out += ",\"keepHistory\":";
    out += settings.keepHistory ? "true" : "false";
    out += ",\"historyLimit\":" + std::to_string(settings.historyLimit) + ',';
    appendMember(out, "regionHotkey", settings.regionHotkey);
    out += ',';
    appendMember(out, "ipaAccent", settings.ipaAccent);
    out += '}';
    return store.set(kSettingsKey, QString::fromStdString(out));
}

bool SettingsModel::update(const Settings& changed) {
    if (!saveSettings(m_store, changed))
        return false;
    m_settings = changed;
    return true;
}

} // namespace sivra::services
