#pragma once
// The automatic backup of start-up, F9 and exit: the settings screen's own
// backup, run through a settings screen that is never shown.
#include <functional>
#include <string>

class QWidget;

// Archives startFolder/Kavor.kav into `archive`. `beforeWrite` runs once the
// settings screen exists, just before the archive is written (the menu and
// exit backups close the database there). False when the archive could not
// be written; the settings screen has then said so ("備份失敗.").
bool writeAutomaticBackup(QWidget* owner, const std::string& startFolder, const std::string& archive,
                          const std::function<void()>& beforeWrite = {});
