#pragma once
// The one database of the program and the folder it was first opened from.
#include "platform/db/Database.h"

#include <string>
#include <vector>

class kavorDatabase : public dbDatabase {
public:
    kavorDatabase();

    // Opens "Kavor" from the file (none: "Kavor.kav" in the current folder).
    // The first call takes the current folder as `folder`; a network folder
    // is refused (false, nothing opened).
    bool open(const char* name, const char* file = nullptr, unsigned waitLockTimeout = INFINITE,
              int commitDelay = 0);

    // The current folder at the first open, kept for the whole run; base of
    // the help pages and the cash-drawer programs. Empty before.
    std::string folder;
    // The name given to the most recent open.
    std::string name;
};

extern kavorDatabase database;

// Every schema fingerprint the program has written into its data file, oldest
// first; the last is the records' own. A change to the records' fields
// appends the new one here: backups made by earlier builds still restore.
const std::vector<long long>& writtenSchemas();

// Processes that have the data file open (1: only this one).
int getNumberOfUsers();
