#include "app/Startup.h"

#include "app/Supplier.h"
#include "settings/BackupIo.h"
#include "settings/ShopBackup.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {
bool exists(const char* name) {
    std::error_code ec;
    return fs::exists(name, ec);
}

// "Kavor" + a slot as automaticBackupName writes it + ".kbf".
bool isAutomaticBackupName(const std::string& name) {
    const std::string_view head = "Kavor", tail = ".kbf";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
    const std::string slot = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (slot.size() > 1 && slot.front() == '0') return false;
    return slot.find_first_not_of("0123456789") == std::string::npos;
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

void removeKilledRunLeftovers(const std::string& startFolder) {
    std::error_code ec;
    fs::directory_iterator it(startFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code entryEc;
        if (it->is_symlink(entryEc)) continue;
        const std::string target = tempTarget(name);
        const bool temporary = (target == "Kavor.kav" || isAutomaticBackupName(target)) && it->is_regular_file(entryEc);
        const bool restoreFolder = isRestoreFolderName(name) && it->is_directory(entryEc);
        if ((temporary || restoreFolder) && isLeftover(it->path())) fs::remove_all(it->path(), entryEc);
    }
}

int takeBackupSlot(Config& config) {
    int slot = config.lastBackup;
    if (config.totalBackup != 0) config.lastBackup = static_cast<int1>((slot + 1) % config.totalBackup);
    return slot;
}
