#include "settings/BackupWriter.h"

#include <sys/stat.h>

void setUpShopBackupFile(TBackupFile& backupFile) {
    backupFile.BackupTitle = "Backup Kavor";
    backupFile.CompressionLevel = TCompressionLevel::clFastest;
    backupFile.MaxSize = 0;
}

bool writeBackup(TBackupFile& backupFile, const std::string& startFolder, const std::string& archivePath) {
    std::string dataFile = startFolder;
    if (dataFile.empty() || dataFile.back() != '/') dataFile += '/';
    dataFile += "Kavor.kav";
    // Without the data file the archive would be empty and replace a good one.
    struct stat st {};
    if (::stat(dataFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        backupFile.MessageError(TBackupFile::errReadFile);
        return false;
    }
    backupFile.MaxSize = 2147483647;
    // The archive replaces any earlier one of that name only once complete.
    return backupFile.Backup({dataFile}, archivePath);
}

bool writeBackup(const std::string& startFolder, const std::string& archivePath,
                 TBackupFile::TBackupErrorEvent onError) {
    TBackupFile backupFile;
    setUpShopBackupFile(backupFile);
    backupFile.OnError = std::move(onError);
    return writeBackup(backupFile, startFolder, archivePath);
}
