#pragma once

#include <QWidget>

namespace sivra::app {

// The window "main": borderless, see-through, above other windows, 440 × 340
// logical pixels, centred when created. The popup draws everything in it. A
// request to close it only hides it.
class MainWindow : public QWidget {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 340;

    explicit MainWindow(QWidget* parent = nullptr);

    void setPopup(QWidget* popup);
    void centre();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Shows the window "main" and gives it focus; safe to call from any thread.
void showMainWindow(MainWindow* window);

} // namespace sivra::app
