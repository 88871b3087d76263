/*
 * Helpers the services' protocols share for building POST requests and reading answers, none of
 * which keeps state. Readers walk a JSON answer and give an empty optional when it does not parse,
 * lacks the member or holds another type. translationOrNone() turns that emptiness into a failure,
 * so a malformed answer ends as a ServiceFailure like any other.
 */
#include "translation_wire.h"

#include "sivra/engine/json.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sivra::services {
namespace {

// With the path "a", "b", the answer {"a":[{"b":"x"}]} gives "x". A failed step leaves an
// undefined value, and the steps after it keep it undefined.
QJsonValue memberPath(const QByteArray& answer, std::initializer_list<const char*> path) {
    QJsonParseError error;
    QJsonValue value = QJsonDocument::fromJson(answer, &error).object();
    if (error.error != QJsonParseError::NoError)
        return {};
    for (const char* step : path) {
        // Arrays are opened only before a step, so one at the very end of the path is returned
        // whole and stringAt() finds no string in it. An empty array gives an undefined value
        // here.
        if (value.isArray())
            value = value.toArray().at(0);
        value = value.toObject().value(QLatin1String(step));
    }
    return value;
}

QByteArray formEncoded(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // Encoding both sides keeps an '&' or '=' in the text from splitting the field: "a&b" is
        // sent as "a%26b".
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    // A host that is not an IP literal makes a null address, which is not loopback; no name is
    // looked up.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

std::optional<QString> stringAt(const QByteArray& answer, std::initializer_list<const char*> path) {
    const QJsonValue value = memberPath(answer, path);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QString> codeAt(const QByteArray& answer, std::initializer_list<const char*> path) {
    const QJsonValue value = memberPath(answer, path);
    // A code sent as the number 7 and one sent as "7" both come out as "7", so kindOfCode() needs
    // one entry for them.
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QUrl under(const QString& base, const char* path) {
    QString url = base;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return QUrl(url + QLatin1String(path), QUrl::StrictMode);
}

ServiceFailure httpFailure(int status) {
    if (status >= 500)
        return {Kind::ServiceDown, QStringLiteral("HTTP status %1").arg(status), status};
    return {Kind::HttpStatus, QStringLiteral("HTTP status %1").arg(status), status};
}

ServiceAnswer translationOrNone(std::optional<QString> translation) {
    if (translation)
        return *translation;
    return ServiceFailure{Kind::NoTranslation, QStringLiteral("the answer held no translation")};
}

QString fixedBase(const TranslationConfig& config, const QString& base) {
    // The configured replacement counts only when it points at this computer; any other value is
    // ignored and requests keep going to the service's own host.
    const QUrl stand(config.serviceBase);
    if (config.serviceBase.isEmpty() || !stand.isValid() || !isLoopback(stand))
        return base;
    QUrl url(base);
    url.setScheme(stand.scheme());
    url.setHost(stand.host());
    url.setPort(stand.port());
    return url.toString();
}

ServiceAnswer joinedLines(const QByteArray& answer, const char* listMember,
                          const char* itemMember) {
    // Unparsable JSON, a missing member and a member that is no list all end as an empty array,
    // which the check after the loop reports.
    const QJsonArray items =
        QJsonDocument::fromJson(answer).object().value(QLatin1String(listMember)).toArray();
    QStringList lines;
    for (const QJsonValue& item : items) {
        const QJsonValue text =
            itemMember ? item.toObject().value(QLatin1String(itemMember)) : item;
        if (!text.isString())
            return translationOrNone(std::nullopt);
        lines.append(text.toString());
    }
    if (lines.isEmpty())
        return translationOrNone(std::nullopt);
    return lines.join(QLatin1Char('\n'));
}

HttpCall jsonCall(const QUrl& url, QByteArray body) {
    return {"POST", url, {{"Content-Type", "application/json"}}, std::move(body)};
}

HttpCall formCall(const QUrl& url, const QList<QPair<QString, QString>>& fields) {
    return {
        "POST", url, {{"Content-Type", "application/x-www-form-urlencoded"}}, formEncoded(fields)};
}

void bearer(HttpCall& call, const QString& key) {
    if (!key.isEmpty())
        call.headers.append({"Authorization", "Bearer " + key.toUtf8()});
}

void appendJsonMember(std::string& out, const char* name, const QString& value) {
    // A length of 1 is the opening brace alone; anything longer already holds a member and needs a
    // comma. The caller writes both braces.
    if (out.size() > 1)
        out += ',';
    engine::appendJsonString(out, name);
    out += ':';
    engine::appendJsonString(out, value.toStdString());
}

std::optional<Kind> kindOfCode(const QString& code, CodeKinds kinds) {
    // Codes are compared as exact text and the first match wins; with none, the caller chooses the
    // kind.
    for (const auto& [c, kind] : kinds)
        if (code == QLatin1String(c))
            return kind;
    return std::nullopt;
}

QString appIdOrKeyMissing(const TranslationConfig& config) {
    // When both are missing, the app id is the one named.
    if (config.appId.isEmpty())
        return QStringLiteral("app id");
    return keyMissing(config);
}

QString keyMissing(const TranslationConfig& config) {
    return config.apiKey.isEmpty() ? QStringLiteral("key") : QString();
}

} // namespace sivra::services
