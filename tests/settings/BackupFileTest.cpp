#include "settings/BackupArchive.h"
#include "settings/BackupFile.h"
#include "settings/BackupIo.h"
#include "settings/BackupWriter.h"

#include "platform/text/Cp950.h"
#include "support/ShopFolder.h"

#include "BackupSupport.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <set>

using namespace backuptest;
namespace fs = std::filesystem;

namespace {

class BackupFileTest : public ShopFolderTest {
protected:
    void SetUp() override {
        ShopFolderTest::SetUp();
        root = folder.string();
    }

    // Writes a file with its last-write time (local, an even second).
    void writeDataFile(const std::string& name, const std::string& bytes,
                       std::time_t when = localMoment(2026, 12, 14, 10, 0, 0)) {
        fs::create_directories(fs::path(path(name)).parent_path());
        writeFile(name, bytes);
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
    }

    static std::time_t lastWrite(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mtime : -1;
    }

    // Every entry of a folder, by name.
    std::set<std::string> listing(const std::string& name = "") const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder / name)) names.insert(e.path().filename().string());
        return names;
    }

    // The zlib stream a fresh level-1 compressor makes of bytes, or "" when
    // it does not fit the 16384-byte output.
    static std::string zlibBlock(const std::string& bytes) {
        uLongf length = compressBound(uLong(bytes.size()));
        std::string out(length, '\0');
        EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                            reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 1),
                  Z_OK);
        out.resize(length);
        return out.size() <= 16384 ? out : "";
    }

    // The blocks of a file as the archive stores them.
    static std::string blocksOf(const std::string& bytes) {
        std::string out;
        for (std::size_t at = 0; at < bytes.size(); at += 16384) {
            std::string chunk = bytes.substr(at, 16384);
            std::string z = zlibBlock(chunk);
            out += z.empty() ? i32(-std::int32_t(chunk.size())) + chunk : i32(std::int32_t(z.size())) + z;
        }
        return out;
    }

    std::string root;
};

const std::uint32_t dosAt20261214_1000 = (46u << 9 | 12u << 5 | 14u) << 16 | 10u << 11;

TEST_F(BackupFileTest, EmptyDataFileGivesTheSmallestArchiveAndComesBackWithItsDate) {
    writeDataFile("Kavor.kav", "");
    ASSERT_TRUE(writeBackup(root, path("Kavor0.kbf")));

    std::string expected = text("Backup Kavor") + i32(0) + i32(1) + text(root + "/Kavor.kav") +
                           i32(std::int32_t(dosAt20261214_1000)) + marker + i32(0) + i32(0);
    EXPECT_EQ(readFile("Kavor0.kbf"), expected);

    TBackupFile restorer;
    ASSERT_TRUE(restorer.Restore(path("Kavor0.kbf"), path("back")));
    EXPECT_EQ(readFile("back/Kavor.kav"), "");
    EXPECT_EQ(lastWrite(path("back/Kavor.kav")), localMoment(2026, 12, 14, 10, 0, 0));
    EXPECT_EQ(restorer.FilesDone(), 1);
}

TEST_F(BackupFileTest, BlocksAreZlibStreamsOrRawWhenTheStreamDoesNotFit) {
    std::string random = randomBytes(16384, 1);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one byte", "x"},
        {"16384 zero bytes", std::string(16384, '\0')},
        {"16384 random bytes", random},
        {"16384 random bytes then one", random + "y"},
        {"three blocks and a bit", compressibleBytes(3 * 16384 + 5, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeDataFile("data", c.bytes);
        TBackupFile backup;
        backup.Threads = 4;
        ASSERT_TRUE(backup.Backup({path("data")}, path("a.kbf")));
        std::string expected = text("") + i32(std::int32_t(c.bytes.size())) + i32(1) + text(path("data")) +
                               i32(std::int32_t(dosAt20261214_1000)) + marker + blocksOf(c.bytes) + i32(0) + i32(0);
        EXPECT_EQ(readFile("a.kbf"), expected);
    }
    // The example of the format: random data stored raw, the last byte as a 9-byte stream.
    std::string archive = readFile("a.kbf");
    std::string piece = blocksOf(random + "y");
    EXPECT_EQ(piece.substr(0, 4), i32(-16384));
    EXPECT_EQ(piece.substr(4 + 16384, 4), i32(9));
    EXPECT_LT(zlibBlock(std::string(16384, '\0')).size(), 100u);
}

TEST_F(BackupFileTest, FullVolumeContinuesInNumberedVolumeFile) {
    std::string bytes = randomBytes(3 * 16384, 3);
    writeDataFile("data", bytes);
    TBackupFile backup;
    backup.MaxSize = 40000;
    std::vector<int> asked;
    backup.OnNeedDisk = [&](TBackupFile&, std::uint16_t disk, bool& go) {
        asked.push_back(disk);
        go = true;
    };
    ASSERT_TRUE(backup.Backup({path("data")}, path("Vol.kbf")));
    EXPECT_EQ(asked, std::vector<int>{2});

    std::string b1 = bytes.substr(0, 16384), b2 = bytes.substr(16384, 16384), b3 = bytes.substr(32768);
    std::string first = text("") + i32(3 * 16384) + i32(1) + text(path("data")) +
                        i32(std::int32_t(dosAt20261214_1000)) + marker + i32(-16384) + b1 + i32(-16384) + b2 +
                        i32(0) + text("NEXT:DISK002");
    EXPECT_EQ(readFile("Vol.kbf"), first);
    EXPECT_EQ(readFile("Vol.002"), marker + i32(-16384) + b3 + i32(0) + i32(0));
}

TEST_F(BackupFileTest, ALargeFileIsLaidOutBlockByBlockInOneVolumeOrMany) {
    // Megabytes of text, random bytes and zeros, and a short last block.
    std::string bytes = compressibleBytes(3u << 20, 21) + randomBytes(1u << 20, 22) + std::string(1u << 20, '\0') +
                        compressibleBytes(12345, 23);
    writeDataFile("Kavor.kav", bytes);
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at < bytes.size(); at += 16384) blocks.push_back(blocksOf(bytes.substr(at, 16384)));
    const std::string head = text("") + i32(std::int32_t(bytes.size())) + i32(1) + text(path("Kavor.kav")) +
                             i32(std::int32_t(dosAt20261214_1000));

    for (std::int32_t maxSize : {0, 1000000}) {
        // A volume takes blocks while it is below the limit less one block and some slack.
        std::vector<std::string> expected{head};
        for (std::size_t next = 0;;) {
            std::string& volume = expected.back();
            volume += marker;
            while (next < blocks.size() && (maxSize == 0 || std::int64_t(volume.size()) < maxSize - 16484))
                volume += blocks[next++];
            volume += i32(0);
            if (next == blocks.size()) {
                volume += i32(0);
                break;
            }
            volume += text("NEXT:DISK" + BackupArchive::volumeDigits(unsigned(expected.size() + 1)));
            expected.emplace_back();
        }
        for (int threads : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << maxSize << " bytes a volume, " << threads << " threads");
            TBackupFile backup;
            backup.MaxSize = maxSize;
            backup.Threads = threads;
            ASSERT_TRUE(backup.Backup({path("Kavor.kav")}, path("Big.kbf")));
            for (std::size_t v = 0; v < expected.size(); ++v) {
                std::string name = v == 0 ? "Big.kbf" : BackupArchive::volumePath("Big.kbf", unsigned(v + 1));
                EXPECT_TRUE(readFile(name) == expected[v]) << name;
                fs::remove(path(name));
            }
            EXPECT_EQ(listing(), std::set<std::string>{"Kavor.kav"});
        }
    }
}

TEST_F(BackupFileTest, VolumesStayWithinTheLimitAndRestoreAcrossThem) {
    std::string one = compressibleBytes(120000, 4) + randomBytes(70000, 5);
    std::string two = randomBytes(50000, 6);
    writeDataFile("one", one);
    writeDataFile("two", two);
    for (std::int32_t maxSize : {16489, 20000, 33000, 70000}) {
        SCOPED_TRACE(maxSize);
        TBackupFile backup;
        backup.MaxSize = maxSize;
        std::vector<int> asked;
        backup.OnNeedDisk = [&](TBackupFile&, std::uint16_t disk, bool& go) { asked.push_back(disk); };
        ASSERT_TRUE(backup.Backup({path("one"), path("two")}, path("Multi.kbf")));
        ASSERT_FALSE(asked.empty());
        for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], int(i) + 2);
        std::vector<std::string> volumes = {"Multi.kbf"};
        for (int disk : asked) volumes.push_back(BackupArchive::volumePath("Multi.kbf", unsigned(disk)));
        for (const auto& v : volumes) EXPECT_LE(fs::file_size(path(v)), std::uintmax_t(maxSize)) << v;

        TBackupFile restorer;
        std::vector<int> restoreAsked;
        restorer.OnNeedDisk = [&](TBackupFile&, std::uint16_t disk, bool&) { restoreAsked.push_back(disk); };
        ASSERT_TRUE(restorer.Restore(path("Multi.kbf"), path("back")));
        EXPECT_EQ(restoreAsked, asked);
        EXPECT_TRUE(readFile("back/one") == one);
        EXPECT_TRUE(readFile("back/two") == two);
        for (const auto& v : volumes) fs::remove(path(v));
    }
}

TEST_F(BackupFileTest, VolumeTooSmallForAnyBlockEndsWhenTheQuestionIsAnsweredStop) {
    writeDataFile("data", "some bytes");
    writeFile("Old.kbf", "previous archive");
    for (std::int32_t maxSize : {16488, 1, -5}) {
        SCOPED_TRACE(maxSize);
        TBackupFile backup;
        backup.MaxSize = maxSize;
        std::vector<int> asked;
        backup.OnNeedDisk = [&](TBackupFile&, std::uint16_t disk, bool& go) {
            asked.push_back(disk);
            go = asked.size() < 3;
        };
        EXPECT_FALSE(backup.Backup({path("data")}, path("Old.kbf")));
        EXPECT_EQ(asked, (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(backup.ErrorCode(), 0);
        EXPECT_EQ(readFile("Old.kbf"), "previous archive");
        EXPECT_EQ(listing(), (std::set<std::string>{"data", "Old.kbf"}));
    }
}

TEST_F(BackupFileTest, FilesOfManySizesComeBackAlikeWhateverTheThreads) {
    std::vector<std::size_t> sizes = {0, 1, 100, 16383, 16384, 16385, 3 * 16384 + 5, (1u << 20) + 7};
    std::vector<std::string> names, contents;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        names.push_back("f" + std::to_string(i));
        contents.push_back(i % 2 ? randomBytes(sizes[i], unsigned(i)) : compressibleBytes(sizes[i], unsigned(i)));
        writeDataFile(names[i], contents[i], localMoment(2025, 3, int(i) + 1, 8, 30, 2 * int(i)));
    }
    writeFile("Set.kbf", "old archive");
    std::vector<std::string> list;
    for (const auto& n : names) list.push_back(path(n));
    list.push_back(path(names[3]));  // named twice, stored once
    list.push_back(path("Set.kbf"));  // the archive itself is never stored

    std::string archives[2];
    int threads[2] = {1, 8};
    for (int t = 0; t < 2; ++t) {
        TBackupFile backup;
        backup.Threads = threads[t];
        std::vector<int> percents;
        backup.OnProgress = [&](TBackupFile&, const std::string&, int percent, bool&) { percents.push_back(percent); };
        ASSERT_TRUE(backup.Backup(list, path("Set.kbf")));
        EXPECT_EQ(backup.FileCount(), int(names.size()));
        EXPECT_EQ(backup.FilesDone(), int(names.size()));
        EXPECT_EQ(percents.front(), 0);
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        archives[t] = readFile("Set.kbf");
    }
    EXPECT_TRUE(archives[0] == archives[1]) << "the archive depends on the thread count";

    TBackupFile restorer;
    ASSERT_TRUE(restorer.Restore(path("Set.kbf"), path("back") + "/"));
    EXPECT_EQ(restorer.FilesDone(), int(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(readFile("back/" + names[i]) == contents[i]);
        EXPECT_EQ(lastWrite(path("back/" + names[i])), localMoment(2025, 3, int(i) + 1, 8, 30, 2 * int(i)));
    }
    EXPECT_EQ(listing("back").size(), names.size());
}

TEST_F(BackupFileTest, StoppedOrFailedBackupKeepsThePreviousArchive) {
    writeDataFile("Kavor.kav", compressibleBytes(100000, 7));
    writeFile("Kavor3.kbf", "yesterday");

    TBackupFile stopped;
    stopped.OnProgress = [](TBackupFile& sender, const std::string& name, int percent, bool&) {
        if (percent > 20) sender.Stop();
    };
    EXPECT_FALSE(stopped.Backup({path("Kavor.kav")}, path("Kavor3.kbf")));
    EXPECT_EQ(stopped.ErrorCode(), 0);
    EXPECT_EQ(readFile("Kavor3.kbf"), "yesterday");
    EXPECT_EQ(listing(), (std::set<std::string>{"Kavor.kav", "Kavor3.kbf"}));

    struct Case {
        const char* what;
        std::string startFolder, archive;
        int error;
    } cases[] = {
        {"no data file", root + "/nowhere", path("Kavor3.kbf"), TBackupFile::errReadFile},
        {"no archive folder", root, path("missing/Kavor3.kbf"), TBackupFile::errWriteArchive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, std::string>> errors;
        EXPECT_FALSE(writeBackup(c.startFolder, c.archive, [&](TBackupFile&, int code, const std::string& text) {
            errors.emplace_back(code, text);
        }));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, c.error);
        EXPECT_EQ(errors[0].second, TBackupFile::ErrorText(c.error));
        EXPECT_EQ(readFile("Kavor3.kbf"), "yesterday");
    }
    EXPECT_EQ(TBackupFile::ErrorText(4), "Cannot write to archive");

    ASSERT_TRUE(writeBackup(root + "/", path("Kavor3.kbf")));
    TBackupFile reader;
    EXPECT_EQ(reader.GetArchiveTitle(path("Kavor3.kbf")), "Backup Kavor");
    EXPECT_EQ(reader.TotalSize(), 100000);
    EXPECT_EQ(reader.FileCount(), 1);
    EXPECT_EQ(listing(), (std::set<std::string>{"Kavor.kav", "Kavor3.kbf"}));
}

TEST_F(BackupFileTest, ABackupOverAKilledOneLeavesOneArchiveAndNoTemporary) {
    writeDataFile("Kavor.kav", compressibleBytes(100000, 5));
    writeFile("Kavor3.kbf", "yesterday");
    // A backup killed midway leaves its temporary as it was last written.
    auto killed = [&](const std::string& archive, std::chrono::minutes ago) {
        std::string temp;
        int fd = createTempBeside(path(archive), temp);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "half an archive", 15), 15);
        ::close(fd);
        fs::last_write_time(temp, fs::file_time_type::clock::now() - ago);
        return fs::path(temp).filename().string();
    };
    killed("Kavor3.kbf", std::chrono::hours(1));
    killed("Kavor3.kbf", std::chrono::hours(30));
    // Another program backing up to the same name now, and other names.
    const std::string running = killed("Kavor3.kbf", std::chrono::minutes(1));
    const std::string otherArchive = killed("Kavor4.kbf", std::chrono::hours(1));
    for (const char* name : {".Kavor3.kbf.keep", "Kavor3.kbf.bak", ".Kavor3.kbf.A1B2C3"}) {
        writeFile(name, "kept");
        fs::last_write_time(path(name), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    ASSERT_TRUE(writeBackup(root, path("Kavor3.kbf")));
    TBackupFile reader;
    EXPECT_EQ(reader.GetArchiveTitle(path("Kavor3.kbf")), "Backup Kavor");
    EXPECT_EQ(reader.TotalSize(), 100000);
    EXPECT_EQ(listing(), (std::set<std::string>{"Kavor.kav", "Kavor3.kbf", running, otherArchive, ".Kavor3.kbf.keep",
                                                "Kavor3.kbf.bak", ".Kavor3.kbf.A1B2C3"}));
}

TEST_F(BackupFileTest, Big5NamesAreStoredAsCp950AndSplitByCharacters) {
    // 功 and 許 end in the byte 0x5C, the code of "\".
    std::string name = "功能許.dat";
    writeDataFile(name, "內容");
    TBackupFile backup;
    ASSERT_TRUE(backup.Backup({path(name)}, path("a.kbf")));
    std::string stored = toCp950(path(name));
    EXPECT_NE(readFile("a.kbf").find(text(stored)), std::string::npos);

    TBackupFile restorer;
    ASSERT_TRUE(restorer.Restore(path("a.kbf"), path("back")));
    EXPECT_EQ(readFile("back/" + name), "內容");
    EXPECT_EQ(listing("back"), std::set<std::string>{name});
}

// An archive written by hand: header, then the given entries, then the end.
std::string handMade(const std::string& entries) { return text("Backup Kavor") + i32(0) + i32(1) + entries; }

std::string fileEntry(const std::string& name, const std::string& blocks) {
    return text(name) + i32(std::int32_t(dosAt20261214_1000)) + marker + blocks + i32(0);
}

TEST_F(BackupFileTest, FileListEntryIsNeverWrittenBackAndBackslashNamesGiveTheirFilePart) {
    std::string archive = handMade(fileEntry("FILE:LIST", i32(-5) + "a\t1=2") +
                                   fileEntry("C:\\shop\\Kavor.kav", i32(-4) + "data") + i32(0));
    writeFile("hand.kbf", archive);
    TBackupFile restorer;
    ASSERT_TRUE(restorer.Restore(path("hand.kbf"), path("back")));
    EXPECT_EQ(listing("back"), std::set<std::string>{"Kavor.kav"});
    EXPECT_EQ(readFile("back/Kavor.kav"), "data");
}

TEST_F(BackupFileTest, DamagedArchivesAreRefusedAndLeaveTheDataFile) {
    std::string hello = zlibBlock("hello");
    std::string overflow = zlibBlock(std::string(16385, 'z'));  // inflates past one block
    std::string goodFile = fileEntry("Kavor.kav", i32(-4) + "data");
    struct Case {
        const char* what;
        std::string archive;
        std::string second;  // Vol.002 when not empty
        int error;           // -1: refused by an exception
    } cases[] = {
        {"block longer than 16384", handMade(text("Kavor.kav") + i32(0) + marker + i32(16385) + std::string(16385, 'a') + i32(0) + i32(0)), "", TBackupFile::errReadFile},
        {"raw block longer than 16384", handMade(text("Kavor.kav") + i32(0) + marker + i32(-16385) + std::string(16385, 'a') + i32(0) + i32(0)), "", TBackupFile::errReadFile},
        {"block length INT_MIN", handMade(text("Kavor.kav") + i32(0) + marker + i32(INT_MIN) + i32(0) + i32(0)), "", TBackupFile::errReadFile},
        {"skipped block longer than 16384", handMade(fileEntry("FILE:LIST", i32(-16385) + std::string(16385, 'a')) + goodFile + i32(0)), "", -1},
        {"name of 4097 bytes", handMade(text(std::string(4097, 'n')) + i32(0) + marker + i32(0) + i32(0)), "", -1},
        {"negative name length", handMade(i32(-3) + "abc"), "", -1},
        {"stream with bytes after its end", handMade(fileEntry("Kavor.kav", i32(std::int32_t(hello.size() + 1)) + hello + "X") + i32(0)), "", TBackupFile::errCompression},
        {"stream cut short", handMade(fileEntry("Kavor.kav", i32(std::int32_t(hello.size() - 1)) + hello.substr(0, hello.size() - 1)) + i32(0)), "", TBackupFile::errCompression},
        {"stream longer than a block", handMade(fileEntry("Kavor.kav", i32(std::int32_t(overflow.size())) + overflow) + i32(0)), "", TBackupFile::errCompression},
        {"wrong piece marker while writing", handMade(text("Kavor.kav") + i32(0) + "RZ3" + std::string(1, '\0') + i32(0) + i32(0)), "", TBackupFile::errReadFile},
        {"wrong piece marker while skipping", handMade(text("FILE:LIST") + i32(0) + "RZ3" + std::string(1, '\0') + i32(0) + i32(0)), "", -1},
        {"no end of archive", handMade(goodFile), "", -1},
        {"volume change before any file", handMade(text("NEXT:DISK002")), marker + i32(0) + i32(0), -1},
        {"volume change to a later volume", handMade(text("Kavor.kav") + i32(0) + marker + i32(-4) + "data" + i32(0) + text("NEXT:DISK003")), marker + i32(0) + i32(0), -1},
        {"truncated header", text("Backup Kavor") + i32(0), "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("Vol.kbf", c.archive);
        if (!c.second.empty()) {
            writeFile("Vol.002", c.second);
            writeFile("Vol.003", c.second);
        }
        writeDataFile("back/Kavor.kav", "precious");
        TBackupFile restorer;
        std::vector<int> errors;
        restorer.OnError = [&](TBackupFile&, int code, const std::string&) { errors.push_back(code); };
        if (c.error < 0) {
            EXPECT_THROW(restorer.Restore(path("Vol.kbf"), path("back")), EBackupError);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_FALSE(restorer.Restore(path("Vol.kbf"), path("back")));
            EXPECT_EQ(errors, std::vector<int>{c.error});
        }
        EXPECT_FALSE(restorer.Busy());
        EXPECT_EQ(readFile("back/Kavor.kav"), "precious");
        EXPECT_EQ(listing("back"), std::set<std::string>{"Kavor.kav"});
    }
}

TEST_F(BackupFileTest, TruncatedOrFlippedArchivesNeverCrashNorPassForWhole) {
    writeDataFile("Kavor.kav", compressibleBytes(20000, 8) + randomBytes(20000, 9));
    ASSERT_TRUE(writeBackup(root, path("Kavor0.kbf")));
    const std::string whole = readFile("Kavor0.kbf");
    auto restoreFrom = [&](const std::string& bytes) {
        writeFile("Kavor0.kbf", bytes);
        writeDataFile("back/Kavor.kav", "precious");
        TBackupFile restorer;
        bool ok = false;
        try {
            ok = restorer.Restore(path("Kavor0.kbf"), path("back"));
        } catch (const EBackupError&) {
        }
        if (!ok) {
            EXPECT_EQ(readFile("back/Kavor.kav"), "precious");
            EXPECT_EQ(listing("back"), std::set<std::string>{"Kavor.kav"});
        }
        fs::remove_all(path("back"));
        return ok;
    };
    for (std::size_t cut = 0; cut < whole.size(); cut += cut < 120 ? 1 : 97) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(restoreFrom(whole.substr(0, cut)));
    }
    std::mt19937 random(10);
    for (int i = 0; i < 300; ++i) {
        std::string damaged = whole;
        std::size_t at = i < 150 ? std::size_t(i) : random() % whole.size();
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
        SCOPED_TRACE(at);
        restoreFrom(damaged);
    }
}

TEST_F(BackupFileTest, RestoreAsksForAMissingVolumeUntilItIsThereOrStopped) {
    writeDataFile("data", randomBytes(3 * 16384, 11));
    TBackupFile backup;
    backup.MaxSize = 40000;
    ASSERT_TRUE(backup.Backup({path("data")}, path("Vol.kbf")));
    fs::rename(path("Vol.002"), path("away"));

    writeDataFile("back/data", "precious");
    TBackupFile stopped;
    std::vector<int> asked;
    stopped.OnNeedDisk = [&](TBackupFile&, std::uint16_t disk, bool& go) {
        asked.push_back(disk);
        go = asked.size() < 3;
    };
    EXPECT_FALSE(stopped.Restore(path("Vol.kbf"), path("back")));
    EXPECT_EQ(asked, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(stopped.ErrorCode(), 0);
    EXPECT_EQ(readFile("back/data"), "precious");

    TBackupFile unattended;  // no one to ask: a missing volume ends the run
    EXPECT_FALSE(unattended.Restore(path("Vol.kbf"), path("back")));
    EXPECT_EQ(readFile("back/data"), "precious");

    TBackupFile patient;
    asked.clear();
    patient.OnNeedDisk = [&](TBackupFile&, std::uint16_t disk, bool&) {
        asked.push_back(disk);
        if (asked.size() == 2) fs::rename(path("away"), path("Vol.002"));
    };
    EXPECT_TRUE(patient.Restore(path("Vol.kbf"), path("back")));
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    EXPECT_TRUE(readFile("back/data") == readFile("data"));
    EXPECT_EQ(listing("back"), std::set<std::string>{"data"});
}

TEST(BackupArchiveNames, VolumeNamesAndDosDates) {
    using namespace BackupArchive;
    EXPECT_EQ(volumePath("/shop/Kavor0.kbf", 2), "/shop/Kavor0.002");
    EXPECT_EQ(volumePath("/shop.d/a.b.kbf", 10), "/shop.d/a.b.010");
    EXPECT_EQ(volumePath("/shop.d/backup", 3), "/shop.d/backup.003");
    EXPECT_EQ(volumeDigits(1002), "002");
    EXPECT_EQ(fromDosDateTime(toDosDateTime(localMoment(2026, 12, 14, 23, 59, 58))),
              localMoment(2026, 12, 14, 23, 59, 58));
    EXPECT_EQ(toDosDateTime(localMoment(1975, 1, 1, 0, 0, 0)), (1u << 5 | 1u) << 16);
    EXPECT_EQ(fromDosDateTime(0), -1);
}

}  // namespace
