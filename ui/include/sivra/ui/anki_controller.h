#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/anki.h"
#include "sivra/services/favorites.h"
#include "sivra/services/history.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sivra::ui {

class FileDialog;

// The popup's Anki: whether AnkiConnect answers, a card sent through it,
// and the favorites or the history written as a file for Anki's import,
// the notes made and the file written off the window's thread. What
// happens is said as a passing message.
class AnkiController {
public:
    struct Reach {
        services::AnkiConnect* anki = nullptr; // none: nothing is sent
        services::AudioMaker audio{};
        std::function<FileDialog&()> dialog;
        services::History* history = nullptr;
        std::function<QList<services::Favorite>()> favorites;
        std::function<void(const QString& text, int milliseconds)> message;
        std::function<void()> changed; // whether Anki answers, newly known
    };

    explicit AnkiController(Reach reach) : m_reach(std::move(reach)) {}

    // Whether AnkiConnect answered the last time it was asked; none until
    // it has.
    std::optional<bool> reachable() const { return m_reachable; }
    void noteAnswer(std::optional<bool> reachable) { m_reachable = reachable; }
    void probe();
    void send(const engine::LookupResult& result);
    // Asks where, then writes the favorites or the history there.
    void exportToFile(bool history);

private:
    void exportFavoritesTo(const QString& path);
    void exportHistoryTo(const QString& path);
    void writeFile(const QString& path, const QList<services::AnkiNote>& notes);

    Reach m_reach;
    std::optional<bool> m_reachable;
    // Answers that come after the popup went are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sivra::ui
