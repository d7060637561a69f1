#pragma once
// A shop folder in which the program starts as it does for the shop: the
// menu is built and its start-up runs; the data file can be prepared first,
// as an older version or an earlier day left it.
#include "app/KavBookstoreForm.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "support/ShopFolder.h"

#include <memory>
#include <string>

class AppTest : public ShopFolderTest {
public:
    // Settings as an earlier start left them: no daily backup pending.
    static Config settings();

protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the menu and runs start-up; its result (0, or the exit code).
    int start();
    // Writes the data file "Kavor.kav" with what `fill` inserts, committed
    // and closed again, and "version.cfg" for edition 0, as a shop that has
    // run before has them.
    template <class F>
    void makeDataFile(F fill) {
        openData();
        fill();
        closeData();
        writeFile("version.cfg", "0\n");
    }
    template <class T>
    int count() {
        dbCursor<T> c;
        return c.select();
    }
    // The first settings record (the database must be open).
    Config storedSettings();
    // The settings record kept in a backup archive.
    struct ArchivedSettings {
        int lastBackup = -1;
        double lastBackupDate = 0;
    };
    ArchivedSettings archivedSettings(const std::string& archive);

    std::unique_ptr<TKavBookstoreForm> menu;

private:
    void openData();
    void closeData();
};
