#include "app/AutoBackup.h"

#include "settings/SystemForm.h"

bool writeAutomaticBackup(QWidget* owner, const std::string& startFolder, const std::string& archive,
                          const std::function<void()>& beforeWrite) {
    TSystemForm form(owner);
    form.startFolder = startFolder;
    if (beforeWrite) beforeWrite();
    return form.backupTo(archive);
}
