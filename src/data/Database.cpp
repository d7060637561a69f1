#include "data/Database.h"

#include "data/Records.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <sys/vfs.h>

namespace {
// File systems of other machines: the data file must not live there.
bool isNetworkFolder(const std::string& path) {
    struct statfs fs {};
    if (statfs(path.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0x517B:      // SMB
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
    case 0x5346414F:  // AFS
        return true;
    default:
        return false;
    }
}
}  // namespace

kavorDatabase database;

const std::vector<long long>& writtenSchemas() {
    static const std::vector<long long> fingerprints = {
        -696048909086999291LL,
    };
    return fingerprints;
}

kavorDatabase::kavorDatabase() : dbDatabase(dbAllAccess, 1048576, 4194304, 65536, 1) {
    registerKavorTables(*this);
    setKnownSchemas(writtenSchemas());
}

bool kavorDatabase::open(const char* dbNameArg, const char* file, unsigned waitLockTimeout, int commitDelay) {
    if (folder.empty()) {
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        if (ec) return false;
        if (isNetworkFolder(cwd)) {
            std::cerr << "The data folder " << cwd << " is on a network drive\n";
            return false;
        }
        folder = cwd;
    }
    name = dbNameArg ? dbNameArg : "";
    return dbDatabase::open(dbNameArg, file, waitLockTimeout, commitDelay);
}

int getNumberOfUsers() { return database.getNumberOfUsers(); }
