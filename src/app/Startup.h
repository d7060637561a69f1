#pragma once
// The rules of start-up that need no window: the edition guard of
// "version.cfg", the adoption of an edition's old data file, the start folder
// and the rotation of the automatic backup archives.
#include "data/Records.h"

#include <string>

// The answer of the edition guard: empty when start-up may go on, else the
// message that stops it.
struct EditionGuard {
    std::string refusal;
    bool passes() const { return refusal.empty(); }
};

// In the current folder: refuses a data file without "version.cfg" (it was
// written by a version that cannot be upgraded) and a "version.cfg" of a later
// edition; creates "version.cfg" with this edition's code when there is none.
// An existing file is never rewritten.
EditionGuard checkEditionFile(int editionCode);

// The data file an edition used before "Kavor.kav".
const char* oldDataFileName(int editionCode);
// Gives the edition's old data file the name "Kavor.kav" when only the old
// one exists. A failed rename is no error: the open then makes a new file.
void adoptOldDataFile(int editionCode);

// The current folder (absolute, no trailing "/" except at the root).
std::string currentStartFolder();

// The automatic backup archive of a slot: startFolder/Kavor<slot>.kbf.
std::string automaticBackupName(const std::string& startFolder, int slot);

// Removes what backups and restores killed midway left in the start folder:
// the temporaries of the automatic archives and of the data file, and the
// restore folders, each once nothing has written it for a while. Only
// names of exactly those forms are touched.
void removeKilledRunLeftovers(const std::string& startFolder);

// Takes the slot of the next automatic backup: returns Config.lastBackup and
// moves it on to the next slot of the rotation (it stays when totalBackup is 0).
int takeBackupSlot(Config& config);
