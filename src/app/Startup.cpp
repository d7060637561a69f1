#include "app/Startup.h"

#include "app/Supplier.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
bool exists(const char* name) {
    std::error_code ec;
    return fs::exists(name, ec);
}
}  // namespace

EditionGuard checkEditionFile(int editionCode) {
    if (exists("Kavor.kav") && !exists("version.cfg"))
        return {std::string("無法升級這版本, 請聯絡 ") + supplierWebAddress + " 查詢"};

    std::ifstream in("version.cfg");
    if (in.is_open()) {
        long long stored = 0;
        // A file without a readable number passes; so does an earlier edition.
        if (in >> stored && stored > editionCode)
            return {"系統已使用過版本 " + std::to_string(stored) + ", 無法改為舊版本 " + std::to_string(editionCode)};
        return {};
    }
    std::ofstream out("version.cfg", std::ios::binary);
    if (out.is_open()) out << editionCode << '\n';
    return {};
}

const char* oldDataFileName(int editionCode) { return editionCode == 1 ? "KavBookstore.kav" : "KavLendSale.kav"; }

void adoptOldDataFile(int editionCode) {
    const char* old = oldDataFileName(editionCode);
    if (!exists(old) || exists("Kavor.kav")) return;
    std::error_code ec;
    fs::rename(old, "Kavor.kav", ec);
}

std::string currentStartFolder() {
    std::error_code ec;
    std::string folder = fs::current_path(ec).string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string automaticBackupName(const std::string& startFolder, int slot) {
    std::string name = startFolder;
    if (name.empty() || name.back() != '/') name += '/';
    return name + "Kavor" + std::to_string(slot) + ".kbf";
}

int takeBackupSlot(Config& config) {
    int slot = config.lastBackup;
    if (config.totalBackup != 0) config.lastBackup = static_cast<int1>((slot + 1) % config.totalBackup);
    return slot;
}
