// Archives a 200 MB file shaped like a data file, beside gzip -1 of the same
// file, on every processor and on one, and prints the time of each and their
// ratio.
#include "settings/BackupFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sched.h>
#include <sys/resource.h>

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

// Processor time used so far by this process's threads, or by its children that ended.
double processorSeconds(int who) {
    rusage use {};
    ::getrusage(who, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Times {
    double wall = 1e9, processor = 1e9;
    void keep(double w, double p) {
        wall = std::min(wall, w);
        processor = std::min(processor, p);
    }
};

}  // namespace

// Each round times gzip -1 and the archive with every processor this process
// may use, then both again on one processor (the threads made meanwhile, and
// gzip, inherit the affinity); each figure is the minimum over the rounds.
//   bench_backup [rounds]
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string tmpl = (fs::temp_directory_path() / "kavor-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path dir = tmpl;
    std::string data = (dir / "Kavor.kav").string();
    std::string archive = (dir / "Kavor0.kbf").string();
    std::string gz = (dir / "Kavor.kav.gz").string();
    const std::size_t size = 200u << 20;
    makeDataFile(data, size);

    cpu_set_t every, one;
    CPU_ZERO(&every);
    if (::sched_getaffinity(0, sizeof every, &every) != 0) return 1;
    int first = 0;
    while (!CPU_ISSET(first, &every)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);

    Times gzipAll, oursAll, gzipOne, oursOne;
    for (int round = 0; round < rounds; ++round) {
        for (bool pinned : {false, true}) {
            if (::sched_setaffinity(0, sizeof(cpu_set_t), pinned ? &one : &every) != 0) return 1;
            double cpu = processorSeconds(RUSAGE_CHILDREN);
            auto start = std::chrono::steady_clock::now();
            // The paths are ours, made by mkdtemp: nothing in them needs quoting.
            if (std::system(("gzip -1 -c '" + data + "' > '" + gz + "'").c_str()) != 0) return 1;
            (pinned ? gzipOne : gzipAll).keep(seconds(start), processorSeconds(RUSAGE_CHILDREN) - cpu);

            TBackupFile backup;
            backup.BackupTitle = "Backup Kavor";
            backup.MaxSize = 2147483647;
            cpu = processorSeconds(RUSAGE_SELF);
            start = std::chrono::steady_clock::now();
            if (!backup.Backup({data}, archive)) return 1;
            (pinned ? oursOne : oursAll).keep(seconds(start), processorSeconds(RUSAGE_SELF) - cpu);
        }
    }
    ::sched_setaffinity(0, sizeof every, &every);
    double archiveMb = double(fs::file_size(archive)) / 1048576.0, gzipMb = double(fs::file_size(gz)) / 1048576.0;
    std::printf("%d interleaved rounds, minimum of each; archive %.1f MB, gzip -1 %.1f MB\n", rounds, archiveMb, gzipMb);
    auto line = [&](const char* where, const Times& ours, const Times& reference) {
        std::printf("backup of %zu MB on %s: %.3f s (processor %.3f s), gzip -1: %.3f s (processor %.3f s), ratio %.2f\n",
                    size >> 20, where, ours.wall, ours.processor, reference.wall, reference.processor,
                    ours.wall / reference.wall);
    };
    line((std::to_string(CPU_COUNT(&every)) + " processors").c_str(), oursAll, gzipAll);
    line(("processor " + std::to_string(first)).c_str(), oursOne, gzipOne);
    fs::remove_all(dir);
    return 0;
}
