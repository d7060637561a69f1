// Tab 備份 and backupTo: archives of the data file, their volumes, and the
// restore that replaces the data file only with a complete file of ours.
#include "SettingsFixture.h"

#include "common/YesNoForm.h"
#include "settings/BackupIo.h"
#include "settings/BackupWriter.h"
#include "settings/ShopBackup.h"

#include "BackupSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class BackupRestore : public SettingsTest {
protected:
    std::vector<std::string> categoryNames() {
        std::vector<std::string> names;
        dbCursor<Category> c;
        if (c.select() > 0) {
            do names.push_back(c->name);
            while (c.next());
        }
        return names;
    }
    void reopen() {
        if (!database.isOpen()) {
            ASSERT_TRUE(database.open("Kavor", path("Kavor.kav").c_str()));
        }
    }
    // Runs the restore command for an archive, answering its dialogs.
    void restoreFrom(const std::string& archive, const std::string& result,
                     const std::vector<std::string>& componentErrors = {}) {
        auto f = openScreen();
        ModalScript script;
        script.expectOpenFile(archive, [](const FileDialogRequest& r) {
            EXPECT_EQ(r.filter, "Kavor Backup File|*.kbf");
            EXPECT_EQ(r.defaultExt, "kbf");
            EXPECT_EQ(r.fileName, "Kavor");
        });
        script.expectQuestion("修復會取代現有的資料庫, 確定嗎?", true);
        for (const auto& e : componentErrors) script.expectPlainMessage(e);
        script.expectMessage(result);
        clickButton(f->backups->restore);
        script.verifyAllShown();
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        EXPECT_FALSE(database.isOpen());
        EXPECT_TRUE(f->isEnabled());
        exitCodes.clear();
    }
    // A large incompressible member remark, so the data file spans volumes.
    void addBulk(std::size_t bytes) {
        Member m;
        m.id = 99;
        std::string noise = backuptest::randomBytes(bytes, 7);
        for (char& ch : noise) ch = static_cast<char>('!' + static_cast<unsigned char>(ch) % 90);
        m.remark = noise;
        insert(m);
        database.commit();
    }
};

TEST_F(BackupRestore, RoundTripBringsTheOldDataBack) {
    addRentalCategory("COMIC");
    database.commit();
    TSystemForm hidden;
    hidden.startFolder = folder.string();
    writeFile("Kavor1.kbf", "an older slot");
    EXPECT_TRUE(hidden.backupTo(path("Kavor1.kbf")));  // replaces the slot file
    EXPECT_TRUE(hidden.archivePath.empty());

    addRentalCategory("NOVEL");
    database.commit();
    EXPECT_EQ(categoryNames().size(), 2u);

    restoreFrom(path("Kavor1.kbf"), "修復完成. 請從新執行程式.");
    reopen();
    EXPECT_EQ(categoryNames(), std::vector<std::string>{"COMIC"});
    EXPECT_FALSE(fs::exists(path("Kavor.kav-journal")));
    // Nothing of the private unpacking folder is left.
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind(".kavor-restore", 0), std::string::npos);
}

// Once the restore says it is done, a power cut cannot bring the old file
// back: the data file's folder is synced after the restored file took its name.
TEST_F(BackupRestore, ARestoreIsOnDiskOnceItIsReported) {
    TSystemForm hidden;
    hidden.startFolder = folder.string();
    ASSERT_TRUE(hidden.backupTo(path("Kavor1.kbf")));
    auto inode = [this] {
        struct stat st {};
        return ::stat(path("Kavor.kav").c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto liveInode = inode();
    // For each sync of the shop's folder: whether the data file was then the restored one.
    std::vector<bool> restoredWhenSynced;
    setFolderSyncWatcher([&](const std::string& synced) {
        std::error_code ec;
        if (fs::equivalent(synced, folder, ec)) restoredWhenSynced.push_back(inode() != liveInode);
    });
    restoreFrom(path("Kavor1.kbf"), "修復完成. 請從新執行程式.");
    setFolderSyncWatcher(nullptr);
    EXPECT_NE(inode(), liveInode);
    EXPECT_EQ(restoredWhenSynced, std::vector<bool>{true});
}

TEST_F(BackupRestore, DamagedArchivesLeaveTheDataFileAsItWas) {
    addRentalCategory("COMIC");
    database.commit();
    ASSERT_TRUE(writeBackup(folder.string(), path("good.kbf")));
    std::string good = readFile("good.kbf");
    database.close();
    std::string live = readFile("Kavor.kav");
    reopen();

    // The first block's zlib stream, spoilt: it no longer inflates.
    std::size_t titleLength = static_cast<unsigned char>(good[0]);
    std::size_t entry = 4 + titleLength + 8;
    std::size_t nameLength = static_cast<unsigned char>(good[entry]) | static_cast<unsigned char>(good[entry + 1]) << 8;
    std::size_t firstBlock = entry + 4 + nameLength + 4 + 4 + 4;
    std::string spoilt = good;
    spoilt[firstBlock + 20] = static_cast<char>(spoilt[firstBlock + 20] ^ 0x55);
    writeFile("spoilt.kbf", spoilt);
    writeFile("truncated.kbf", good.substr(0, good.size() - 4));  // no end of archive
    writeFile("cut.kbf", good.substr(0, good.size() / 2));

    restoreFrom(path("spoilt.kbf"), "修復失敗. 請從新執行程式.", {"Compression error"});
    EXPECT_EQ(readFile("Kavor.kav"), live);
    reopen();
    restoreFrom(path("truncated.kbf"), "修復失敗. 請從新執行程式.");
    EXPECT_EQ(readFile("Kavor.kav"), live);
    reopen();
    restoreFrom(path("cut.kbf"), "修復失敗. 請從新執行程式.", {"Cannot read file"});
    EXPECT_EQ(readFile("Kavor.kav"), live);
    reopen();
    EXPECT_EQ(categoryNames(), std::vector<std::string>{"COMIC"});
}

TEST_F(BackupRestore, OnlyADataFileOfOursNamedKavorKavIsRestored) {
    database.close();
    std::string live = readFile("Kavor.kav");
    reopen();

    // An archive of another program's data file: it is not ours.
    fs::create_directories(folder / "old");
    writeFile("old/Kavor.kav", backuptest::randomBytes(50000, 3));
    ASSERT_TRUE(writeBackup((folder / "old").string(), path("other.kbf")));
    restoreFrom(path("other.kbf"), "修復失敗. 請從新執行程式.");
    EXPECT_EQ(readFile("Kavor.kav"), live);

    // Other entries of an archive never reach the start folder.
    reopen();
    addRentalCategory("FROM ARCHIVE");
    database.commit();
    fs::create_directories(folder / "other" / "sub");
    fs::copy_file(path("Kavor.kav"), folder / "other" / "sub" / "Kavor.kav");
    writeFile("other/evil.txt", "x");
    TBackupFile packer;
    ASSERT_TRUE(packer.Backup({(folder / "other" / "evil.txt").string(), (folder / "other" / "sub" / "Kavor.kav").string()},
                              path("mixed.kbf")));
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.select();
        c.removeAllSelected();
        database.commit();
    }
    restoreFrom(path("mixed.kbf"), "修復完成. 請從新執行程式.");
    EXPECT_FALSE(fs::exists(path("evil.txt")));
    reopen();
    EXPECT_EQ(categoryNames(), std::vector<std::string>{"FROM ARCHIVE"});
}

TEST_F(BackupRestore, RestoreOfAMissingFileOrAnsweredNoChangesNothing) {
    auto f = openScreen();
    ModalScript script;
    script.expectOpenFile(path("none.kbf")).expectMessage("檔案不存在.");
    clickButton(f->backups->restore);
    writeFile("some.kbf", "x");
    script.expectOpenFile(path("some.kbf")).expectQuestion("修復會取代現有的資料庫, 確定嗎?", false);
    clickButton(f->backups->restore);
    script.expectOpenFile(std::nullopt);
    clickButton(f->backups->restore);
    script.verifyAllShown();
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(database.isOpen());
}

TEST_F(BackupRestore, ManualBackupReopensTheDatabaseAndClosesTheScreen) {
    addRentalCategory("COMIC");
    database.commit();
    writeFile("a.kbf", "keep me");
    auto f = openScreen();
    ModalScript script;
    script.expectSaveFile(path("a.kbf"), [](const FileDialogRequest& r) {
        EXPECT_EQ(r.title, "請輸入備份檔案");
        EXPECT_EQ(r.filter, "卡沃備份檔案|*.kbf");
        EXPECT_EQ(r.defaultExt, "kbf");
        EXPECT_EQ(r.fileName, "Kavor");
    });
    script.expectQuestion(path("a.kbf") + "已存在, 取代它嗎?", false);
    clickButton(f->backups->backup);
    EXPECT_EQ(readFile("a.kbf"), "keep me");
    EXPECT_TRUE(f->isVisible());

    script.expectSaveFile(path("a.kbf")).expectQuestion(path("a.kbf") + "已存在, 取代它嗎?", true);
    script.expectMessage("備份完成.");
    clickButton(f->backups->backup);
    script.verifyAllShown();
    EXPECT_TRUE(database.isOpen());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->backups->ProgressBar1->isHidden());
    EXPECT_EQ(f->backups->ProgressBar1->position(), 100);
    EXPECT_NE(readFile("a.kbf"), "keep me");
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(BackupRestore, ADataFileAnotherCopyTookDuringTheBackupEndsTheProgram) {
    auto f = openScreen();
    int otherCopy = -1;
    ModalScript script;
    script.expectSaveFile(path("a.kbf"));
    script.expectForm<TYesNoForm>([&](TYesNoForm& box) {
        EXPECT_EQ(box.msg->text(), "備份完成.");
        EXPECT_FALSE(database.isOpen());
        // A second copy of the program starts meanwhile and takes the file.
        otherCopy = ::open(path("Kavor.kav.lock").c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_EQ(flock(otherCopy, LOCK_EX | LOCK_NB), 0);
        return mrOk;
    });
    script.expectMessage("資料庫開啟錯誤.");
    clickButton(f->backups->backup);
    script.verifyAllShown();
    ::close(otherCopy);
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    EXPECT_FALSE(database.isOpen());
}

TEST_F(BackupRestore, TheDataFileItselfIsNeverABackupTarget) {
    database.close();
    std::string live = readFile("Kavor.kav");
    reopen();
    TSystemForm hidden;
    hidden.startFolder = folder.string();
    ModalScript script;
    script.expectMessage("備份失敗.");
    EXPECT_FALSE(hidden.backupTo(folder.string() + "/./Kavor.kav"));
    auto f = openScreen();
    script.expectSaveFile(path("Kavor.kav")).expectMessage("備份失敗.");
    clickButton(f->backups->backup);
    script.verifyAllShown();
    EXPECT_TRUE(database.isOpen());
    database.close();
    EXPECT_EQ(readFile("Kavor.kav"), live);
}

TEST_F(BackupRestore, FailedAutomaticBackupShowsTheComponentErrorThenItsOwn) {
    TSystemForm hidden;
    hidden.startFolder = folder.string();
    ModalScript script;
    script.expectPlainMessage("Cannot write to archive").expectMessage("備份失敗.");
    EXPECT_FALSE(hidden.backupTo(path("no/such/folder/Kavor1.kbf")));
    script.verifyAllShown();
}

TEST_F(BackupRestore, VolumesFollowTheFreeSpaceAndRestoreAsksForThem) {
    addRentalCategory("COMIC");
    addBulk(120000);
    ASSERT_TRUE(writeBackup(folder.string(), path("whole.kbf")));
    auto archiveSize = static_cast<std::int64_t>(fs::file_size(path("whole.kbf")));
    ASSERT_GT(archiveSize, 100000);
    writeFile("a.002", "stale");

    // Room for about half the archive: the second volume gets the rest once
    // the question has been answered and there is room again.
    setTestFreeDiskBytes(archiveSize / 2 + 16484 + 1024);
    auto f = openScreen();
    ModalScript script;
    script.expectSaveFile(path("a.kbf"));
    script.expectForm<TYesNoForm>([&](TYesNoForm& d) {
        EXPECT_EQ(d.msg->text(), "請輸入磁碟片#2");
        EXPECT_EQ(d.YesButton->text().toStdString(), "確定");
        EXPECT_EQ(d.NoButton->text().toStdString(), "取消");
        EXPECT_FALSE(f->isEnabled()) << "no command while the archive is written";
        setTestFreeDiskBytes(std::int64_t(1) << 40);
        return mrOk;
    });
    script.expectMessage("備份完成.");
    clickButton(f->backups->backup);
    script.verifyAllShown();
    ASSERT_TRUE(fs::exists(path("a.002")));
    EXPECT_NE(readFile("a.002"), "stale");
    EXPECT_FALSE(fs::exists(path("a.003")));
    EXPECT_LE(static_cast<std::int64_t>(fs::file_size(path("a.kbf"))), archiveSize / 2 + 16484);

    // Restore asks for volume 2 until it is there; nothing is deleted.
    fs::rename(path("a.002"), path("a.002.away"));
    auto g = openScreen();
    script.expectOpenFile(path("a.kbf")).expectQuestion("修復會取代現有的資料庫, 確定嗎?", true);
    script.expectQuestion("請輸入磁碟片#2", true);
    script.expectForm<TYesNoForm>([&](TYesNoForm&) {
        EXPECT_FALSE(g->isEnabled()) << "no command while the data file is restored";
        fs::rename(path("a.002.away"), path("a.002"));
        return mrOk;
    });
    script.expectMessage("修復完成. 請從新執行程式.");
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.select();
        c.removeAllSelected();
        database.commit();
    }
    clickButton(g->backups->restore);
    script.verifyAllShown();
    reopen();
    EXPECT_EQ(categoryNames(), std::vector<std::string>{"COMIC"});
}

TEST_F(BackupRestore, CancelledVolumeQuestionFailsTheBackupYetReopens) {
    addBulk(60000);
    setTestFreeDiskBytes(40000);
    auto f = openScreen();
    ModalScript script;
    script.expectSaveFile(path("b.kbf")).expectQuestion("請輸入磁碟片#2", false).expectMessage("備份失敗.");
    clickButton(f->backups->backup);
    script.verifyAllShown();
    EXPECT_TRUE(database.isOpen());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(fs::exists(path("b.002")));
}

TEST_F(BackupRestore, VolumeSizeFromFreeSpace) {
    EXPECT_EQ(volumeSizeFor(-1), 2147483647);
    EXPECT_EQ(volumeSizeFor(std::int64_t(1) << 40), 2147483647);
    EXPECT_EQ(volumeSizeFor(2147483647), 2147483647 - 1024);
    EXPECT_EQ(volumeSizeFor(100000), 100000 - 1024);
    // The real figure comes from the nearest existing folder of the target.
    EXPECT_GT(freeDiskBytes(path("not/yet/a.kbf")), 0);
    setTestFreeDiskBytes(5000);
    EXPECT_EQ(freeDiskBytes(path("a.kbf")), 5000);
}

TEST_F(BackupRestore, AutomaticBackupSettingsAreSaved) {
    auto f = openScreen();
    f->backups->everyday->setChecked(true);
    f->backups->everytime->setChecked(true);
    f->backups->remainDay->setValue(0);  // the up-down stops at 1
    clickButton(f->backups->saveBackup);
    database.rollback();
    Config c = config();
    EXPECT_TRUE(c.everyday);
    EXPECT_TRUE(c.everytime);
    EXPECT_EQ(c.totalBackup, 1);
}

}  // namespace
