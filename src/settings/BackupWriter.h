#pragma once
// The automatic backup that start-up, F9 and exit write: the data file of
// the start folder archived into one volume at a given path.
#include "settings/BackupFile.h"

#include <string>

// Title and settings the settings screens give their archive component.
void setUpShopBackupFile(TBackupFile& backupFile);

// Archives startFolder + "/Kavor.kav" into archivePath with backupFile
// (volume limit 2147483647, so one volume). True when the archive was
// written completely; otherwise false, the component's error (if any) has
// gone to its OnError, and an earlier archive at archivePath is left as it was.
bool writeBackup(TBackupFile& backupFile, const std::string& startFolder, const std::string& archivePath);

// The same with a component of its own set up as on the settings screens.
bool writeBackup(const std::string& startFolder, const std::string& archivePath,
                 TBackupFile::TBackupErrorEvent onError = {});
