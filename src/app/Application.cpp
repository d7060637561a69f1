#include "app/Application.h"

#include "app/KavBookstoreForm.h"
#include "platform/forms/QtTranslations.h"

#include <QApplication>

int runApplication(int argc, char** argv) {
    // Before any widget: each keeps the locale it was made with.
    useChineseLocale();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    installQtTranslations();

    TKavBookstoreForm menu;
    if (int code = menu.startUp()) return code;
    QObject::connect(&menu, &TKavBookstoreForm::closed, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    menu.show();
    app.exec();
    return 0;
}
