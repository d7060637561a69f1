#include "app/Application.h"

#include "app/Edition.h"
#include "app/KavBookstoreForm.h"
#include "platform/forms/Colors.h"
#include "platform/forms/QtTranslations.h"

#include <QApplication>

void nameApplication() {
    // Boxes and windows without a caption of their own are titled with it.
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(editionTitle()));
}

int runApplication(int argc, char** argv) {
    // Before any widget: each keeps the locale it was made with.
    useChineseLocale();
    QApplication app(argc, argv);
    useShopPalette();
    app.setQuitOnLastWindowClosed(false);
    installQtTranslations();
    nameApplication();

    TKavBookstoreForm menu;
    if (int code = menu.startUp()) return code;
    QObject::connect(&menu, &TKavBookstoreForm::closed, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    menu.show();
    app.exec();
    return 0;
}
