// The references for start-up figures: a Qt Widgets window of the popup's
// size and nothing else, and (labelled_window) the same window with the
// popup's first-screen hint in one label, which is what drawing any Chinese
// text costs before the first map. Built with the same compiler and flags.
// networked_window is the labelled window that also listens on a local
// socket through Qt Network, as SIVRA's single-instance guard does: what
// linking and touching Qt Network (and the libraries it links) costs.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#ifdef SIVRA_NETWORKED_WINDOW
#include <QDir>
#include <QLocalServer>
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(440, 340);
#ifdef SIVRA_LABELLED_WINDOW
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("选中任意文字，按 ⌃⇧D 划词注音"), &window));
#endif
#ifdef SIVRA_NETWORKED_WINDOW
    QLocalServer server;
    server.listen(QDir::tempPath() + QStringLiteral("/networked-window-") +
                  QString::number(QCoreApplication::applicationPid()));
#endif
    window.show();
    return QApplication::exec();
}
