#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_config.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sivra::ui {

// Where a saved key went.
enum class KeyKept {
    NotNeeded,     // the service takes none, or none was typed
    Keyring,       // the desktop's keyring holds it
    ThisRun,       // no keyring runs here: the key lives until SIVRA quits
    KeyringSilent, // the keyring did not take it (no answer, refused): this run only
};

// What the desktop's keyring says now.
enum class KeyringState {
    Available,   // it answers: keys saved go there
    Unavailable, // no keyring runs in this session: keys last for this run only
    NotAnswering // it is there but does not answer: a key saved earlier cannot be read now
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
    using Tested = std::function<void(engine::Translation translation)>;
    using Saved = std::function<void(const SaveOutcome& outcome)>;
    using Models = std::function<void(const QStringList& models)>;
    using KeyringAnswer = std::function<void(KeyringState state)>;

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
    // Asks the keyring for `provider`'s key, to tell the user where keys go.
    virtual void probeKeyring(services::TranslateProvider provider, KeyringAnswer done) = 0;
};

// The English text the test translates.
inline const QString kServiceTestText = QStringLiteral("Good morning. How are you?");

} // namespace sivra::ui
