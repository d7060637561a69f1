#pragma once
// A disk that fills up on purpose. While a FullDisk lives, the data file is
// reopened through a file layer of its own; once `fill()` is called every
// write to the data file or its journal fails as on a full disk.
class FullDisk {
public:
    // Commits what is pending and reopens the test's database "Kavor".
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fill();
};
