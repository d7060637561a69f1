#include "settings/BackupFile.h"

#include "platform/text/Cp950.h"
#include "settings/BackupArchive.h"
#include "settings/BackupIo.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

using namespace BackupArchive;

namespace {

// Reads a file in batches of blocks on a thread of its own, compresses the
// batches on worker threads and hands the blocks back in file order. The
// bytes of a block do not depend on which volume it lands in, so blocks are
// compressed ahead of the writer. Whole batches go between the threads, so
// they meet a few hundred times for a large file rather than at every block.
class BlockPipeline {
public:
    // One block in file order: n > 0 compressed bytes, n < 0 the -n raw bytes,
    // n == 0 the compressor failed.
    struct Block {
        const unsigned char* data = nullptr;
        int k = 0;  // input bytes
        int n = 0;  // stored length
    };

    BlockPipeline(int level, int threads) : level(level), threadCount(std::max(threads, 1)) {}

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
        std::int64_t blocks = (size + blockSize - 1) / blockSize;
        if (blocks <= 1) return;  // one block is compressed where it is asked for
        // Enough batches for every worker, and no batch larger than a shop's
        // file needs, so that a small file is still shared out.
        perBatch = int(std::clamp<std::int64_t>(blocks / (std::int64_t(threadCount) * 4), 1, maxBlocksPerBatch));
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        while (int(workers.size()) < threadCount) workers.emplace_back([this] { work(); });
        readerStop = false;
        reader = std::thread([this, fd, size] { readAhead(fd, size); });
    }

    // The next block in file order; false when the file cannot be read.
    bool next(Block& block) {
        if (!reader.joinable()) return nextInline(block);
        if (!current || at == current->blocks) {
            if (current && current->readFailed) return false;
            std::unique_lock lock(mutex);
            if (current) release(current);
            current = nullptr;
            readerCv.notify_one();
            doneCv.wait(lock, [&] { return !inOrder.empty() && inOrder.front()->done; });
            current = inOrder.front();
            inOrder.pop_front();
            at = 0;
            if (current->blocks == 0) return false;
        }
        std::size_t offset = std::size_t(at) * blockSize;
        block.k = current->k[std::size_t(at)];
        block.n = current->n[std::size_t(at)];
        block.data = (block.n > 0 ? current->out.data() : current->in.data()) + offset;
        ++at;
        return true;
    }

    // Drops the blocks read ahead (a stopped run) and waits for the threads
    // that work on this file.
    void end() {
        if (reader.joinable()) {
            {
                std::lock_guard lock(mutex);
                readerStop = true;
            }
            readerCv.notify_one();
            reader.join();
        }
        std::unique_lock lock(mutex);
        toCompress.clear();  // each is in inOrder too
        doneCv.wait(lock, [&] { return active == 0; });
        for (Batch* b : inOrder) release(b);
        inOrder.clear();
        if (current) release(current);
        current = nullptr;
        at = 0;
        left = 0;
    }

private:
    static constexpr int maxBlocksPerBatch = 32;

    struct Batch {
        std::vector<unsigned char> in, out;
        std::vector<int> k, n;
        int blocks = 0;           // blocks read; 0 with readFailed: the reading stopped here
        bool readFailed = false;  // the file could not be read past this batch's blocks
        bool done = false;        // compressed
    };

    bool nextInline(Block& block) {
        if (left <= 0) return false;
        if (!inlineBatch) inlineBatch = std::make_unique<Batch>();
        Batch& b = *inlineBatch;
        b.in.resize(blockSize);
        b.out.resize(blockSize);
        block.k = int(std::min<std::int64_t>(left, blockSize));
        if (!readFully(source, b.in.data(), std::size_t(block.k))) return false;
        left -= block.k;
        if (!single) single = std::make_unique<BlockCompressor>(level);
        block.n = single->compress(b.in.data(), block.k, b.out.data());
        block.data = block.n > 0 ? b.out.data() : b.in.data();
        return true;
    }

    // With the mutex held.
    void release(Batch* b) { freeBatches.push_back(b); }

    // A free batch, or nullptr when the reading is to stop. A new batch is
    // made only while every existing one is in use and the pool is not full.
    Batch* freeBatch() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (readerStop) return nullptr;
            if (!freeBatches.empty()) {
                Batch* b = freeBatches.back();
                freeBatches.pop_back();
                return b;
            }
            if (pool.size() < std::size_t(threadCount) * 2 + 2) {
                pool.push_back(std::make_unique<Batch>());
                return pool.back().get();
            }
            readerCv.wait(lock);
        }
    }

    void readAhead(int fd, std::int64_t size) {
        while (size > 0) {
            Batch* b = freeBatch();
            if (!b) return;
            std::size_t capacity = std::size_t(perBatch) * blockSize;
            if (b->in.size() < capacity) {
                b->in.resize(capacity);
                b->out.resize(capacity);
                b->k.resize(std::size_t(perBatch));
                b->n.resize(std::size_t(perBatch));
            }
            std::size_t want = std::size_t(std::min<std::int64_t>(size, std::int64_t(capacity)));
            b->done = false;
            b->readFailed = !readFully(fd, b->in.data(), want);
            b->blocks = 0;
            if (!b->readFailed) {
                for (std::size_t at = 0; at < want; at += blockSize)
                    b->k[std::size_t(b->blocks++)] = int(std::min<std::size_t>(want - at, blockSize));
                size -= std::int64_t(want);
            }
            {
                std::lock_guard lock(mutex);
                inOrder.push_back(b);
                if (b->readFailed) b->done = true;
                else toCompress.push_back(b);
            }
            if (b->readFailed) {
                doneCv.notify_all();
                return;
            }
            workCv.notify_one();
        }
    }

    void work() {
        BlockCompressor compressor(level);
        for (;;) {
            Batch* b;
            {
                std::unique_lock lock(mutex);
                workCv.wait(lock, [&] { return stopping || !toCompress.empty(); });
                if (toCompress.empty()) return;
                b = toCompress.front();
                toCompress.pop_front();
                ++active;
            }
            for (std::size_t i = 0; i < std::size_t(b->blocks); ++i)
                b->n[i] = compressor.compress(b->in.data() + i * blockSize, b->k[i], b->out.data() + i * blockSize);
            {
                std::lock_guard lock(mutex);
                b->done = true;
                --active;
            }
            doneCv.notify_all();
        }
    }

    int level;
    int threadCount;
    int perBatch = 1;
    std::vector<std::unique_ptr<Batch>> pool;
    std::unique_ptr<Batch> inlineBatch;
    std::unique_ptr<BlockCompressor> single;
    std::vector<std::thread> workers;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable workCv, doneCv, readerCv;
    std::deque<Batch*> toCompress;   // read, waiting for a worker
    std::deque<Batch*> inOrder;      // read, in file order, until the writer takes them
    std::vector<Batch*> freeBatches;
    int active = 0;
    bool stopping = false;
    bool readerStop = false;

    int source = -1;
    std::int64_t left = 0;  // bytes not yet read by nextInline
    Batch* current = nullptr;  // the batch the writer takes blocks from
    int at = 0;
};

// The processors this process may run on (taskset, cgroups), not all the machine has.
int threadsFor(int wanted) {
    if (wanted > 0) return wanted;
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 16);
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
            BlockPipeline::Block block;
            if (!pipeline.next(block)) return fail(TBackupFile::errReadFile);
            remaining -= block.k;
            c.FBytesDone += block.k;
            if (block.n == 0) {
                fail(TBackupFile::errCompression);
                break;
            }
            bytes.clear();
            putInt32(bytes, block.n);
            std::size_t length = std::size_t(std::abs(block.n));
            if (!volumes.write(bytes) || !volumes.write(block.data, length)) return fail(TBackupFile::errWriteArchive);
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
