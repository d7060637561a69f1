#pragma once
// Qt's own texts (the file, font, printer and standard message dialogs) in
// Traditional Chinese, like every other word of the program.
#include <QString>

class QFileDialog;

// Loads Qt's zh_TW translations from `folder` (empty: Qt's translations
// folder) into the application. False when they are not installed; Qt's
// dialogs then keep their English texts.
bool installQtTranslations(const QString& folder = {});

// Makes Traditional Chinese (Taiwan) the program's locale whatever the
// system's is, so that Qt's calendars and date pickers name months and
// weekdays in Chinese. Call it before the first widget is made: a widget
// keeps the locale it was made with. The texts the program formats itself
// (dates, amounts) do not follow any locale.
void useChineseLocale();

// Qt's file dialog writes the files' dates in the system's locale (C's
// month-first English form here); this dialog writes them as the program
// writes its own, "2026/12/14 15:04".
void showProgramDates(QFileDialog& dialog);
