// Archives a 200 MB file shaped like a data file, beside gzip -1 of the same
// file, and prints the time of each and their ratio.
#include "settings/BackupFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Pages of 4096 bytes: records that repeat with small changes, some random
// bytes (ids, stamps, blobs) and some free space, as in a database file.
void makeDataFile(const std::string& path, std::size_t size) {
    std::mt19937_64 random(20261214);
    std::ofstream out(path, std::ios::binary);
    std::string page(4096, '\0');
    for (std::size_t done = 0; done < size; done += page.size()) {
        std::size_t at = 0;
        int kind = int(random() % 10);
        if (kind < 7) {
            while (at + 64 < page.size()) {
                char record[64];
                int n = std::snprintf(record, sizeof record, "M%07u|會員%04u|0912%06u|%u|台北市", unsigned(random() % 100000),
                                      unsigned(random() % 3000), unsigned(random() % 1000000), unsigned(random() % 50));
                page.replace(at, std::size_t(n), record, std::size_t(n));
                at += std::size_t(n);
                for (int i = 0; i < 3; ++i) page[at++] = char(random());
            }
        } else if (kind < 8) {  // a page of blobs
            for (; at < page.size(); at += 8) {
                auto r = random();
                page.replace(at, 8, reinterpret_cast<const char*>(&r), 8);
            }
        }
        std::fill(page.begin() + long(at), page.end(), '\0');
        out.write(page.data(), long(page.size()));
    }
}

double seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
    std::string tmpl = (fs::temp_directory_path() / "kavor-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path dir = tmpl;
    std::string data = (dir / "Kavor.kav").string();
    std::string archive = (dir / "Kavor0.kbf").string();
    std::string gz = (dir / "Kavor.kav.gz").string();
    const std::size_t size = 200u << 20;
    makeDataFile(data, size);

    // Best of three rounds of each; gzip runs in the same rounds.
    double gzipTime = 1e9, allTime = 1e9, oneTime = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        // The paths are ours, made by mkdtemp: nothing in them needs quoting.
        if (std::system(("gzip -1 -c '" + data + "' > '" + gz + "'").c_str()) != 0) return 1;
        gzipTime = std::min(gzipTime, seconds(start));
        for (int threads : {0, 1}) {
            TBackupFile backup;
            backup.BackupTitle = "Backup Kavor";
            backup.MaxSize = 2147483647;
            backup.Threads = threads;
            start = std::chrono::steady_clock::now();
            if (!backup.Backup({data}, archive)) return 1;
            double& best = threads == 0 ? allTime : oneTime;
            best = std::min(best, seconds(start));
        }
    }
    double archiveMb = double(fs::file_size(archive)) / 1048576.0, gzipMb = double(fs::file_size(gz)) / 1048576.0;
    std::printf("backup of %zu MB on every processor: %.3f s (archive %.1f MB), gzip -1: %.3f s (%.1f MB), ratio %.2f\n",
                size >> 20, allTime, archiveMb, gzipTime, gzipMb, allTime / gzipTime);
    std::printf("backup of %zu MB on one thread: %.3f s, gzip -1: %.3f s, ratio %.2f\n", size >> 20, oneTime, gzipTime,
                oneTime / gzipTime);
    fs::remove_all(dir);
    return 0;
}
