// The references of bench_startup: a bare Qt application with one window of
// the menu's size; with the argument "text", the window shows one line of
// Chinese text, which is what starts fontconfig and loads a CJK font.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        auto* label = new QLabel(QString::fromUtf8("示範租借店"), &window);
        label->setGeometry(8, 20, 769, 68);
    }
    window.show();
    return app.exec();
}
