#pragma once

// Fakes for driving the popup page in tests: a host whose command answers and
// events the test controls, a speaker that records, a translation service
// answered by hand, and a clock for the page's timers.

#include "sivra/engine/lookup.h"
#include "sivra/ui/file_dialog.h"
#include "sivra/ui/host.h"
#include "sivra/ui/poster.h"
#include "sivra/ui/speaker.h"

#include <QJsonObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace sivra::testing {

class FakeHost : public ui::Host {
public:
    struct Call {
        QString command;
        QJsonObject arguments;
        Reply reply;
    };

    void invoke(const QString& command, const QJsonObject& arguments, Reply reply) override {
        calls.push_back({command, arguments, std::move(reply)});
    }
    void listen(const QString& event, EventHandler handler) override {
        listeners.emplace_back(event, std::move(handler));
    }
    void emitEvent(const QString& event, const QJsonValue& payload) {
        for (auto& [name, handler] : listeners) {
            if (name == event)
                handler(payload);
        }
    }
    void answerLast(const ui::CommandResult& result) { calls.back().reply(result); }

    std::vector<Call> calls;
    std::vector<std::pair<QString, EventHandler>> listeners;
};

class FakeSpeaker : public ui::Speaker {
public:
    void speak(const QString& text) override { spoken << text; }
    QStringList spoken;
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
    void reveal(const QString& path) override { revealed = path; }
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
