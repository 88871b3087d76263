// A window holding a selected line of text, focused: what the user sees in
// another program when they press the hotkey in copy mode.
//   copy_source TEXT

#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("copy-source"));
    edit.setText(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("copied words"));
    edit.resize(300, 40);
    edit.move(20, 100);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    edit.selectAll();
    return QApplication::exec();
}
