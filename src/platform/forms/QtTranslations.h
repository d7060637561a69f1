#pragma once
// Qt's own texts (the file, font, printer and standard message dialogs) in
// Traditional Chinese, like every other word of the program.
#include <QString>

// Loads Qt's zh_TW translations from `folder` (empty: Qt's translations
// folder) into the application. False when they are not installed; Qt's
// dialogs then keep their English texts.
bool installQtTranslations(const QString& folder = {});
