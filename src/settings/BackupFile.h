#pragma once
// TBackupFile packs files into a backup archive (BackupArchive.h), split over
// volume files when MaxSize is set, and unpacks an archive into a folder.
// No widgets: the caller answers the events and shows the errors.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Scoped: the colour constants of the forms use the names clNone and clDefault.
enum class TCompressionLevel : std::uint8_t { clFastest, clNone, clDefault, clMax };

// A damaged or unreadable archive met where no error code applies.
class EBackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBackupFile {
public:
    // Sender, file name, percentage 0..100, continue (written back).
    using TProgressEvent = std::function<void(TBackupFile&, const std::string&, int, bool&)>;
    // Sender, the number of the volume wanted, continue (written back).
    using TNeedDiskEvent = std::function<void(TBackupFile&, std::uint16_t, bool&)>;
    // Sender, error code, its text.
    using TBackupErrorEvent = std::function<void(TBackupFile&, int, const std::string&)>;

    enum ErrorCode {
        errNone = 0,
        errReadFile = 1,
        errOverwrite = 2,
        errReadArchive = 3,
        errWriteArchive = 4,
        errArchiveType = 5,
        errCompression = 6,
        errFileIds = 7,
    };

    std::string GetVersion() const { return "5.10"; }

    std::string BackupTitle;
    TCompressionLevel CompressionLevel = TCompressionLevel::clFastest;
    // Volume size limit in bytes; 0 = one volume of any size.
    std::int32_t MaxSize = 0;
    TProgressEvent OnProgress;
    // Unbound: a backup goes on into the next volume file; a restore goes on
    // when the next volume file exists and stops otherwise.
    TNeedDiskEvent OnNeedDisk;
    // Unbound: errors are only kept (ErrorCode(), ErrorText()).
    TBackupErrorEvent OnError;
    // Compression threads of a backup; 0 = one per processor the process may
    // run on. The archive's bytes do not depend on it.
    int Threads = 0;

    // Archives the listed files (full paths) into archivePath and its further
    // volumes. True only when the whole archive, through its end marker, has
    // been written. Every volume is written under a temporary name and takes
    // its own name only then, so a failed or stopped run leaves what was there.
    bool Backup(const std::vector<std::string>& fileList, const std::string& archivePath);

    // Writes every stored file back into folder under its file name. True
    // when no error was set and the run was not stopped. An unreadable header,
    // a damaged entry outside a file being written or a read past the end
    // throws EBackupError. Each file is written under a temporary name and
    // replaces the existing one only once complete.
    bool Restore(const std::string& archive, const std::string& folder);

    // The archive's title; loads FTotalSize and FFileCount from its header.
    std::string GetArchiveTitle(const std::string& archive);

    // Percentage saved by the last backup.
    int CompressionRate() const;
    bool Busy() const { return FBusy; }
    void Stop() { FContinue = false; }
    // Reports an error code through OnError.
    void MessageError(int code);

    int ErrorCode() const { return FErrorCode; }
    static std::string ErrorText(int code);

    std::int32_t FileCount() const { return FFileCount; }
    std::int32_t FilesDone() const { return FFilesDone; }
    std::int32_t TotalSize() const { return FTotalSize; }

private:
    friend class BackupRun;
    friend class RestoreRun;

    std::int32_t FFileCount = 0;
    std::int32_t FFilesDone = 0;
    std::int32_t FTotalSize = 0;
    std::int64_t FTotalBytes = 0;  // base of the percentage; FTotalSize keeps only 32 bits
    std::int64_t FBytesDone = 0;
    std::int64_t FBytesWritten = 0;
    std::string FCurrentFile;
    bool FBusy = false;
    bool FContinue = false;
    int FErrorCode = 0;

    void progress(const std::string& fileName);
    void progressAt(const std::string& fileName, int percent);
    void pumpMessages();
};
