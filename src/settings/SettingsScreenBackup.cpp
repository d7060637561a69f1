// Tab 備份: manual backup and restore, the automatic-backup settings, and
// the archive component's progress and next-volume questions.
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/ProgramEnd.h"
#include "common/YesNoForm.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Feedback.h"
#include "platform/os/FreeSpace.h"
#include "settings/BackupArchive.h"
#include "settings/ShopBackup.h"

#include <cstdio>
#include <filesystem>

namespace {
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Keeps the screen from taking commands while the archive component pumps
// the message loop.
struct ScreenDisabled {
    QWidget* screen;
    explicit ScreenDisabled(QWidget* w) : screen(w) { screen->setEnabled(false); }
    ~ScreenDisabled() { screen->setEnabled(true); }
};
}  // namespace

void SettingsScreen::buildBackupTab(QWidget* page) {
    backup = new QPushButton("執行備份", page);
    backup->setGeometry(8, 8, 150, 40);
    restore = new QPushButton("執行修復 ", page);
    restore->setGeometry(170, 8, 150, 40);
    ProgressBar1 = new ProgressBar(page);
    ProgressBar1->setGeometry(8, 60, 500, 24);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();

    auto* group = new QGroupBox("自動備份", page);
    group->setGeometry(4, 100, 400, 130);
    everyday = new QCheckBox("每日", group);
    everyday->setGeometry(8, 24, 100, 24);
    everytime = new QCheckBox("每次離開", group);
    everytime->setGeometry(120, 24, 120, 24);
    auto* l = new Label("保留數目:", group);
    l->setGeometry(8, 58, 70, 24);
    remainDay = new QSpinBox(group);
    remainDay->setGeometry(80, 58, 70, 24);
    remainDay->setRange(1, 100);
    remainDay->setValue(1);
    remainDay->setWrapping(false);
    saveBackup = new QPushButton("儲存", group);
    saveBackup->setGeometry(8, 90, 100, 32);

    onClick(backup, [this] { backupClick(); });
    onClick(restore, [this] { restoreClick(); });
    onClick(saveBackup, [this] { saveBackupClick(); });
}

std::string SettingsScreen::dataFilePath() const { return shopDataFile(startFolder); }

bool SettingsScreen::refuseDataFileTarget(const std::string& path) {
    // Writing the archive over the data file would destroy both.
    if (!isSameFile(path, dataFilePath())) return false;
    showMessageBox("備份失敗.", this);
    return true;
}

bool SettingsScreen::runBackup(const std::string& path) {
    ScreenDisabled disabled(this);
    fileList = {dataFilePath()};
    archivePath = path;
    bool ok = false;
    try {
        ok = BackupFile1.Backup(fileList, path);
    } catch (const std::exception&) {
        // Reported as a failed backup; the database must still be opened again.
    }
    archivePath.clear();
    return ok;
}

void SettingsScreen::backupClick() {
    FileDialogRequest request;
    request.save = true;
    request.title = "請輸入備份檔案";
    request.filter = "卡沃備份檔案|*.kbf";
    request.defaultExt = "kbf";
    request.fileName = "Kavor";
    std::optional<FileChoice> choice = chooseFile(request);
    if (!choice) return;
    std::string path = choice->fileName;
    if (refuseDataFileTarget(path)) return;
    // The archive replaces an existing file only once it is complete, so a
    // failed backup still leaves the earlier archive.
    if (fileExists(path) && !askYesNo(path + "已存在, 取代它嗎?", this)) return;

    {
        BusyCursor busy;
        BackupFile1.MaxSize = volumeSizeFor(freeDiskBytes(path));
        ProgressBar1->show();
        database.close();
        bool ok = runBackup(path);
        showMessageBox(ok ? "備份完成." : "備份失敗.", this);
    }
    if (!reopenShopDatabase(startFolder)) {
        showMessageBox("資料庫開啟錯誤.", this);
        endProgram(1);
        return;
    }
    closeForm();
}

void SettingsScreen::BackupFile1Progress(TBackupFile&, const std::string&, int percent, bool&) {
    ProgressBar1->setPosition(percent);
}

void SettingsScreen::BackupFile1NeedDisk(TBackupFile&, std::uint16_t diskId, bool& cont) {
    TYesNoForm dialog(this);
    dialog.msg->setText("請輸入磁碟片#" + std::to_string(diskId));
    dialog.NoButton->setText("取消");
    dialog.YesButton->setText("確定");
    if (dialog.ShowModal() != mrOk) {
        cont = false;
        return;
    }
    if (!archivePath.empty()) {
        std::string next = BackupArchive::volumePath(archivePath, diskId);
        if (fileExists(next)) std::remove(next.c_str());
        BackupFile1.MaxSize = volumeSizeFor(freeDiskBytes(archivePath));
    }
    cont = true;
}

void SettingsScreen::restoreClick() {
    FileDialogRequest request;
    request.filter = "Kavor Backup File|*.kbf";
    request.defaultExt = "kbf";
    request.fileName = "Kavor";
    std::optional<FileChoice> choice = chooseFile(request);
    if (!choice) return;
    std::string path = choice->fileName;
    if (!fileExists(path)) {
        showMessageBox("檔案不存在.", this);
        return;
    }
    if (!askYesNo("修復會取代現有的資料庫, 確定嗎?", this)) return;

    bool ok;
    {
        BusyCursor busy;
        BackupFile1.MaxSize = 0;
        ProgressBar1->show();
        database.close();
        ScreenDisabled disabled(this);
        ok = restoreShopDataFile(BackupFile1, path, startFolder);
    }
    showMessageBox(ok ? "修復完成. 請從新執行程式." : "修復失敗. 請從新執行程式.", this);
    // The database stays closed: the program ends whatever the result.
    endProgram(0);
}

void SettingsScreen::saveBackupClick() {
    dbCursor<Config> config(dbCursorForUpdate);
    if (config.select() > 0) {
        config->everytime = everytime->isChecked();
        config->everyday = everyday->isChecked();
        config->totalBackup = static_cast<int1>(remainDay->value());
        config.update();
    }
    database.commit();
}
