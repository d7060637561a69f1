#pragma once
// File handling of the backup archive: volumes and restored files are
// written under temporary names in their own folder and renamed into place
// once complete; archive volumes are read with bounds checks.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

struct FileHandle {
    int fd = -1;
    explicit FileHandle(int fd = -1) : fd(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    void close();
};

bool readFully(int fd, void* data, std::size_t length);
bool writeFully(int fd, const void* data, std::size_t length);

// Creates a new empty file beside path, under a name of its own; returns its
// descriptor (-1 on failure) and sets tempPath.
int createTempBeside(const std::string& path, std::string& tempPath);

// The name a temporary of createTempBeside stands for (".Kavor0.kbf.a1b2c3"
// gives "Kavor0.kbf"); empty for a name of any other form.
std::string tempTarget(const std::string& fileName);

// A run killed midway (a power cut) leaves its temporaries behind. One still
// going, of another program writing to the same place, keeps writing its
// own, so only what nothing has written for this long is taken for a leftover.
inline constexpr std::chrono::minutes leftoverAge{10};

// Nothing has written the file, or the folder and anything in it, for
// leftoverAge. A time ahead of the clock (set back since) is recent.
bool isLeftover(const std::filesystem::path& path);

// Deletes the temporaries of path beside it that are leftovers.
void removeLeftoverTemps(const std::string& path);

// Makes the renames in the folder of path last through a power cut (an
// fsync of the folder). Best effort: the rename is done either way.
void syncFolder(const std::string& path);

// Every later syncFolder() hands the folder it synced to the watcher, so that
// tests see what is made durable and when; nullptr stops it.
void setFolderSyncWatcher(std::function<void(const std::string& folder)> watcher);

// The volumes of an archive being written. Each goes under a temporary name
// until commit() renames them all; whatever is not committed is deleted.
class VolumeSet {
public:
    VolumeSet() = default;
    ~VolumeSet();
    VolumeSet(const VolumeSet&) = delete;
    VolumeSet& operator=(const VolumeSet&) = delete;

    bool begin(const std::string& finalPath);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    bool write(const void* data, std::size_t length);
    // Bytes written into the current volume.
    std::int64_t position() const { return volumePosition; }
    // Flushes the current volume to disk and closes it.
    bool finishVolume();
    // Finishes the current volume and gives every volume its own name.
    bool commit();

private:
    bool flush();
    // Waits until the buffer written behind is on its way; false when writing it failed.
    bool waitForWriter();
    void writeBehind();
    void stopWriter();

    int fd = -1;
    std::string currentTemp, currentFinal;
    std::vector<std::pair<std::string, std::string>> finished;  // temp, final
    std::string buffer;
    std::int64_t volumePosition = 0;
    std::int64_t handedOut = 0;  // bytes of this volume given to the writer
    bool failed = false;

    // A full buffer is written by a thread of its own while the next one fills.
    std::thread writer;
    std::mutex mutex;
    std::condition_variable writerCv;
    std::string behind;
    int behindFd = -1;
    std::int64_t behindOffset = 0;
    bool behindBusy = false, behindFailed = false, writerStop = false;
};

// A file being restored: written under a temporary name beside its target,
// which it replaces once complete.
class RestoredFile {
public:
    ~RestoredFile();
    RestoredFile() = default;
    RestoredFile(const RestoredFile&) = delete;
    RestoredFile& operator=(const RestoredFile&) = delete;

    bool create(const std::string& target);
    bool write(const void* data, std::size_t length);
    // Sets the last-write time (when there is one), flushes and renames.
    bool commit(std::time_t lastWrite);
    void discard();
    const std::string& target() const { return targetPath; }

private:
    int fd = -1;
    std::string tempPath, targetPath;
};

// Reads one archive volume.
class VolumeReader {
public:
    ~VolumeReader() { close(); }
    bool open(const std::string& path);
    void close();
    // These throw EBackupError when the volume ends first.
    void read(void* data, std::size_t length);
    std::int32_t readInt32();
    void skip(std::int64_t length);

private:
    void refill();

    int fd = -1;
    std::int64_t size = 0;       // bytes in the file
    std::int64_t consumed = 0;   // bytes handed out or skipped
    std::vector<unsigned char> buffer;
    std::size_t bufferStart = 0, bufferEnd = 0;
};
