#pragma once

#include "sivra/services/settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>
#include <optional>

namespace sivra::services {

// One translation service's wire format: where a request goes, what it
// carries, and where the translation sits in the answer. The client does
// the transport, the scope checks and the failures the same way for all.
class TranslationProtocol {
public:
    virtual ~TranslationProtocol() = default;

    // The URL every request is posted to; the scope is drawn around it.
    virtual QUrl url() const = 0;
    // Headers beyond the JSON content type (the keys).
    virtual void addHeaders(QNetworkRequest& request) const = 0;
    virtual QByteArray body(const QString& text, const QString& target,
                            const QDateTime& now) const = 0;
    // The translation in a 2xx answer, or none.
    virtual std::optional<QString> translationIn(const QByteArray& answer) const = 0;
};

std::unique_ptr<TranslationProtocol> makeTranslationProtocol(const TranslationConfig& config);

// The system instruction sent to a chat model for a target language.
QString chatInstruction(const QString& target);
// The LibreTranslate language code for a target ("zh" for Simplified
// Chinese, which self-hosted servers and the hosted service both accept).
QString libreTranslateCode(const QString& target);

} // namespace sivra::services
