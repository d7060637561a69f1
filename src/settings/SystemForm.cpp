#include "settings/SystemForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "settings/BackupWriter.h"

TSystemForm::TSystemForm(QWidget* owner) : SettingsScreen(owner, false) { setCaption(screenCaption("系統控制")); }

bool TSystemForm::backupTo(const std::string& path) {
    if (refuseDataFileTarget(path)) return false;
    archivePath = path;
    bool ok = writeBackup(BackupFile1, startFolder, path);
    archivePath.clear();
    if (!ok) showMessageBox("備份失敗.", this);
    return ok;
}
