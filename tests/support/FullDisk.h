#pragma once
// A disk that fills up on purpose. While a FullDisk lives, the data file is
// reopened through a file layer of its own; once `fill()` is called every
// write to the data file or its journal fails as on a full disk.
#include <optional>

// The file layer alone, for a store the test opens itself: while it lives,
// every file SQLite opens goes through it, and once `fill()` is called every
// write fails as on a full disk.
class FullDiskLayer {
public:
    FullDiskLayer();
    ~FullDiskLayer();
    FullDiskLayer(const FullDiskLayer&) = delete;
    FullDiskLayer& operator=(const FullDiskLayer&) = delete;

    void fill();
};

class FullDisk {
public:
    // Commits what is pending and reopens the test's database "Kavor".
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fill();

private:
    std::optional<FullDiskLayer> layer_;
};
