#pragma once
// 系統控制: the shop owner's settings screen (every tab of SettingsScreen).
//
// The main menu opens it on F8 behind the password gate:
//   TSystemForm form(menu); form.loadSettings(); form.startFolder = startFolder; form.ShowModal();
// and writes its automatic backups with a hidden one:
//   TSystemForm form(menu); form.startFolder = startFolder; form.backupTo(path);
#include "settings/SettingsScreen.h"

#include <string>

class TSystemForm : public SettingsScreen {
    Q_OBJECT

public:
    explicit TSystemForm(QWidget* owner = nullptr);

    // Writes a one-volume archive of startFolder + "/Kavor.kav" to the path,
    // replacing an archive there once the new one is complete. Touches no
    // database state: the caller decides whether the database is open. On
    // failure the archive component's English error (plain message box)
    // and then "備份失敗." are shown; the result is false.
    bool backupTo(const std::string& archivePath);
};
