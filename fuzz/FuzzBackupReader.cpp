// Feeds arbitrary bytes to the archive reader: it must refuse damage with an
// error or EBackupError, never crash, hang or write outside its folder.
#include "FuzzWorkspace.h"
#include "settings/BackupFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Workspace : ScratchFolder {
    fs::path archive = root / "Vol.kbf", second = root / "Vol.002", target = root / "back";
    Workspace() : ScratchFolder("kavor-fuzz") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace ws;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = input.find(volumeSeparator);
    std::error_code ec;
    put(ws.archive, input.substr(0, cut));
    if (cut == std::string_view::npos) fs::remove(ws.second, ec);
    else put(ws.second, input.substr(cut + volumeSeparator.size()));

    TBackupFile reader;
    reader.GetArchiveTitle(ws.archive.string());
    try {
        reader.Restore(ws.archive.string(), ws.target.string());
    } catch (const EBackupError&) {
    }
    if (reader.Busy()) std::abort();
    // Only plain files directly in the target folder may appear.
    for (const auto& entry : fs::directory_iterator(ws.root)) {
        auto name = entry.path().filename();
        if (name != "Vol.kbf" && name != "Vol.002" && name != "back") std::abort();
    }
    if (fs::is_directory(ws.target)) {
        for (const auto& entry : fs::directory_iterator(ws.target))
            if (!entry.is_regular_file()) std::abort();
        fs::remove_all(ws.target, ec);
    }
    return 0;
}
