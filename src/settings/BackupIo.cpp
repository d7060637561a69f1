#include "settings/BackupIo.h"

#include "settings/BackupArchive.h"
#include "settings/BackupFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace {

constexpr std::size_t writeBufferSize = 1 << 20;
constexpr std::size_t readBufferSize = 1 << 16;

constexpr char tempLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t tempSuffixLength = 6;

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::function<void(const std::string&)> folderSyncWatcher;

}  // namespace

void syncFolder(const std::string& path) {
    const std::string folder = folderOf(path);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
    if (folderSyncWatcher) folderSyncWatcher(folder);
}

void setFolderSyncWatcher(std::function<void(const std::string& folder)> watcher) {
    folderSyncWatcher = std::move(watcher);
}

FileHandle::~FileHandle() { close(); }

void FileHandle::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool readFully(int fd, void* data, std::size_t length) {
    auto* p = static_cast<char*>(data);
    while (length > 0) {
        ssize_t got = ::read(fd, p, length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        length -= std::size_t(got);
    }
    return true;
}

bool writeFully(int fd, const void* data, std::size_t length) {
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t put = ::write(fd, p, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        length -= std::size_t(put);
    }
    return true;
}

int createTempBeside(const std::string& path, std::string& tempPath) {
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (std::size_t i = 0; i < tempSuffixLength; ++i) suffix += tempLetters[random() % (sizeof tempLetters - 1)];
        tempPath = folder + "." + name + "." + suffix;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string tempTarget(const std::string& fileName) {
    // "." + name + "." + the suffix, with a name of at least one character.
    if (fileName.size() < tempSuffixLength + 3 || fileName.front() != '.') return {};
    const std::size_t dot = fileName.size() - tempSuffixLength - 1;
    if (fileName[dot] != '.') return {};
    for (std::size_t i = dot + 1; i < fileName.size(); ++i)
        if (std::string_view(tempLetters).find(fileName[i]) == std::string_view::npos) return {};
    return fileName.substr(1, dot - 1);
}

bool isLeftover(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const auto recent = fs::file_time_type::clock::now() - leftoverAge;
    std::error_code ec;
    auto old = [&](const fs::path& p) {
        const auto written = fs::last_write_time(p, ec);
        return !ec && written <= recent;
    };
    if (!old(path)) return false;
    if (!fs::is_directory(fs::symlink_status(path, ec))) return !ec;
    fs::recursive_directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (!it->is_symlink(ec) && !old(it->path())) return false;
    return !ec;
}

void removeLeftoverTemps(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty()) return;
    std::error_code ec;
    fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code fileEc;
        if (tempTarget(entry.filename().string()) == name && it->is_regular_file(fileEc) && !it->is_symlink(fileEc) &&
            isLeftover(entry))
            fs::remove(entry, fileEc);
    }
}

VolumeSet::~VolumeSet() {
    stopWriter();
    if (fd >= 0) ::close(fd);
    if (!currentTemp.empty()) ::unlink(currentTemp.c_str());
    for (const auto& [temp, final] : finished) ::unlink(temp.c_str());
}

bool VolumeSet::begin(const std::string& finalPath) {
    if (fd >= 0 || failed) return false;
    // What a killed backup to this name left would stay for good.
    removeLeftoverTemps(finalPath);
    fd = createTempBeside(finalPath, currentTemp);
    if (fd < 0) {
        currentTemp.clear();
        return false;
    }
    currentFinal = finalPath;
    volumePosition = 0;
    handedOut = 0;
    buffer.clear();
    buffer.reserve(writeBufferSize);
    return true;
}

bool VolumeSet::write(const void* data, std::size_t length) {
    if (fd < 0 || failed) return false;
    volumePosition += std::int64_t(length);
    if (buffer.size() + length > writeBufferSize) {
        if (!flush()) return false;
        if (length >= writeBufferSize) {
            failed = !waitForWriter() || !writeFully(fd, data, length);
            handedOut += std::int64_t(length);
            return !failed;
        }
    }
    buffer.append(static_cast<const char*>(data), length);
    return true;
}

bool VolumeSet::flush() {
    if (buffer.empty()) return true;
    if (!waitForWriter()) {
        failed = true;
        return false;
    }
    {
        std::lock_guard lock(mutex);
        behind.swap(buffer);
        behindFd = fd;
        behindOffset = handedOut;
        behindBusy = true;
        handedOut += std::int64_t(behind.size());
    }
    if (!writer.joinable()) writer = std::thread([this] { writeBehind(); });
    writerCv.notify_all();
    buffer.clear();
    buffer.reserve(writeBufferSize);
    return true;
}

bool VolumeSet::waitForWriter() {
    std::unique_lock lock(mutex);
    writerCv.wait(lock, [&] { return !behindBusy; });
    return !behindFailed;
}

void VolumeSet::writeBehind() {
    std::unique_lock lock(mutex);
    for (;;) {
        writerCv.wait(lock, [&] { return writerStop || behindBusy; });
        if (!behindBusy) return;
        int out = behindFd;
        off_t offset = off_t(behindOffset);
        lock.unlock();
        bool ok = writeFully(out, behind.data(), behind.size());
        // Starts putting the bytes on disk now, so the fsync that ends the
        // volume has little left to wait for.
        if (ok) ::sync_file_range(out, offset, off_t(behind.size()), SYNC_FILE_RANGE_WRITE);
        lock.lock();
        behindBusy = false;
        behindFailed = behindFailed || !ok;
        writerCv.notify_all();
    }
}

void VolumeSet::stopWriter() {
    if (!writer.joinable()) return;
    {
        std::lock_guard lock(mutex);
        writerStop = true;
    }
    writerCv.notify_all();
    writer.join();
}

bool VolumeSet::finishVolume() {
    if (fd < 0 || failed) return false;
    bool ok = flush() && waitForWriter() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    fd = -1;
    finished.emplace_back(currentTemp, currentFinal);
    currentTemp.clear();
    if (!ok) failed = true;
    return ok;
}

bool VolumeSet::commit() {
    if (!finishVolume()) return false;
    // The first volume last: it names the archive, which is then complete.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        if (::rename(it->first.c_str(), it->second.c_str()) != 0) {
            failed = true;
            return false;
        }
        it->first.clear();
    }
    syncFolder(finished.front().second);
    finished.clear();
    return true;
}

RestoredFile::~RestoredFile() { discard(); }

bool RestoredFile::create(const std::string& target) {
    discard();
    fd = createTempBeside(target, tempPath);
    if (fd < 0) return false;
    targetPath = target;
    struct stat st {};
    // The restored file keeps the permissions of the one it replaces.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    return true;
}

bool RestoredFile::write(const void* data, std::size_t length) {
    return fd >= 0 && writeFully(fd, data, length);
}

bool RestoredFile::commit(std::time_t lastWrite) {
    if (fd < 0) return false;
    if (lastWrite != -1) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {lastWrite, 0}};
        ::futimens(fd, times);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    fd = -1;
    ok = ok && ::rename(tempPath.c_str(), targetPath.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
        return false;
    }
    tempPath.clear();
    syncFolder(targetPath);
    return true;
}

void RestoredFile::discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
}

bool VolumeReader::open(const std::string& path) {
    close();
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    size = st.st_size;
    consumed = 0;
    buffer.resize(readBufferSize);
    bufferStart = bufferEnd = 0;
    return true;
}

void VolumeReader::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void VolumeReader::refill() {
    bufferStart = 0;
    bufferEnd = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw EBackupError("Stream read error");
        bufferEnd = std::size_t(got);
        return;
    }
}

void VolumeReader::read(void* data, std::size_t length) {
    if (fd < 0) throw EBackupError("Stream read error");
    auto* p = static_cast<unsigned char*>(data);
    while (length > 0) {
        if (bufferStart == bufferEnd) {
            if (length >= buffer.size()) {
                if (!readFully(fd, p, length)) throw EBackupError("Stream read error");
                consumed += std::int64_t(length);
                return;
            }
            refill();
        }
        std::size_t take = std::min(length, bufferEnd - bufferStart);
        std::memcpy(p, buffer.data() + bufferStart, take);
        bufferStart += take;
        consumed += std::int64_t(take);
        p += take;
        length -= take;
    }
}

std::int32_t VolumeReader::readInt32() {
    unsigned char bytes[4];
    read(bytes, 4);
    return BackupArchive::getInt32(bytes);
}

void VolumeReader::skip(std::int64_t length) {
    if (fd < 0 || length < 0 || consumed + length > size) throw EBackupError("Stream read error");
    std::int64_t inBuffer = std::int64_t(bufferEnd - bufferStart);
    if (length <= inBuffer) {
        bufferStart += std::size_t(length);
    } else {
        if (::lseek(fd, off_t(length - inBuffer), SEEK_CUR) < 0) throw EBackupError("Stream read error");
        bufferStart = bufferEnd = 0;
    }
    consumed += length;
}
