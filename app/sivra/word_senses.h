#pragma once

#include "sivra/services/translator.h"
#include "sivra/ui/word_card_controller.h"

namespace sivra::app {

// The word card's service: the translation service in force, its name as
// the services page shows it.
class TranslatorWordSenses : public ui::WordSensesSource {
public:
    explicit TranslatorWordSenses(services::Translator& translator) : m_translator(translator) {}
    QString name() const override;
    bool hasDictionary() const override;
    void sensesOf(const QString& word, Done done) override;

private:
    services::Translator& m_translator;
};

} // namespace sivra::app
