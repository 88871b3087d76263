#pragma once

#include "sivra/engine/lookup.h"

#include <QWidget>

#include <functional>
#include <optional>

class QStackedWidget;

class QLabel;

namespace sivra::ui {

class ResultView;

// The "lookup" view: the busy hint while a lookup runs, the empty state's
// hint before the first result, else the result. It shows what the popup
// hands it and reports clicks on words.
class LookupView : public QWidget {
public:
    explicit LookupView(QWidget* parent = nullptr);

    // `busyText` says what the busy page waits for (注音中… when empty).
    void render(bool busy, const std::optional<engine::LookupResult>& result,
                const QString& busyText = {});
    // A new result replaces the drawn words; render() only picks the state.
    void setResult(const engine::LookupResult& result, bool translationPending = false);

    void setSpeakHandler(std::function<void(const QString& clean)> handler);
    // The key cap of the empty state names the hotkey in force.
    void setHotkey(const QString& accelerator);
    ResultView* resultView() const { return m_resultView; }
    // The empty state's link to the translation services page, shown while
    // no service is set up.
    void setSetUpLinkShown(bool shown);
    void setSetUpHandler(std::function<void()> handler);

private:
    QStackedWidget* m_states = nullptr;
    ResultView* m_resultView = nullptr;
    QLabel* m_busyText = nullptr;
    QLabel* m_keyCap = nullptr;
    QLabel* m_setUpLink = nullptr;
    std::function<void()> m_setUp;
};

} // namespace sivra::ui
