// Writes a few genuine archives as the fuzzer's starting corpus.
#include "FuzzWorkspace.h"
#include "settings/BackupFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_backup_seeds <corpus folder>\n");
        return 2;
    }
    fs::path corpus = argv[1];
    fs::create_directories(corpus);
    fs::path work = corpus / ".work";
    fs::create_directories(work);

    std::mt19937 random(1);
    std::string noise(16385, '\0');
    for (auto& c : noise) c = char(random());
    std::string text;
    while (text.size() < 40000) text += "member 12 租書 2026-12-14 ";

    struct Seed {
        const char* name;
        std::vector<std::string> files;
        int maxSize;
    } seeds[] = {
        {"empty", {""}, 0},
        {"small", {"Kavor data"}, 0},
        {"raw-and-stream", {noise}, 0},
        {"two-files", {text.substr(0, 20000), "x"}, 0},
        {"volumes", {noise + text}, 40000},
    };
    for (const auto& seed : seeds) {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < seed.files.size(); ++i) {
            fs::path file = work / ("Kavor" + std::to_string(i) + ".kav");
            put(file, seed.files[i]);
            list.push_back(file.string());
        }
        TBackupFile backup;
        backup.BackupTitle = "Backup Kavor";
        backup.MaxSize = seed.maxSize;
        if (!backup.Backup(list, (work / "Vol.kbf").string())) return 1;
        std::string bytes = get(work / "Vol.kbf");
        if (fs::exists(work / "Vol.002")) bytes += std::string(volumeSeparator) + get(work / "Vol.002");
        put(corpus / seed.name, bytes);
        fs::remove_all(work);
        fs::create_directories(work);
    }
    fs::remove_all(work);
    return 0;
}
