#include "word_senses.h"

#include "sivra/services/translation_services.h"
#include "sivra/ui/failure_text.h"

namespace sivra::app {

QString TranslatorWordSenses::name() const {
    if (!m_translator.config().configured())
        return {};
    return services::serviceInfo(m_translator.config().provider).name;
}

bool TranslatorWordSenses::hasDictionary() const {
    return m_translator.config().configured() && m_translator.client().hasDictionary();
}

void TranslatorWordSenses::sensesOf(const QString& word, Done done) {
    m_translator.lookUpWord(word, [done = std::move(done),
                                   name = name()](services::WordSensesOutcome outcome) {
        ui::ServiceSenses senses{name, outcome.senses.lines, {}};
        if (outcome.failure)
            senses.failure = ui::translationCause(*outcome.failure);
        else if (senses.lines.isEmpty())
            senses.failure = ui::translationCause({engine::TranslationFailureKind::NoTranslation});
        done(senses);
    });
}

} // namespace sivra::app
