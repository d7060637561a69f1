// The main menu's start-up, its backup (F9) and its closing sequence.
#include "app/AboutForm.h"
#include "app/AutoBackup.h"
#include "app/Edition.h"
#include "app/KavBookstoreForm.h"
#include "app/Startup.h"
#include "app/Upgrade.h"
#include "catalogue/BookStoreConfig.h"
#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/ProgramEnd.h"
#include "common/Globals.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/db/Cursor.h"
#include "platform/text/Cp950.h"
#include "settings/ShopBackup.h"

#include <exception>

namespace {
// The shop name's room, in Big5 bytes.
constexpr std::size_t shopNameBytes = 87;
}  // namespace

int TKavBookstoreForm::startUp() {
    maximiseOnSmallScreen();

    EditionGuard guard = checkEditionFile(editionCode);
    if (!guard.passes()) {
        showMessageBox(guard.refusal, this);
        return 1;
    }
    setCaption(editionTitle());
    adoptOldDataFile(editionCode);

    startFolder = currentStartFolder();
    shopName = "示範租借店";
    registerName->setText(shopName);

    database.setDropUndeclaredFields(true);
    // A first start writes the new file with its first records in one commit.
    database.setNewFileRecords([] {
        insert(defaultConfig());
        ensureBookStoreConfig();
    });
    const bool opened = database.open("Kavor");
    database.setNewFileRecords(nullptr);
    if (!opened) {
        // The system's reason, when it gave one, on a line of its own.
        const std::string& reason = database.openFailureReason();
        showMessageBox(reason.empty() ? "資料庫開啟錯誤." : "資料庫開啟錯誤.\n" + reason, this);
        return 1;
    }
    if (getNumberOfUsers() > 1) {
        showMessageBox("資料庫不能同時開啟.", this);
        database.close();
        return 1;
    }
    // The folder is ours now: what killed backups and restores left goes.
    removeKilledRunLeftovers(startFolder);
    try {
        startWithDatabase();
    } catch (const std::exception& e) {
        // Nothing of a failed start is kept: an upgrade cut short runs again
        // from the old data at the next start.
        try {
            database.rollback();
        } catch (...) {
        }
        database.close();
        showExceptionMessage(exceptionDisplayText(e));
        return 1;
    }
    return 0;
}

void TKavBookstoreForm::startWithDatabase() {
    dbCursor<Config> config(dbCursorForUpdate);
    if (config.select() > 0) {
        showOnDisplay(config->display_port, "0", 1);
        upgradeData(config);
        shopName = cutBig5(config->regName, shopNameBytes);
        registerName->setText(shopName);
        drawerPrinterIndex = config->cashPrinter;
        if (config->everyday) {
            kavorTDateTime today = kavorTDateTime::today();
            if (config->lastBackupDate != today) {
                config->lastBackupDate = today;
                int slot = takeBackupSlot(*config);
                config.update();
                // Committed first: the archive holds the file as it now stands.
                database.commit();
                writeAutomaticBackup(this, startFolder, automaticBackupName(startFolder, slot));
            }
        } else {
            database.commit();
        }
    } else {
        insert(defaultConfig());
        database.commit();
    }

    applyActionRules(true);
    // The catalogue's captions record, with its designed values, when there
    // is none; the screens that read it find it from the first start on.
    ensureBookStoreConfig();
    database.commit();
    cashOnly = false;

    if (isLendingOnly()) {
        applyLendingOnlyLayout();
        database.commit();
    }
}

// ----- the menu backup (F9) ----------------------------------------------------

void TKavBookstoreForm::backupActionExecute() {
    if (!idle()) return;
    backupButton->setEnabled(false);
    setEnabled(false);
    struct Reenable {
        TKavBookstoreForm* form;
        ~Reenable() {
            form->backupButton->setEnabled(true);
            form->setEnabled(true);
        }
    } reenable{this};

    database.lockExclusive();
    dbCursor<Config> config(dbCursorForUpdate);
    if (config.select() != 1) return;
    int slot = config->lastBackup;
    if (config->totalBackup != 0) {
        takeBackupSlot(*config);
        config.update();
        database.commit();
    }
    bool written = writeAutomaticBackup(this, startFolder, automaticBackupName(startFolder, slot),
                                        [] { database.close(); });
    if (!reopenShopDatabase(startFolder)) {
        showMessageBox("資料庫開啟錯誤.", this);
        endProgram(1);
        return;
    }
    // Only a complete archive is reported as made.
    if (written) showMessageBox("備份完成.", this);
}

// ----- closing -----------------------------------------------------------------

bool TKavBookstoreForm::FormCloseQuery() {
    if (closedDown_) return true;
    return askYesNo("關閉系統?", this);
}

void TKavBookstoreForm::FormClose() {
    if (closedDown_) return;
    closedDown_ = true;
    for (Action* a : {lendBook, returnBook, holdBook, report, bookstore, member, system, backupAction, inAction,
                      outAction, enterAction, helpAction, exitButton})
        a->setEnabled(false);
    hide();

    // The window is gone for good: a step that throws is shown and its writes
    // undone, and the program ends all the same.
    runEventHandler([this] {
        if (!database.isOpen()) return;
        dbCursor<Config> config(dbCursorForUpdate);
        if (config.select() == 1) {
            TAboutForm about(this);
            if (config->everytime) {
                int slot = takeBackupSlot(*config);
                config.update();
                // Closing commits the new slot before the file is archived.
                writeAutomaticBackup(this, startFolder, automaticBackupName(startFolder, slot),
                                     [] { database.close(); });
            }
            if (database.isOpen()) database.close();
            about.ShowModal();
        }
    });
    if (database.isOpen()) database.close();
    emit closed();
}
