#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

namespace sivra::ui {

// After a row is deleted the next row's 删除 moves under the pointer: the
// second click of a double click would delete it too. A click that soon
// after a delete is not taken.
class DeleteGuard {
public:
    // Whether this click deletes; it then starts the guard.
    bool takesClick() {
        if (m_since.isValid() &&
            m_since.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval())
            return false;
        m_since.start();
        return true;
    }

private:
    QElapsedTimer m_since;
};

} // namespace sivra::ui
