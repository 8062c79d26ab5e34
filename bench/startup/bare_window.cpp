// The peer of the start-up benchmark: the least a Qt 6 Widgets program does
// to show a window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(340, 150);
    window.show();
    return QApplication::exec();
}
