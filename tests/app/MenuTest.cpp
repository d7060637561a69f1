// The main menu: action rules, the password gate, the menu backup, help and
// the closing sequence.
#include "AppFixture.h"

#include "app/AboutForm.h"
#include "app/CounterHandOver.h"
#include "app/Startup.h"
#include "catalogue/BookstoreForm.h"
#include "catalogue/HouseForm.h"
#include "common/Globals.h"
#include "common/MemberCategoryForm.h"
#include "common/ProgramEnd.h"
#include "common/YesNoForm.h"
#include "counter/LendForm.h"
#include "counter/ReserveForm.h"
#include "counter/ReturnForm.h"
#include "members/MemberForm.h"
#include "platform/db/EventHooks.h"
#include "reports/ReportForm.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "settings/SetupForm.h"
#include "settings/SystemForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QToolButton>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
void addCategories(bool rental, bool members) {
    if (rental) {
        Category c;
        c.name = "漫畫";
        insert(c);
    }
    if (members) {
        MemberCategory m;
        m.name = "普通";
        insert(m);
    }
}
}  // namespace

class Menu : public AppTest {
protected:
    // Starts on a shop with both kinds of category and these settings.
    void startShop(Config config = settings()) {
        makeDataFile([&] {
            insert(config);
            addCategories(true, true);
        });
        ModalScript script;
        ASSERT_EQ(start(), 0);
        script.verifyAllShown();
    }
};

TEST_F(Menu, ActionRulesFollowTheCategories) {
    struct Case {
        int edition;
        bool rental, members;
        bool catalogue, memberScreen, lending, sales;
    } cases[] = {
        {0, false, false, false, false, false, false},
        {0, true, false, true, false, false, false},
        {0, false, true, false, true, false, false},
        {0, true, true, true, true, true, true},
        {1, true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition << " rental " << c.rental << " members " << c.members);
        fs::remove(path("Kavor.kav"));
        makeDataFile([&] {
            insert(settings());
            addCategories(c.rental, c.members);
        });
        writeFile("version.cfg", std::to_string(c.edition) + "\n");
        editionCode = c.edition;
        ModalScript script;
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(menu->bookstore->isEnabled(), c.catalogue);
        EXPECT_EQ(menu->member->isEnabled(), c.memberScreen);
        for (Action* a : {menu->lendBook, menu->returnBook, menu->holdBook, menu->report})
            EXPECT_EQ(a->isEnabled(), c.lending) << a->caption();
        EXPECT_EQ(menu->inAction->isEnabled(), c.sales);
        EXPECT_EQ(menu->outAction->isEnabled(), c.sales);
        for (Action* a : {menu->system, menu->backupAction, menu->enterAction, menu->helpAction, menu->exitButton})
            EXPECT_TRUE(a->isEnabled()) << a->caption();
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Menu, LayoutOfBothEditions) {
    startShop();
    EXPECT_EQ(menu->caption(), "租借銷售系統");
    EXPECT_EQ(menu->BitBtn2->text().toStdString(), "租借 (F2)");
    EXPECT_EQ(menu->BitBtn3->text().toStdString(), "留貨 (F4)");
    EXPECT_EQ(menu->BitBtn5->text().toStdString(), "貨庫 (F6)");
    EXPECT_EQ(menu->BitBtn8->text().toStdString(), "離開 F12");
    EXPECT_EQ(menu->BitBtn8->width(), 331);
    menu->show();
    for (QToolButton* b : menu->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
    EXPECT_FALSE(menu->inButton->isHidden());
    EXPECT_EQ(menu->enterHouse->x(), 410);
    EXPECT_EQ(menu->helpButton->x(), 590);
    menu.reset();
    database.close();
    database.folder.clear();

    writeFile("version.cfg", "1\n");
    editionCode = 1;
    ModalScript script;
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(menu->caption(), "租借管理系統");
    EXPECT_TRUE(menu->inButton->isHidden());
    EXPECT_TRUE(menu->outButton->isHidden());
    EXPECT_EQ(menu->helpButton->x(), 410);
    EXPECT_EQ(menu->enterHouse->x(), 230);
    // The settings' action rules leave sales off in this edition.
    menu->applyActionRules(editionCode == 0);
    EXPECT_FALSE(menu->inAction->isEnabled());
    EXPECT_TRUE(menu->lendBook->isEnabled());
}

// The menu's gradient look is its own buttons': a screen it owns keeps the
// plain look for its tool buttons (a calendar pop-up's, a tab bar's arrows).
TEST_F(Menu, TheButtonLookStaysOnTheMenu) {
    startShop();
    menu->BitBtn2->ensurePolished();
    EXPECT_EQ(menu->BitBtn2->font().pixelSize(), 18);
    EXPECT_TRUE(menu->BitBtn2->font().bold());

    Form screen(menu.get());
    auto* own = new QToolButton(&screen);
    own->ensurePolished();
    EXPECT_NE(own->font().pixelSize(), 18);
    EXPECT_FALSE(own->font().bold());
}

TEST_F(Menu, ReportsAndSettingsAskThePasswordWhenTheirBitIsSet) {
    Config c = settings();
    c.password = "1234";
    c.passwordSet = 0x03;
    startShop(c);
    ModalScript script;
    script.expectPassword("9999").expectMessage("密碼錯誤.");
    pressKey(menu.get(), Qt::Key_F5);
    script.expectPassword(std::nullopt);
    pressKey(menu.get(), Qt::Key_F8);
    script.verifyAllShown();
    script.expectPassword("1234").expectForm<TSystemForm>([](TSystemForm&) { return mrCancel; });
    pressKey(menu.get(), Qt::Key_F8);
    script.verifyAllShown();

    // A disabled action's key asks nothing.
    menu->report->setEnabled(false);
    pressKey(menu.get(), Qt::Key_F5);
    script.verifyAllShown();
}

TEST_F(Menu, TheReportScreenOpensBehindItsPassword) {
    Config c = settings();
    c.password = "1234";
    c.passwordSet = 0x02;
    startShop(c);
    ModalScript script;
    script.expectPassword("1234").expectForm<TReportForm>([](TReportForm& f) {
        EXPECT_EQ(f.reportKind, 0);
        clickButton(f.cancelButton);
    });
    pressKey(menu.get(), Qt::Key_F5);
    script.verifyAllShown();
}

TEST_F(Menu, MenuBackupWritesTheSlotAndReopens) {
    struct Case {
        int lastBackup, totalBackup, slot, after;
    } cases[] = {{2, 3, 2, 0}, {4, 0, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastBackup << " of " << c.totalBackup);
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        Config s = settings();
        s.lastBackup = static_cast<int1>(c.lastBackup);
        s.totalBackup = static_cast<int1>(c.totalBackup);
        s.lastBackupDate = makeDateTime(2026, 12, 1, 0, 0, 0);
        startShop(s);
        std::string dataFolder = database.folder;
        fs::create_directory(path("elsewhere"));
        fs::current_path(path("elsewhere"));  // the reopen goes by the start folder

        ModalScript script;
        script.expectMessage("備份完成.");
        pressKey(menu.get(), Qt::Key_F9);
        script.verifyAllShown();
        fs::current_path(folder);

        std::string archive = automaticBackupName(folder.string(), c.slot);
        ASSERT_TRUE(fs::exists(archive)) << archive;
        EXPECT_EQ(archivedSettings(archive).lastBackup, c.after);
        ASSERT_TRUE(database.isOpen());
        EXPECT_EQ(database.getFileName(), folder.string() + "/Kavor.kav");
        EXPECT_EQ(database.folder, dataFolder);
        Config after = storedSettings();
        EXPECT_EQ(after.lastBackup, c.after);
        EXPECT_EQ(after.lastBackupDate, makeDateTime(2026, 12, 1, 0, 0, 0));
        EXPECT_TRUE(menu->isEnabled());
        EXPECT_TRUE(menu->backupButton->isEnabled());
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Menu, MenuBackupIsBusyUntilItsMessageIsAnswered) {
    startShop();
    ModalScript script;
    script.expectForm<TYesNoForm>([&](TYesNoForm& box) {
        EXPECT_EQ(box.msg->text(), "備份完成.");
        EXPECT_FALSE(menu->isEnabled());
        // Every action but help and shelf moving waits for the backup.
        EXPECT_TRUE(menu->backupAction->execute());
        EXPECT_TRUE(menu->exitButton->execute());
        return mrOk;
    });
    menu->backupAction->execute();
    script.verifyAllShown();
    EXPECT_TRUE(fs::exists(path("Kavor0.kbf")));
    EXPECT_FALSE(fs::exists(path("Kavor1.kbf"))) << "the second F9 wrote nothing";
    EXPECT_EQ(storedSettings().lastBackup, 1);
}

TEST_F(Menu, AFailedMenuBackupIsNotReportedAsDone) {
    startShop();
    fs::create_directories(path("Kavor0.kbf/keep"));
    ModalScript script;
    script.expectPlainMessage("Cannot write to archive").expectMessage("備份失敗.");
    pressKey(menu.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_TRUE(database.isOpen());
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(Menu, ADataFileThatDoesNotReopenAfterTheMenuBackupEndsTheProgram) {
    startShop();
    int endedWith = -1;
    ProgramEndHook before = setProgramEndHook([&](int code) { endedWith = code; });
    // A start folder that is gone: nothing to archive, nothing to reopen.
    startFolder = path("gone");
    ModalScript script;
    script.expectPlainMessage("Cannot read file").expectMessage("備份失敗.").expectMessage("資料庫開啟錯誤.");
    pressKey(menu.get(), Qt::Key_F9);
    script.verifyAllShown();
    setProgramEndHook(before);
    EXPECT_EQ(endedWith, 1);
    EXPECT_FALSE(database.isOpen());
}

TEST_F(Menu, ADataFileAnotherCopyTookDuringTheMenuBackupEndsTheProgram) {
    startShop();
    // The archive cannot be written, so its message comes while the file is closed.
    fs::create_directories(path("Kavor0.kbf/keep"));
    int endedWith = -1;
    ProgramEndHook before = setProgramEndHook([&](int code) { endedWith = code; });
    int otherCopy = -1;
    ModalScript script;
    script.expectPlainMessage("Cannot write to archive");
    script.expectForm<TYesNoForm>([&](TYesNoForm& box) {
        EXPECT_EQ(box.msg->text(), "備份失敗.");
        EXPECT_FALSE(database.isOpen());
        // A second copy of the program starts meanwhile and takes the file.
        otherCopy = ::open(path("Kavor.kav.lock").c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_EQ(flock(otherCopy, LOCK_EX | LOCK_NB), 0);
        return mrOk;
    });
    script.expectMessage("資料庫開啟錯誤.");
    pressKey(menu.get(), Qt::Key_F9);
    script.verifyAllShown();
    setProgramEndHook(before);
    ::close(otherCopy);
    EXPECT_EQ(endedWith, 1);
    EXPECT_FALSE(database.isOpen());
}

TEST_F(Menu, AMenuBackupRestoredBringsTheOldDataBackAtTheNextStart) {
    startShop();
    {
        ModalScript script;
        script.expectMessage("備份完成.");
        pressKey(menu.get(), Qt::Key_F9);
        script.verifyAllShown();
    }
    Category later;
    later.name = "小說";
    insert(later);
    database.commit();

    std::vector<int> endedWith;
    ProgramEndHook before = setProgramEndHook([&](int code) { endedWith.push_back(code); });
    {
        TSystemForm settings(menu.get());
        settings.loadSettings();
        settings.startFolder = startFolder;
        settings.show();
        ModalScript script;
        script.expectOpenFile(path("Kavor0.kbf"));
        script.expectQuestion("修復會取代現有的資料庫, 確定嗎?", true);
        script.expectMessage("修復完成. 請從新執行程式.");
        clickButton(settings.backups->restore);
        script.verifyAllShown();
    }
    setProgramEndHook(before);
    EXPECT_EQ(endedWith, std::vector<int>{0});
    EXPECT_FALSE(database.isOpen());

    // The program is started again.
    menu.reset();
    database.folder.clear();
    ModalScript script;
    ASSERT_EQ(start(), 0);
    std::vector<std::string> names;
    dbCursor<Category> c;
    if (c.select() > 0) {
        do names.push_back(c->name);
        while (c.next());
    }
    EXPECT_EQ(names, std::vector<std::string>{"漫畫"});
    EXPECT_EQ(storedSettings().lastBackup, 1) << "as the menu backup committed it before the archive";
    EXPECT_TRUE(menu->lendBook->isEnabled());
}

TEST_F(Menu, TheSetupWizardAndTheSettingsScreenEnableWhatTheirCategoriesAllow) {
    for (int edition : {0, 1}) {
        SCOPED_TRACE(edition);
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        writeFile("version.cfg", std::to_string(edition) + "\n");
        editionCode = edition;
        ModalScript script;
        ASSERT_EQ(start(), 0);
        // The wizard's user adds a rental category only: lending stays off.
        script.expectForm<TSetupForm>([&](TSetupForm& wizard) {
            // The wizard is drawn before the menu reads its pictures.
            EXPECT_TRUE(menu->BitBtn2->icon().isNull());
            addCategories(true, false);
            pressKey(&wizard, Qt::Key_F12);
        });
        menu->show();
        script.verifyAllShown();
        for (QToolButton* b : menu->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
        EXPECT_TRUE(menu->bookstore->isEnabled());
        EXPECT_FALSE(menu->lendBook->isEnabled());

        // The settings screen adds the member category.
        script.expectForm<TSystemForm>([&](TSystemForm& settings) {
            EXPECT_EQ(settings.startFolder, folder.string());
            addCategories(false, true);
            pressKey(&settings, Qt::Key_F12);
        });
        pressKey(menu.get(), Qt::Key_F8);
        script.verifyAllShown();
        for (Action* a : {menu->lendBook, menu->returnBook, menu->holdBook, menu->report, menu->member})
            EXPECT_TRUE(a->isEnabled()) << a->caption();
        EXPECT_EQ(menu->inAction->isEnabled(), edition == 0);
        EXPECT_EQ(menu->outAction->isEnabled(), edition == 0);
        database.rollback();
        EXPECT_EQ(count<MemberCategory>(), 1) << "the settings screen committed";
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Menu, OnAFirstStartTheWizardsOwnScreensMakeLendingPossible) {
    ModalScript script;
    ASSERT_EQ(start(), 0);
    auto enter = [](QWidget* field, const std::string& text) {
        typeInto(field, text);
        pressKey(field, Qt::Key_Return);
    };
    script.expectForm<TSetupForm>([&](TSetupForm& wizard) {
        pressKey(&wizard, Qt::Key_F6);
        enter(wizard.rental->categoryEdit, "漫畫");
        enter(wizard.rental->position, "0");
        enter(wizard.rental->deposit, "30");
        enter(wizard.rental->price, "8");
        enter(wizard.rental->coupon, "0");
        enter(wizard.rental->punish, "3");
        enter(wizard.rental->punishCoupon, "0");
        enter(wizard.rental->newDay, "7");
        enter(wizard.rental->max, "2");
        enter(wizard.rental->day, "1");
        enter(wizard.rental->discountP, "0");
        pressKey(&wizard, Qt::Key_F9);

        chooseTab(wizard.PageControl1, wizard.members);
        script.expectForm<TMemberCategoryForm>([](TMemberCategoryForm& dialog) {
            typeInto(dialog.name, "普通");
            pressKey(&dialog, Qt::Key_F10);
        });
        pressKey(&wizard, Qt::Key_F6);
        pressKey(&wizard, Qt::Key_F12);
    });
    menu->show();
    script.verifyAllShown();

    for (Action* a : {menu->lendBook, menu->returnBook, menu->holdBook, menu->report, menu->bookstore, menu->member,
                      menu->inAction, menu->outAction})
        EXPECT_TRUE(a->isEnabled()) << a->caption();
    database.rollback();  // the wizard committed what it added
    EXPECT_EQ(count<Category>(), 1);
    EXPECT_EQ(count<RentDay>(), 1);
    EXPECT_EQ(count<MemberCategory>(), 1);
}

TEST_F(Menu, TheCatalogueOpensWithItsCategories) {
    startShop();
    ModalScript script;
    script.expectForm<TBookstoreForm>([](TBookstoreForm&) { return mrCancel; });
    pressKey(menu.get(), Qt::Key_F6);
    script.verifyAllShown();
}

TEST_F(Menu, TheMemberScreenOpensWithItsCategories) {
    startShop();
    ModalScript script;
    script.expectForm<TMemberForm>([](TMemberForm& f) {
        EXPECT_FALSE(f.category->items().empty());
        return mrCancel;
    });
    pressKey(menu.get(), Qt::Key_F7);
    script.verifyAllShown();
}

TEST_F(Menu, StockInOpensWithItsCategories) {
    startShop();
    ModalScript script;
    script.expectForm<TInForm>([](TInForm& f) {
        EXPECT_FALSE(f.category->items().empty());
        return mrCancel;
    });
    pressKey(menu.get(), Qt::Key_F10);
    script.verifyAllShown();
}

TEST_F(Menu, TheSalesCounterOpensOnF11) {
    startShop();
    ModalScript script;
    script.expectForm<TOutForm>([](TOutForm& f) {
        EXPECT_TRUE(f.memberId->isEnabled());
        return mrCancel;
    });
    pressKey(menu.get(), Qt::Key_F11);
    script.verifyAllShown();
}

TEST_F(Menu, F2OpensTheLendingCounterWithTheCashTickAndTakesItBack) {
    startShop();
    menu->cashOnly = true;
    ModalScript script;
    script.expectForm<TLendForm>([](TLendForm& counter) {
        // The menu's handler hosts the counter: a loss met between its
        // commands is settled at once, never held until the counter closes.
        EXPECT_FALSE(dbScreenCommandRuns());
        EXPECT_EQ(dbScreenCommandDepth(), dbEventDepth() + 1);
        EXPECT_TRUE(counter.isCash->isChecked());
        pressKey(&counter, Qt::Key_F5);
        pressKey(&counter, Qt::Key_F12);  // nobody served: it closes
    });
    pressKey(menu.get(), Qt::Key_F2);
    script.verifyAllShown();
    EXPECT_FALSE(menu->cashOnly);

    // Its hand-over command hands the loop to the return counter, the tick
    // staying as it was.
    script.expectForm<TLendForm>([](TLendForm& counter) {
        pressKey(&counter, Qt::Key_F5);
        pressKey(&counter, Qt::Key_F3);
    });
    script.expectForm<TReturnForm>([](TReturnForm& counter) {
        EXPECT_TRUE(counter.isCash->isChecked());
        pressKey(&counter, Qt::Key_F12);
    });
    pressKey(menu.get(), Qt::Key_F2);
    script.verifyAllShown();
    EXPECT_TRUE(menu->cashOnly);
}

TEST_F(Menu, F3OpensTheReturnCounterWithTheRememberedCashTickAndKeepsIt) {
    startShop();
    menu->cashOnly = true;
    ModalScript script;
    script.expectForm<TReturnForm>([](TReturnForm& counter) {
        EXPECT_TRUE(counter.isCash->isChecked());
        pressKey(&counter, Qt::Key_F5);
        EXPECT_FALSE(counter.isCash->isChecked());
        pressKey(&counter, Qt::Key_F12);
    });
    pressKey(menu.get(), Qt::Key_F3);
    script.verifyAllShown();
    // Only the lending counter hands its tick back.
    EXPECT_TRUE(menu->cashOnly);
}

TEST_F(Menu, TheReturnCounterHandsOverToTheLendingCounterAndBack) {
    startShop();
    ModalScript script;
    script.expectForm<TReturnForm>([](TReturnForm& counter) { pressKey(&counter, Qt::Key_F2); });
    script.expectForm<TLendForm>([](TLendForm& counter) { pressKey(&counter, Qt::Key_F3); });
    script.expectForm<TReturnForm>([](TReturnForm& counter) { pressKey(&counter, Qt::Key_F12); });
    pressKey(menu.get(), Qt::Key_F3);
    script.verifyAllShown();
}

TEST_F(Menu, F4OpensTheHoldsScreenWithoutPassword) {
    Config c = settings();
    c.password = "pw";
    c.passwordSet = 0x7F;
    startShop(c);
    ModalScript script;
    script.expectForm<TReserveForm>([](TReserveForm& holds) {
        EXPECT_EQ(holds.caption(), shopName + "- 留貨服務");
        pressKey(&holds, Qt::Key_F12);
    });
    pressKey(menu.get(), Qt::Key_F4);
    script.verifyAllShown();
}

TEST_F(Menu, ShelfMovingIsKeptOnlyWhenSaved) {
    startShop();
    Book copy;
    copy.barcode = "B001";
    insert(copy);
    database.commit();
    auto shelfOf = [] {
        dbCursor<Book> b;
        b.select();
        return int(b->position);
    };
    auto move = [](THouseForm& house, const char* to, int result) {
        typeInto(house.to, to);
        typeInto(house.barcode, "B001");
        pressKey(house.barcode, Qt::Key_Return);
        return result;
    };
    ModalScript script;
    script.expectForm<THouseForm>([&](THouseForm& house) { return move(house, "7", mrCancel); });
    menu->enterAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(shelfOf(), 0);

    script.expectForm<THouseForm>([&](THouseForm& house) { return move(house, "7", mrOk); });
    menu->enterAction->execute();
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(shelfOf(), 7);
}

TEST_F(Menu, HelpOpensTheIndexPageOfTheDataFolderWhenThereIsOne) {
    startShop();
    ModalScript script;
    pressKey(menu.get(), Qt::Key_F1);  // no page: nothing
    script.verifyAllShown();
    fs::create_directory(path("help"));
    writeFile("help/index.htm", "<html></html>");
    script.expectShellOpen(ModalScript::fileUrl(path("help/index.htm")));
    pressKey(menu.get(), Qt::Key_F1);
    script.verifyAllShown();
}

TEST_F(Menu, AnsweringNoKeepsTheMenuOpen) {
    startShop();
    menu->show();
    ModalScript script;
    script.expectQuestion("關閉系統?", false);
    pressKey(menu.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(database.isOpen());
    EXPECT_TRUE(menu->lendBook->isEnabled());
    EXPECT_TRUE(menu->exitButton->isEnabled());
}

TEST_F(Menu, ClosingWithBackupOnExitWritesTheNextSlotAndShowsTheAboutBox) {
    Config s = settings();
    s.everytime = true;
    s.lastBackup = 5;
    s.totalBackup = 6;
    s.lastBackupDate = makeDateTime(2026, 12, 1, 0, 0, 0);
    startShop(s);
    menu->show();
    int closed = 0;
    QObject::connect(menu.get(), &TKavBookstoreForm::closed, [&] { ++closed; });

    ModalScript script;
    script.expectQuestion("關閉系統?", true);
    script.expectForm<TAboutForm>([&](TAboutForm& about) {
        EXPECT_FALSE(database.isOpen()) << "the database is closed before the about box";
        EXPECT_TRUE(menu->isHidden());
        EXPECT_EQ(about.caption(), "關於我們");
        EXPECT_EQ(about.title->text(), "租借銷售系統");
        EXPECT_EQ(about.version->text(), "版本 D2022");
        script.expectShellOpen("https://www.kavor.example/enquiry.htm");
        clickWidget(about.enquiryLink);
        script.expectShellOpen("https://www.kavor.example/");
        clickWidget(about.webLink);
        clickButton(about.Button1);
    });
    pressKey(menu.get(), Qt::Key_F12);
    script.verifyAllShown();

    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(database.isOpen());
    for (Action* a : {menu->lendBook, menu->system, menu->backupAction, menu->helpAction, menu->exitButton})
        EXPECT_FALSE(a->isEnabled()) << a->caption();
    std::string archive = automaticBackupName(folder.string(), 5);
    ASSERT_TRUE(fs::exists(archive));
    auto archived = archivedSettings(archive);
    EXPECT_EQ(archived.lastBackup, 0) << "closing committed the next slot before the archive";
    EXPECT_EQ(archived.lastBackupDate, makeDateTime(2026, 12, 1, 0, 0, 0).stamp);
}

TEST_F(Menu, ClosingWithoutBackupOnExitOrWithoutSettings) {
    startShop();
    {
        ModalScript script;
        script.expectQuestion("關閉系統?", true);
        script.expectForm<TAboutForm>([](TAboutForm&) { return mrOk; });
        menu->exitButton->execute();
        script.verifyAllShown();
    }
    for (const auto& e : fs::directory_iterator(folder)) EXPECT_NE(e.path().extension(), ".kbf");
    EXPECT_FALSE(database.isOpen());
    menu.reset();
    database.folder.clear();

    // No settings record at closing: no about box.
    ModalScript script;
    ASSERT_EQ(start(), 0);
    dbCursor<Config> c(dbCursorForUpdate);
    c.select();
    c.removeAllSelected();
    script.expectQuestion("關閉系統?", true);
    menu->exitButton->execute();
    script.verifyAllShown();
    EXPECT_FALSE(database.isOpen());
}

TEST_F(Menu, AClosingStepThatFailsStillEndsTheProgram) {
    startShop();
    menu->show();
    int closed = 0;
    QObject::connect(menu.get(), &TKavBookstoreForm::closed, [&] { ++closed; });
    // The file is reopened while another copy holds it: every access now throws.
    database.close();
    int otherCopy = ::open(path("Kavor.kav.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(otherCopy, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(database.open("Kavor", path("Kavor.kav").c_str()));

    ModalScript script;
    script.expectQuestion("關閉系統?", true);
    script.expectError("資料庫錯誤.\n資料檔正被另一個程式使用.");
    pressKey(menu.get(), Qt::Key_F12);
    script.verifyAllShown();
    ::close(otherCopy);
    EXPECT_EQ(closed, 1) << "the hidden window must still end the program";
    EXPECT_FALSE(database.isOpen());
    EXPECT_TRUE(menu->isHidden());
}

TEST(CounterHandOver, EachCounterClosedWithItsHandOverOpensTheOther) {
    struct Step {
        CounterKind kind;
        bool ticked;   // the box as the counter opens
        bool tickTo;   // the box as the user leaves it
        int result;
    };
    const Step steps[] = {
        {CounterKind::Lend, false, true, mrOk},      // ticks cash, goes to returns
        {CounterKind::Return, true, false, mrOk},    // unticks: not remembered
        {CounterKind::Lend, true, true, mrCancel},   // the end
    };
    std::size_t at = 0;
    bool cashOnly = false;
    runCounters(CounterKind::Lend, cashOnly, [&](CounterKind kind, bool& isCash) {
        if (at >= std::size(steps)) {
            ADD_FAILURE() << "a counter too many";
            return int(mrCancel);
        }
        const Step& s = steps[at++];
        EXPECT_EQ(kind, s.kind) << "counter " << at;
        EXPECT_EQ(isCash, s.ticked) << "counter " << at;
        isCash = s.tickTo;
        return s.result;
    });
    EXPECT_EQ(at, std::size(steps));
    EXPECT_TRUE(cashOnly);

    // The return counter's tick is never taken back.
    at = 0;
    cashOnly = false;
    runCounters(CounterKind::Return, cashOnly, [&](CounterKind kind, bool& isCash) {
        ++at;
        EXPECT_EQ(kind, CounterKind::Return);
        isCash = true;
        return int(mrCancel);
    });
    EXPECT_EQ(at, 1u);
    EXPECT_FALSE(cashOnly);
}

// Not a check: writes a picture of the menu for a person to look at.
//   KAVOR_SCREENSHOT=/tmp/menu.png QT_QPA_PLATFORM=xcb xvfb-run -a build/<you>/tests/app/test_app --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Screenshot'
TEST_F(Menu, DISABLED_Screenshot) {
    const char* file = std::getenv("KAVOR_SCREENSHOT");
    if (!file) GTEST_SKIP();
    startShop();
    menu->show();
    QApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(QString::fromStdString(file)));
}
