// Tab 備份: manual backup and restore and the automatic-backup settings.
#include "settings/SettingsPages.h"
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/ProgramEnd.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Layout.h"
#include "platform/os/FreeSpace.h"
#include "settings/ShopBackup.h"

#include <filesystem>

namespace {
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}
}  // namespace

void BackupPage::build() {
    backup = addButton(this, {8, 8}, 150, 40, "執行備份");
    restore = addButton(this, {170, 8}, 150, 40, "執行修復 ");
    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setGeometry(8, 60, 500, 24);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();

    auto* group = new QGroupBox("自動備份", this);
    group->setGeometry(4, 100, 400, 130);
    everyday = new CheckBox("每日", group);
    everyday->setGeometry(8, 24, 100, 24);
    everytime = new CheckBox("每次離開", group);
    everytime->setGeometry(120, 24, 120, 24);
    addLabel(group, "保留數目:", {8, 58}, 72, 24);
    remainDay = new SpinBox(group);
    remainDay->setGeometry(80, 58, 70, 24);
    // The count is stored in one byte; the box holds it to 1-100.
    remainDay->setRange(1, 100);
    remainDay->setValue(1);
    remainDay->setWrapping(false);
    saveBackup = addButton(group, {8, 90}, 100, 32, "儲存");

    screen.onClick(backup, [this] { backupClick(); });
    screen.onClick(restore, [this] { restoreClick(); });
    screen.onClick(saveBackup, [this] { saveBackupClick(); });
}

void BackupPage::load(const Config& c) {
    everytime->setChecked(c.everytime);
    everyday->setChecked(c.everyday);
    remainDay->setValue(c.totalBackup);
}

void BackupPage::backupClick() {
    FileDialogRequest request;
    request.save = true;
    request.title = "請輸入備份檔案";
    request.filter = "卡沃備份檔案|*.kbf";
    request.defaultExt = "kbf";
    request.fileName = "Kavor";
    std::optional<FileChoice> choice = chooseFile(request);
    if (!choice) return;
    std::string path = choice->fileName;
    if (screen.refuseDataFileTarget(path)) return;
    // The archive replaces an existing file only once it is complete, so a
    // failed backup still leaves the earlier archive.
    if (fileExists(path) && !askYesNo(path + "已存在, 取代它嗎?", &screen)) return;

    {
        BusyCursor busy;
        screen.BackupFile1.MaxSize = volumeSizeFor(freeDiskBytes(path));
        ProgressBar1->show();
        database.close();
        bool ok = screen.runBackup(path);
        showMessageBox(ok ? "備份完成." : "備份失敗.", &screen);
    }
    if (!reopenShopDatabase(screen.startFolder)) {
        showMessageBox("資料庫開啟錯誤.", &screen);
        endProgram(1);
        return;
    }
    screen.closeForm();
}

void BackupPage::restoreClick() {
    FileDialogRequest request;
    request.filter = "Kavor Backup File|*.kbf";
    request.defaultExt = "kbf";
    request.fileName = "Kavor";
    std::optional<FileChoice> choice = chooseFile(request);
    if (!choice) return;
    std::string path = choice->fileName;
    if (!fileExists(path)) {
        showMessageBox("檔案不存在.", &screen);
        return;
    }
    if (!askYesNo("修復會取代現有的資料庫, 確定嗎?", &screen)) return;

    bool ok;
    {
        BusyCursor busy;
        screen.BackupFile1.MaxSize = 0;
        ProgressBar1->show();
        database.close();
        ScreenDisabled disabled(&screen);
        ok = restoreShopDataFile(screen.BackupFile1, path, screen.startFolder);
    }
    showMessageBox(ok ? "修復完成. 請從新執行程式." : "修復失敗. 請從新執行程式.", &screen);
    // The database stays closed: the program ends whatever the result.
    endProgram(0);
}

void BackupPage::saveBackupClick() {
    dbCursor<Config> config(dbCursorForUpdate);
    if (config.select() > 0) {
        config->everytime = everytime->isChecked();
        config->everyday = everyday->isChecked();
        config->totalBackup = static_cast<int1>(remainDay->value());
        config.update();
    }
    database.commit();
}
