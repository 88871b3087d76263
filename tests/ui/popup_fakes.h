#pragma once

// Fakes for driving the popup in tests: imports and hotkey changes the test
// answers, a speaker that records, a translation service answered by hand,
// and a clock for the popup's timers.

#include "sivra/engine/lookup.h"
#include "sivra/services/speech.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/popup_context.h"
#include "sivra/ui/poster.h"
#include "sivra/ui/translation_setup.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace sivra::testing {

// Imports wait until the test answers them.
class FakeImporter : public ui::Importer {
public:
    enum class Kind { Text, Image, Region };
    struct Call {
        Kind kind;
        QString path;
        Done done;
        QImage region = {};
    };

    void readTextFile(const QString& path, Done done) override {
        calls.push_back({Kind::Text, path, std::move(done)});
    }
    void recogniseImage(const QString& path, Done done) override {
        calls.push_back({Kind::Image, path, std::move(done)});
    }
    void recogniseRegion(const QImage& region, Done done) override {
        calls.push_back({Kind::Region, {}, std::move(done), region});
    }
    void answerLast(const services::TextOutcome& outcome) { calls.back().done(outcome); }

    std::vector<Call> calls;
};

// Hotkey changes wait until the test answers them.
class FakeHotkeys : public ui::HotkeySetter {
public:
    struct Request {
        QString accelerator;
        Done done;
        bool region = false;
    };

    void setHotkey(const QString& accelerator, Done done) override {
        requests.push_back({accelerator, std::move(done)});
    }
    void setRegionHotkey(const QString& accelerator, Done done) override {
        requests.push_back({accelerator, std::move(done), true});
    }
    void answerLast(const std::optional<QString>& error) { requests.back().done(error); }

    std::vector<Request> requests;
};

// Records what it is asked to say; `outcome` answers as the helper would.
class FakeSpeaker : public services::Speaker {
public:
    void speak(const QString& text, const services::SpeechOptions& options) override {
        spoken << text;
        lastOptions = options;
    }
    void setOutcomeHandler(Outcome handler) override { outcome = std::move(handler); }
    void prepare() override { ++prepared; }
    QStringList spoken;
    int prepared = 0;
    services::SpeechOptions lastOptions;
    Outcome outcome;
};

// Requests wait until the test answers them, oldest first.
class FakeTranslation {
public:
    engine::TranslateFunction function() {
        return [this](const std::string& text, const std::string& target,
                      engine::TranslationCallback done) {
            pending.push_back({text, target, std::move(done)});
        };
    }
    void answer(engine::Translation translation) {
        auto request = std::move(pending.front());
        pending.pop_front();
        request.done(std::move(translation));
    }
    struct Request {
        std::string text;
        std::string target;
        engine::TranslationCallback done;
    };
    std::deque<Request> pending;
};

// The services page's reach: tests wait, saves succeed into the keyring.
class FakeTranslationSetup final : public ui::TranslationSetup {
public:
    services::TranslationConfig current() const override { return m_current; }
    bool chosenByEnvironment() const override { return false; }
    void test(const services::TranslationConfig& config, Tested done) override {
        tested.push_back(config);
        pendingTest = std::move(done);
    }
    void save(const services::TranslationConfig& config, Saved done) override {
        saved.push_back(config);
        done({true, ui::KeyKept::Keyring});
    }
    void listOllamaModels(Models done) override { done(ollamaModels); }
    void probeKeyring(services::TranslateProvider, KeyringAnswer done) override { done(keyring); }

    services::TranslationConfig m_current{};
    std::vector<services::TranslationConfig> tested, saved;
    Tested pendingTest;
    QStringList ollamaModels;
    ui::KeyringState keyring = ui::KeyringState::Available;
};

// The page's timers, run when the test moves the clock.
class FakeClock {
public:
    std::function<void(int, std::function<void()>)> scheduler() {
        return [this](int ms, std::function<void()> task) {
            tasks.emplace(now + ms, std::move(task));
        };
    }
    void advance(int ms) {
        now += ms;
        while (!tasks.empty() && tasks.begin()->first <= now) {
            auto task = std::move(tasks.begin()->second);
            tasks.erase(tasks.begin());
            task();
        }
    }
    qint64 now = 0;
    std::multimap<qint64, std::function<void()>> tasks;
};

// A file-open dialog the test answers by hand.
class FakeDialog : public ui::FileDialog {
public:
    void open(const QString& filterName, const QStringList& extensions, Done done) override {
        opened.push_back({filterName, extensions});
        pending = std::move(done);
    }
    void save(const QString& filterName, const QString& extension, const QString& suggestedName,
              Done done) override {
        opened.push_back({filterName, {extension, suggestedName}});
        pending = std::move(done);
    }
    void answer(const QStringList& paths) { std::exchange(pending, {})(paths); }
    std::vector<std::pair<QString, QStringList>> opened;
    Done pending;
};

// Where posters go, with each step's failure under the test's control.
class FakePosterOutput : public ui::PosterOutput {
public:
    QString save(const QString& fileName, const QByteArray& png) override {
        saved = fileName;
        bytes = png;
        return saveFails ? QString() : QStringLiteral("/downloads/") + fileName;
    }
    bool reveal(const QString& path) override {
        revealed = path;
        return !revealFails;
    }
    bool revealFails = false;
    bool copyImage(const QByteArray&) override {
        ++copies;
        return !copyFails;
    }
    bool saveFails = false;
    bool copyFails = false;
    QString saved;
    QString revealed;
    QByteArray bytes;
    int copies = 0;
};

} // namespace sivra::testing
