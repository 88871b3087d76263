#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_config.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

namespace sivra::services {

// What a request may vary from one to the next: the time, and a random salt
// for the services that sign with one.
struct RequestContext {
    QDateTime now;
    QString salt;
};

// One request as it goes over the wire.
struct HttpCall {
    QByteArray method = "POST";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers; // the content type among them
    QByteArray body;
};

using Kind = engine::TranslationFailureKind;

// What a service's answer says went wrong, in the translation's own kinds;
// the detail is the service's words.
struct ServiceFailure {
    Kind kind = Kind::Other;
    QString detail;
    int status = 0; // the HTTP status, for HttpStatus and a failing service
    QString code{}; // the service's own error code, where it gave one
};

// The translation in an answer, or why there is none.
using ServiceAnswer = std::variant<QString, ServiceFailure>;

using WordAnswer = std::variant<WordSenses, ServiceFailure>;

// At most this many senses, each at most this long, are kept of an answer.
inline constexpr qsizetype kMaxWordSenses = 8;
inline constexpr qsizetype kMaxSenseChars = 160;

// One translation service's wire format: where a request goes, what it
// carries, where the translation sits in the answer and what the service's
// error codes mean. The client does the transport, the scope checks, the
// splitting and the pacing the same way for all.
class TranslationProtocol {
public:
    virtual ~TranslationProtocol() = default;

    // The URL requests go to; the scope is drawn around it.
    virtual QUrl url() const = 0;
    virtual HttpCall call(const QString& text, const QString& target,
                          const RequestContext& context) const = 0;
    // What an answer with this HTTP status and body says.
    virtual ServiceAnswer read(int status, const QByteArray& body) const = 0;
    // Why no request can be made (a missing key), or empty.
    virtual QString missing() const { return {}; }

    // Whether an answer for one word carries a dictionary's senses.
    virtual bool hasDictionary() const { return false; }
    // The request for one word's senses: its translation into Chinese
    // unless the service has a dictionary to ask.
    virtual HttpCall wordCall(const QString& word, const RequestContext& context) const;
    // What the answer to wordCall says; the translation as one line
    // unless the service has a dictionary.
    virtual WordAnswer readWord(int status, const QByteArray& body) const;
};

// Youdao's basic explanations ("basic": {"explains": ["n. 光", …]}), when the
// answer has them.
std::optional<QStringList> youdaoExplanations(const QByteArray& body);
// A chat model's senses, answered as {"senses":[{"pos":"n.","zh":"光；光线"}]}
// (inside a code fence or not); none when the content holds no such list.
std::optional<QStringList> chatSenses(const QString& content);
// The instruction that asks a chat model for a word's senses.
QString chatDictionaryInstruction();

std::unique_ptr<TranslationProtocol> makeTranslationProtocol(const TranslationConfig& config);

// The system instruction sent to a chat model for a target language.
QString chatInstruction(const QString& target);
// The LibreTranslate language code for a target ("zh" for Simplified
// Chinese, which self-hosted servers and the hosted service both accept).
QString libreTranslateCode(const QString& target);
// Whether a target names Simplified Chinese (else it is English).
bool isChineseTarget(const QString& target);

// Signatures, as the services' documentation computes them.
QString baiduSign(const QString& appId, const QString& text, const QString& salt,
                  const QString& secret);
// Youdao's v3 input: the text itself up to 20 characters, else its first
// ten, its length and its last ten.
QString youdaoInput(const QString& text);
QString youdaoSign(const QString& appKey, const QString& text, const QString& salt,
                   const QString& curtime, const QString& secret);
struct Tc3Request {
    QString secretId;
    QString secretKey;
    QString host;
    QString service;
    QString contentType;
    QByteArray payload;
    qint64 timestamp;
};
// The Authorization header of a Tencent Cloud API 3.0 request.
QByteArray tc3Authorization(const Tc3Request& request);

// Chat answers' error bodies and statuses, read the same way for every
// chat service.
ServiceFailure chatFailure(int status, const QByteArray& body);

} // namespace sivra::services
