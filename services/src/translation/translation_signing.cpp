/*
 * Computes the signatures three services expect, purely from the arguments, with no state kept
 * between calls. Two of them hash a single joined string; the third derives a signing key through
 * a chain of HMACs. The service repeats the computation on what it receives, so the order of the
 * parts, the separators and the values must match the request actually sent.
 */
#include "translation_protocol.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>

namespace sivra::services {
namespace {

QByteArray sha256Hex(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Takes the key first, the reverse of Qt's order, and returns raw bytes because each result can be
// the key of the next step.
QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

} // namespace

QString baiduSign(const QString& appId, const QString& text, const QString& salt,
                  const QString& secret) {
    // The text is signed as plain UTF-8, before any percent-encoding for the form body.
    const QByteArray input = (appId + text + salt + secret).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex());
}

QString youdaoInput(const QString& text) {
    // Lengths count characters, as the service's own examples do.
    const QList<uint> chars = text.toUcs4();
    // Counting in UCS-4 makes an emoji one character, not two. With 21 characters the result is
    // the first ten, "21" and the last ten, leaving out the eleventh.
    if (chars.size() <= 20)
        return text;
    const QList<uint> head = chars.first(10);
    const QList<uint> tail = chars.last(10);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(head.data()), head.size()) +
           QString::number(chars.size()) +
           QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.data()), tail.size());
}

QString youdaoSign(const QString& appKey, const QString& text, const QString& salt,
                   const QString& curtime, const QString& secret) {
    return QString::fromLatin1(
        sha256Hex((appKey + youdaoInput(text) + salt + curtime + secret).toUtf8()));
}

QByteArray tc3Authorization(const Tc3Request& r) {
    // The date must be the UTC day of the same timestamp that is signed below; a local date would
    // differ around midnight.
    const QByteArray date = QDateTime::fromSecsSinceEpoch(r.timestamp, Qt::UTC)
                                .toString(QStringLiteral("yyyy-MM-dd"))
                                .toLatin1();
    // Describes a POST to "/" with an empty query, so the request must have that shape and carry
    // exactly this content type, host and payload.
    const QByteArray canonical = "POST\n/\n\ncontent-type:" + r.contentType.toUtf8() +
                                 "\nhost:" + r.host.toUtf8() + "\n\ncontent-type;host\n" +
                                 sha256Hex(r.payload);
    const QByteArray scope = date + '/' + r.service.toUtf8() + "/tc3_request";
    const QByteArray toSign = "TC3-HMAC-SHA256\n" + QByteArray::number(r.timestamp) + '\n' + scope +
                              '\n' + sha256Hex(canonical);
    // Each raw digest keys the next step, which ties the final key to one day and one service;
    // only the signature itself becomes hex.
    const QByteArray secretDate = hmac("TC3" + r.secretKey.toUtf8(), date);
    const QByteArray secretService = hmac(secretDate, r.service.toUtf8());
    const QByteArray secretSigning = hmac(secretService, "tc3_request");
    const QByteArray signature = hmac(secretSigning, toSign).toHex();
    return "TC3-HMAC-SHA256 Credential=" + r.secretId.toUtf8() + '/' + scope +
           ", SignedHeaders=content-type;host, Signature=" + signature;
}

} // namespace sivra::services
