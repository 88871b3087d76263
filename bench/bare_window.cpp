// The reference for start-up figures: a Qt Widgets window of the popup's
// size and nothing else, built with the same compiler and flags.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(440, 340);
    window.show();
    return QApplication::exec();
}
