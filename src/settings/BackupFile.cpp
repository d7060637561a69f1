#include "settings/BackupFile.h"

#include "platform/text/Cp950.h"
#include "settings/BackupArchive.h"
#include "settings/BackupIo.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace BackupArchive;

namespace {

// Reads a file block by block and compresses the blocks on worker threads,
// handing them back in file order. The bytes of a block do not depend on
// which volume it lands in, so blocks are compressed ahead of the writer.
class BlockPipeline {
public:
    struct Slot {
        std::vector<unsigned char> in = std::vector<unsigned char>(blockSize);
        std::vector<unsigned char> out = std::vector<unsigned char>(blockSize);
        int k = 0;  // input bytes
        int n = 0;  // stored length; 0 = the compressor failed
        bool done = false;
    };

    BlockPipeline(int level, int threads) : level(level), threadCount(threads) {
        ring.resize(threads > 1 ? std::size_t(threads) * 4 : 1);
    }

    ~BlockPipeline() {
        end();
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        workCv.notify_all();
        for (auto& t : workers) t.join();
    }

    void begin(int fd, std::int64_t size) {
        source = fd;
        left = size;
        readFailed = false;
        // Workers pay off only for files of several blocks.
        if (threadCount > 1 && size > blockSize && workers.empty()) {
            for (int i = 0; i < threadCount; ++i) workers.emplace_back([this] { work(); });
        }
    }

    // The next block in file order, or nullptr when the file cannot be read.
    Slot* next() {
        fill();
        if (inFlight == 0) return nullptr;
        Slot& s = ring[head % ring.size()];
        if (!workers.empty()) {
            std::unique_lock lock(mutex);
            doneCv.wait(lock, [&] { return s.done; });
        }
        ++head;
        --inFlight;
        return &s;
    }

    // Drops the blocks read ahead (a stopped run) and waits for the workers.
    void end() {
        std::unique_lock lock(mutex);
        queue.clear();
        doneCv.wait(lock, [&] { return active == 0; });
        head = tail = 0;
        inFlight = 0;
        left = 0;
    }

private:
    void fill() {
        bool threaded = !workers.empty();
        while (inFlight < ring.size() && left > 0 && !readFailed) {
            Slot& s = ring[tail % ring.size()];
            int k = int(std::min<std::int64_t>(left, blockSize));
            if (!readFully(source, s.in.data(), std::size_t(k))) {
                readFailed = true;
                break;
            }
            left -= k;
            s.k = k;
            if (threaded) {
                {
                    std::lock_guard lock(mutex);
                    s.done = false;
                    queue.push_back(&s);
                }
                workCv.notify_one();
            } else {
                s.n = inlineCompressor().compress(s.in.data(), k, s.out.data());
                s.done = true;
            }
            ++tail;
            ++inFlight;
        }
    }

    BlockCompressor& inlineCompressor() {
        if (!single) single = std::make_unique<BlockCompressor>(level);
        return *single;
    }

    void work() {
        BlockCompressor compressor(level);
        for (;;) {
            Slot* s;
            {
                std::unique_lock lock(mutex);
                workCv.wait(lock, [&] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                s = queue.front();
                queue.pop_front();
                ++active;
            }
            int n = compressor.compress(s->in.data(), s->k, s->out.data());
            {
                std::lock_guard lock(mutex);
                s->n = n;
                s->done = true;
                --active;
            }
            doneCv.notify_all();
        }
    }

    int level;
    int threadCount;
    std::vector<Slot> ring;
    std::unique_ptr<BlockCompressor> single;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable workCv, doneCv;
    std::deque<Slot*> queue;
    int active = 0;
    bool stopping = false;

    int source = -1;
    std::int64_t left = 0;
    bool readFailed = false;
    std::size_t head = 0, tail = 0, inFlight = 0;
};

int threadsFor(int wanted) {
    if (wanted > 0) return wanted;
    unsigned n = std::thread::hardware_concurrency();
    return int(std::clamp(n, 1u, 16u));
}

std::string expandedPath(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// One run of TBackupFile::Backup.
class BackupRun {
public:
    BackupRun(TBackupFile& owner, const std::string& archivePath)
        : c(owner), archivePath(archivePath), pipeline(zlibLevel(static_cast<int>(owner.CompressionLevel)), threadsFor(owner.Threads)) {}

    bool run(const std::vector<std::string>& fileList) {
        std::vector<std::string> files;
        std::string archiveFull = expandedPath(trimText(archivePath));
        for (const auto& entry : fileList) {
            std::string path = trimText(entry);
            if (path.empty()) continue;
            path = expandedPath(path);
            if (path == archiveFull || !isRegularFile(path)) continue;
            if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
        }

        c.FContinue = true;
        c.progressAt("", 0);
        c.FTotalSize = 0;
        c.FFilesDone = 0;
        std::int64_t total = 0;
        for (const auto& path : files) {
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) continue;  // gone since it was listed
            FileHandle probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            if (probe.fd < 0) return fail(TBackupFile::errReadFile);
            total += st.st_size;
        }
        c.FTotalSize = std::int32_t(std::uint32_t(std::uint64_t(total)));  // the header keeps the low 32 bits
        c.FTotalBytes = total;

        volume = 1;
        c.FFileCount = std::int32_t(files.size());
        c.FBytesDone = 0;
        c.FBytesWritten = 0;
        std::string header;
        putText(header, toCp950(c.BackupTitle));
        putInt32(header, c.FTotalSize);
        putInt32(header, c.FFileCount);
        if (!volumes.begin(archivePath) || !volumes.write(header)) return fail(TBackupFile::errWriteArchive);

        for (const auto& path : files) {
            if (!c.FContinue) break;
            if (isRegularFile(path) && !storeFile(path)) break;
        }
        if (!c.FContinue) return false;
        std::string end;
        putInt32(end, 0);
        if (!volumes.write(end) || !volumes.commit()) return fail(TBackupFile::errWriteArchive);
        return true;
    }

private:
    static void putText(std::string& out, const std::string& bytes) {
        putInt32(out, std::int32_t(bytes.size()));
        out += bytes;
    }

    bool fail(int code) {
        if (c.FErrorCode == 0) c.FErrorCode = code;
        c.FContinue = false;
        return false;
    }

    bool storeFile(const std::string& path) {
        std::string name;
        putText(name, toCp950(path));
        if (!volumes.write(name)) return fail(TBackupFile::errWriteArchive);

        c.FCurrentFile = path;
        FileHandle source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (source.fd < 0 || ::fstat(source.fd, &st) != 0) return fail(TBackupFile::errReadFile);
        std::string date;
        putInt32(date, std::int32_t(toDosDateTime(st.st_mtime)));
        if (!volumes.write(date)) return fail(TBackupFile::errReadFile);

        std::int64_t remaining = st.st_size;
        pipeline.begin(source.fd, remaining);
        bool ok;
        do {
            ok = writePiece(remaining);
        } while (ok && c.FContinue && remaining > 0);
        pipeline.end();
        if (!ok || !c.FContinue) return false;
        c.FFilesDone += 1;
        return true;
    }

    // Writes one piece of the current file into the current volume and, when
    // the volume is full, moves on to the next one.
    bool writePiece(std::int64_t& remaining) {
        std::string bytes(pieceMarker);
        if (!volumes.write(bytes)) return fail(TBackupFile::errWriteArchive);
        c.FBytesWritten += 4;
        while (remaining > 0 && c.FContinue &&
               (c.MaxSize == 0 || volumes.position() < std::int64_t(c.MaxSize) - volumeMargin)) {
            auto* block = pipeline.next();
            if (!block) return fail(TBackupFile::errReadFile);
            remaining -= block->k;
            c.FBytesDone += block->k;
            if (block->n == 0) {
                fail(TBackupFile::errCompression);
                break;
            }
            bytes.clear();
            putInt32(bytes, block->n);
            const auto& data = block->n > 0 ? block->out : block->in;
            std::size_t length = std::size_t(std::abs(block->n));
            if (!volumes.write(bytes) || !volumes.write(data.data(), length)) return fail(TBackupFile::errWriteArchive);
            c.FBytesWritten += std::int64_t(length) + 4;
            c.pumpMessages();
            c.progress(c.FCurrentFile);
        }
        bytes.clear();
        putInt32(bytes, 0);
        if (!volumes.write(bytes)) return fail(TBackupFile::errWriteArchive);

        if (remaining > 0 && c.FContinue) {
            if (++volume > maxVolume) return fail(TBackupFile::errWriteArchive);
            bytes.clear();
            putText(bytes, std::string(nextDiskName) + volumeDigits(volume));
            if (!volumes.write(bytes) || !volumes.finishVolume()) return fail(TBackupFile::errWriteArchive);
            bool go = true;
            if (c.OnNeedDisk) c.OnNeedDisk(c, std::uint16_t(volume), go);
            if (!go) c.FContinue = false;
            if (c.FContinue && !volumes.begin(volumePath(archivePath, volume))) return fail(TBackupFile::errWriteArchive);
        }
        return true;
    }

    TBackupFile& c;
    std::string archivePath;
    unsigned volume = 1;
    VolumeSet volumes;
    BlockPipeline pipeline;
};

bool TBackupFile::Backup(const std::vector<std::string>& fileList, const std::string& archivePath) {
    FErrorCode = 0;
    FBusy = true;
    bool ok;
    {
        BackupRun run(*this, archivePath);
        ok = run.run(fileList) && FContinue && FErrorCode == 0;
    }  // an unfinished archive's temporary volumes go with the run
    progressAt("", 100);
    FBusy = false;
    if (FErrorCode != 0) MessageError(FErrorCode);
    return ok;
}

int TBackupFile::CompressionRate() const {
    if (FTotalSize == 0) return 0;
    return 100 - int(std::lround(double(FBytesWritten) / double(FTotalSize) * 100.0));
}

std::string TBackupFile::ErrorText(int code) {
    switch (code) {
    case errReadFile: return "Cannot read file";
    case errOverwrite: return "Overwriting file failed";
    case errReadArchive: return "Cannot read archive";
    case errWriteArchive: return "Cannot write to archive";
    case errArchiveType: return "Invalid archive type";
    case errCompression: return "Compression error";
    case errFileIds: return "Cannot create temporary file to save the file IDs";
    default: return "";
    }
}

void TBackupFile::MessageError(int code) {
    if (OnError) OnError(*this, code, ErrorText(code));
}

void TBackupFile::progress(const std::string& fileName) {
    int percent = 100;
    if (FTotalBytes > 0) percent = int(std::lround(double(FBytesDone) / double(FTotalBytes) * 100.0));
    progressAt(fileName, std::clamp(percent, 0, 100));
}

void TBackupFile::progressAt(const std::string& fileName, int percent) {
    if (!OnProgress) return;
    bool go = true;
    OnProgress(*this, fileName, percent, go);
    if (!go) FContinue = false;
}

void TBackupFile::pumpMessages() {
    // Keeps the screen live during a long run, as a handler may call Stop.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
