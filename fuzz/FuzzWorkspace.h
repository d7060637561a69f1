#pragma once
// What the fuzz targets share: a scratch folder for the files an input
// becomes, and the archive's volume separator.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

// A fuzz input is the first volume of an archive, optionally followed by the
// separator and the second volume.
inline constexpr std::string_view volumeSeparator = "\n--KAVOR-VOLUME-2--\n";

// A fresh folder named `name`-XXXXXX, removed with all it holds at the end.
// On tmpfs when there is one: restored files are synced to disk.
struct ScratchFolder {
    std::filesystem::path root;
    explicit ScratchFolder(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / (name + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The file holds exactly these bytes.
inline void put(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}
