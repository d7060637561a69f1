// The reader side of TBackupFile: Restore and GetArchiveTitle.
#include "settings/BackupArchive.h"
#include "settings/BackupFile.h"
#include "settings/BackupIo.h"

#include "platform/text/Cp950.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace BackupArchive;

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string readText(VolumeReader& in) {
    std::int32_t length = in.readInt32();
    if (length < 0 || length > maxNameLength) throw EBackupError("Invalid archive type");
    std::string text(std::size_t(length), '\0');
    in.read(text.data(), text.size());
    return text;
}

}  // namespace

// One run of TBackupFile::Restore.
class RestoreRun {
public:
    RestoreRun(TBackupFile& owner, const std::string& archive, const std::string& folder)
        : c(owner), currentPath(archive), folder(folder) {}

    void run() {
        if (!in.open(currentPath)) throw EBackupError("Cannot read archive");
        c.FBusy = true;
        try {
            readText(in);  // the title
            c.FTotalSize = in.readInt32();
            c.FFileCount = in.readInt32();
        } catch (const EBackupError&) {
            throw EBackupError("Cannot read archive");
        }
        c.FTotalBytes = std::uint32_t(c.FTotalSize);
        c.FBytesDone = 0;

        bool afterPiece = false;
        while (c.FContinue) {
            std::int32_t length = in.readInt32();
            if (length == 0) break;
            if (length < 0 || length > maxNameLength) throw EBackupError("Invalid archive type");
            std::string name(std::size_t(length), '\0');
            in.read(name.data(), name.size());

            if (name.compare(0, nextDiskName.size(), nextDiskName) == 0) {
                // A volume ends only inside a file, and the next one is the one after it.
                if (!afterPiece || name != std::string(nextDiskName) + volumeDigits(volume + 1))
                    throw EBackupError("Invalid archive type");
                if (!nextVolume()) break;
                if (pending) writeBack(*pending);
                else decompress(nullptr);
                continue;
            }

            if (pending) commitPending();
            if (!c.FContinue) break;
            auto date = std::uint32_t(in.readInt32());
            afterPiece = true;
            storeEntry(name, date);
        }
        if (c.FContinue && c.FErrorCode == 0 && pending) commitPending();
    }

private:
    bool fail(int code) {
        if (c.FErrorCode == 0) c.FErrorCode = code;
        c.FContinue = false;
        return false;
    }

    void storeEntry(const std::string& name, std::uint32_t date) {
        bool writing = name != fileListName;
        std::string part = storedFilePart(fromCp950(name));
        if (writing) {
            // Only a plain file name goes under the target folder.
            if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) {
                fail(TBackupFile::errReadFile);
                return;
            }
            std::error_code ec;
            if (!folder.empty()) std::filesystem::create_directories(folder, ec);
            if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) writing = false;
        }
        if (!writing) {
            decompress(nullptr);
            return;
        }
        std::string target = folder + part;
        c.FCurrentFile = target;
        pending = std::make_unique<RestoredFile>();
        pendingDate = date;
        if (!pending->create(target)) {
            fail(TBackupFile::errReadFile);
            return;
        }
        if (writeBack(*pending)) c.FFilesDone += 1;
    }

    bool writeBack(RestoredFile& out) {
        try {
            decompress(&out);
            return true;
        } catch (const EBackupError&) {
            return fail(TBackupFile::errReadFile);
        }
    }

    void commitPending() {
        if (!pending->commit(fromDosDateTime(pendingDate))) fail(TBackupFile::errReadFile);
        pending.reset();
    }

    bool nextVolume() {
        in.close();
        unsigned number = (volume + 1) % 1000;
        std::string path = volumePath(currentPath, number);
        for (;;) {
            bool go = true;
            if (c.OnNeedDisk) c.OnNeedDisk(c, std::uint16_t(number), go);
            else go = isRegularFile(path);
            if (!go) {
                c.FContinue = false;
                return false;
            }
            if (isRegularFile(path)) break;
        }
        if (!in.open(path)) throw EBackupError("Cannot read archive");
        ++volume;
        currentPath = path;
        return true;
    }

    // Reads one piece: writes its bytes into out, or passes over it when out is null.
    void decompress(RestoredFile* out) {
        char marker[4];
        in.read(marker, 4);
        if (std::string(marker, strnlen(marker, 4)) != "RZ2") throw EBackupError("Invalid archive type");
        std::int32_t n = -1;
        while (n != 0 && c.FContinue) {
            n = in.readInt32();
            if (n == INT_MIN || n > blockSize || n < -blockSize) throw EBackupError("Invalid archive type");
            int written = 0;
            if (n != 0) {
                int length = std::abs(n);
                if (out) {
                    in.read(stored, std::size_t(length));
                    const unsigned char* data = stored;
                    written = length;
                    if (n > 0) {
                        written = inflater.inflateBlock(stored, length, plain);
                        data = plain;
                    }
                    if (written < 0) {
                        fail(TBackupFile::errCompression);
                        written = 0;
                    } else if (!out->write(data, std::size_t(written))) {
                        throw EBackupError("Cannot write file");
                    }
                } else {
                    in.skip(length);
                }
            }
            c.pumpMessages();
            if (out) {
                c.FBytesDone += written;
                c.progress(c.FCurrentFile);
            }
        }
    }

    TBackupFile& c;
    std::string currentPath;
    std::string folder;
    unsigned volume = 1;
    VolumeReader in;
    BlockInflater inflater;
    std::unique_ptr<RestoredFile> pending;  // the last file entry, while it may continue
    std::uint32_t pendingDate = 0;
    unsigned char stored[blockSize];
    unsigned char plain[blockSize];
};

bool TBackupFile::Restore(const std::string& archive, const std::string& folder) {
    std::string target = folder;
    if (!target.empty() && target.back() != '/') target += '/';
    if (!isRegularFile(archive)) return false;
    FErrorCode = 0;
    FFilesDone = 0;
    FContinue = true;
    struct BusyEnd {
        bool& busy;
        ~BusyEnd() { busy = false; }
    } busyEnd{FBusy};
    {
        RestoreRun run(*this, archive, target);
        run.run();
    }  // an unfinished file's temporary copy goes with the run
    bool ok = FErrorCode == 0 && FContinue;
    progressAt("", 100);
    FBusy = false;
    if (FErrorCode != 0) MessageError(FErrorCode);
    return ok;
}

std::string TBackupFile::GetArchiveTitle(const std::string& archive) {
    FTotalSize = 0;
    FFileCount = 0;
    FFilesDone = 0;
    if (!isRegularFile(archive)) return "";
    VolumeReader in;
    if (!in.open(archive)) {
        MessageError(errReadArchive);
        return "";
    }
    std::string title;
    try {
        title = fromCp950(readText(in));
        FTotalSize = in.readInt32();
        FFileCount = in.readInt32();
    } catch (const EBackupError&) {
        MessageError(errArchiveType);
    }
    return title;
}
