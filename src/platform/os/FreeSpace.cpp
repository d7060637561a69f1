#include "platform/os/FreeSpace.h"

#include <sys/statvfs.h>

#include <filesystem>

namespace {
std::optional<std::int64_t> testBytes;
}

void setTestFreeDiskBytes(std::optional<std::int64_t> bytes) { testBytes = bytes; }

std::int64_t freeDiskBytes(const std::string& path) {
    if (testBytes) return *testBytes;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = path.empty() ? fs::current_path(ec) : fs::path(path);
    // The file itself may not exist yet: ask the nearest folder that does.
    while (!p.empty() && !fs::exists(p, ec)) {
        fs::path parent = p.parent_path();
        if (parent == p) break;
        p = parent;
    }
    if (p.empty()) p = ".";
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}
