#include "settings/ShopBackup.h"

#include "data/Database.h"
#include "settings/BackupIo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view restoreFolderPrefix = ".kavor-restore-";
}  // namespace

std::string shopDataFile(const std::string& startFolder) {
    std::string path = startFolder;
    if (path.empty()) path = ".";
    if (path.back() != '/') path += '/';
    return path + "Kavor.kav";
}

bool reopenShopDatabase(const std::string& startFolder) {
    if (database.open("Kavor", shopDataFile(startFolder).c_str(), dbDatabase::INFINITE, 0) && getNumberOfUsers() <= 1)
        return true;
    database.close();
    return false;
}

std::int32_t volumeSizeFor(std::int64_t freeBytes) {
    constexpr std::int64_t oneVolume = 2147483647;
    if (freeBytes < 0 || freeBytes > oneVolume) return static_cast<std::int32_t>(oneVolume);
    return static_cast<std::int32_t>(freeBytes - 1024);
}

bool isSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

bool isShopDataFile(const std::string& path) { return database.checkFile(path); }

bool restoreShopDataFile(TBackupFile& backupFile, const std::string& archive, const std::string& startFolder) {
    std::string target = shopDataFile(startFolder);
    // A private folder beside the data file, so the final rename stays on one file system.
    std::string tmpl = fs::path(target).parent_path().string() + "/" + std::string(restoreFolderPrefix) + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) return false;
    fs::path work = tmpl;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{work};

    bool ok = false;
    try {
        ok = backupFile.Restore(archive, work.string());
    } catch (const std::exception&) {
        // A damaged archive (EBackupError) or anything else: the live file stays.
        ok = false;
    }
    fs::path restored = work / "Kavor.kav";
    std::error_code ec;
    if (!ok || !fs::is_regular_file(restored, ec) || !isShopDataFile(restored.string())) return false;

    // A journal left beside the old file would be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(target + suffix, ec);
    if (std::rename(restored.c_str(), target.c_str()) != 0) return false;
    // Until the folder is synced, a power cut can bring the old file back.
    syncFolder(target);
    return true;
}

bool isRestoreFolderName(const std::string& name) {
    // mkdtemp's suffix: six of A-Z, a-z and 0-9.
    if (name.size() != restoreFolderPrefix.size() + 6 || !name.starts_with(restoreFolderPrefix)) return false;
    for (std::size_t i = restoreFolderPrefix.size(); i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}
