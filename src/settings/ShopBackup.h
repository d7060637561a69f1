#pragma once
// The rules of the settings screens' backup and restore, without widgets.
#include "settings/BackupFile.h"

#include <cstdint>
#include <string>

// The data file of a start folder: startFolder + "/Kavor.kav".
std::string shopDataFile(const std::string& startFolder);

// The volume size for a target with this many free bytes: one volume of
// 2147483647 when there is more room than that (or the room is unknown,
// -1), else the free bytes less 1024.
std::int32_t volumeSizeFor(std::int64_t freeBytes);

// Opens the database again on startFolder's data file after the backup
// closed it. False, with the database closed, when it does not open or when
// another copy of the program took the file meanwhile (its accesses would all fail).
bool reopenShopDatabase(const std::string& startFolder);

// Both paths name the same existing file (through links, "..", case as stored).
bool isSameFile(const std::string& a, const std::string& b);

// The file is a data file this program opens as it is (an older one it
// converts included): the check of the database's own open, made read-only.
bool isShopDataFile(const std::string& path);

// Restores the data file of startFolder from an archive. Every entry is
// unpacked into a private folder first; only the entry named "Kavor.kav"
// (its last path part, split on "/" and "\") is used, and only once the whole
// archive has been read through its end and the file proved a data file of
// ours does it replace startFolder's "Kavor.kav" (stale journals removed).
// On any failure - a damaged or truncated archive, a stopped run, a file of
// another program - the live file is left as it was and the result is false.
// The database must be closed.
bool restoreShopDataFile(TBackupFile& backupFile, const std::string& archive, const std::string& startFolder);

// The name is one of the private folders restoreShopDataFile works in
// (".kavor-restore-" and six letters and digits).
bool isRestoreFolderName(const std::string& name);
