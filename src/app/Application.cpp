#include "app/Application.h"

#include "app/Edition.h"

#include <QApplication>
#include <QMainWindow>

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(editionTitle()));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
