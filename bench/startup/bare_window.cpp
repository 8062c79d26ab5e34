// The peer of the start-up benchmark: the least a Qt 6 Widgets program does
// to show a window of the main window's size. With --label it also shows one
// line of Japanese text, so that it loads a font as every real window does
// (an informative second peer; the goal is judged on the bare window).
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(340, 150);
    if (QCoreApplication::arguments().contains(QStringLiteral("--label"))) {
        auto* label = new QLabel(QStringLiteral("ゆらね 再生(S)"), &window);
        label->setFont(QFont(QStringLiteral("IPAGothic"), 9));
        label->move(10, 10);
    }
    window.show();
    return QApplication::exec();
}
