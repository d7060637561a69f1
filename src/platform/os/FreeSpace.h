#pragma once
// Free bytes of the file system that holds a path, from statvfs. Tests set
// the figure so volume sizes do not depend on the machine's disks.
#include <cstdint>
#include <optional>
#include <string>

// Bytes an unprivileged writer may still use on the file system of `path`
// (a file that need not exist yet: its folder is asked); -1 when unknown.
std::int64_t freeDiskBytes(const std::string& path);

// Every later freeDiskBytes() returns this; nullopt returns to statvfs.
void setTestFreeDiskBytes(std::optional<std::int64_t> bytes);
