#pragma once

#include "sivra/services/failure.h"
#include "sivra/services/settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sivra::ui {

// Where a saved key went.
enum class KeyKept {
    NotNeeded, // the service takes none, or none was typed
    Keyring,   // the desktop's keyring holds it
    ThisRun,   // no keyring answered: the key lives until SIVRA quits
};

struct SaveOutcome {
    bool fileWritten = false;
    KeyKept key = KeyKept::NotNeeded;
};

// The translation services page's reach outside the popup: the choice in
// force, a test translation, saving, and the models an installed Ollama
// has. Every answer comes later, on the popup's thread.
class TranslationSetup {
public:
    using Tested = std::function<void(std::optional<QString> translation,
                                      std::optional<services::Failure> why)>;
    using Saved = std::function<void(const SaveOutcome& outcome)>;
    using Models = std::function<void(const QStringList& models)>;

    virtual ~TranslationSetup() = default;
    // The service in use, with its non-secret fields and any key known.
    virtual services::TranslationConfig current() const = 0;
    // Whether the environment sets TRANSLATE_PROVIDER, which then wins over
    // whatever the page saves.
    virtual bool chosenByEnvironment() const = 0;
    // Translates a short English text into Chinese with `config`.
    virtual void test(const services::TranslationConfig& config, Tested done) = 0;
    // Puts `config` in force: keys to the keyring, the rest to the file.
    virtual void save(const services::TranslationConfig& config, Saved done) = 0;
    // The models an Ollama on this computer offers; empty when none answers.
    virtual void listOllamaModels(Models done) = 0;
};

// The English text the test translates.
inline const QString kServiceTestText = QStringLiteral("Good morning. How are you?");

} // namespace sivra::ui
