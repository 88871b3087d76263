#pragma once

#include "translation_protocol.h"

#include "sivra/services/translation_services.h"

#include <QJsonObject>

namespace sivra::services {

// Chat completions, as every chat service speaks them: a system instruction
// naming the target, the text as the user's message, temperature 0; the
// answer's choices[0].message.content. `missing` names what a request
// cannot go without.
class ChatProtocol : public TranslationProtocol {
public:
    enum class Needs { Model, Key };

    ChatProtocol(const TranslationConfig& config, QString base, QString model, Needs needs);
    QUrl url() const override;
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override;
    ServiceAnswer read(int status, const QByteArray& body) const override;
    QString missing() const override;
    // A chat model is asked for a word's senses as JSON.
    bool hasDictionary() const override { return true; }
    HttpCall wordCall(const QString& word, const RequestContext& context) const override;
    WordAnswer readWord(int status, const QByteArray& body) const override;

protected:
    // The messages of a request; a model family may want others.
    virtual QJsonObject body(const QString& text, const QString& target) const;
    QJsonObject messages(const QString& instruction, const QString& text) const;
    const QString& model() const { return m_model; }

private:
    TranslationConfig m_config;
    QString m_base;
    QString m_model;
    Needs m_needs;
};

// A chat service of a fixed host: its base (or the tests' stand-in), the
// model chosen or the service's default, a key required.
std::unique_ptr<TranslationProtocol> makeHostedChat(const TranslationConfig& config,
                                                    const TranslationServiceInfo& info);

} // namespace sivra::services
