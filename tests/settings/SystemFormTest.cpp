// The settings screen's frame (loading, tabs, commands, close) and its
// member, price, password and device tabs.
#include "SettingsFixture.h"

#include "catalogue/UpdatePriceForm.h"
#include "common/Devices.h"
#include "common/Globals.h"
#include "common/MemberCategoryForm.h"
#include "common/PasswordGate.h"
#include "platform/os/Pty.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using SystemForm = SettingsTest;

TEST_F(SystemForm, OpensOnBackupWhenACategoryExistsWithTheLoadedSettings) {
    shopName = "阿明書屋";
    addRentalCategory("COMIC");
    addMemberCategory("普通");
    setConfig([](Config& c) {
        c.everyday = true;
        c.totalBackup = 7;
        c.lendMark = 5;
        c.saleMark = 3;
        c.discount = 50;
        c.expireCoupon = 365;
        c.passwordSet = 0x41;
        c.receiptType = 2;
        c.cashier_port = 15;
        c.cashPrinter = 2;
        c.display_port = 4;
        c.returnPrint = true;
    });
    auto f = openScreen();
    EXPECT_EQ(f->caption(), "阿明書屋- 系統控制");
    EXPECT_EQ(f->currentPage(), SettingsScreen::pageBackup);
    EXPECT_EQ(f->prompt(), "請選擇類別或按[插入]鈕制.");
    EXPECT_TRUE(f->backups->everyday->isChecked());
    EXPECT_FALSE(f->backups->everytime->isChecked());
    EXPECT_EQ(f->backups->remainDay->value(), 7);
    EXPECT_EQ(f->prices->lendMark->text(), "5");
    EXPECT_EQ(f->members->expireCoupon->text(), "365");
    EXPECT_TRUE(f->password->passwordCheckList->checked(0));
    EXPECT_FALSE(f->password->passwordCheckList->checked(1));
    EXPECT_TRUE(f->password->passwordCheckList->checked(6));
    EXPECT_TRUE(f->receipt->a4->isChecked());
    EXPECT_FALSE(f->receipt->pos->isChecked());
    EXPECT_TRUE(f->receipt->returnPrint->isChecked());
    // Drawer code 15 shows the printer choice at once, on the stored printer.
    EXPECT_FALSE(f->drawer->cashPanel->isHidden());
    EXPECT_EQ(f->drawer->printer->itemIndex(), 2);
    EXPECT_EQ(f->display->display_port->itemIndex(), 4);
    EXPECT_EQ(f->members->member->count(), 1);
    EXPECT_EQ(f->clearing->historyDate->date(), QDate(2025, 12, 14));
    shopName.clear();
}

TEST_F(SystemForm, TabChangesSetTheirPromptsAndF11DoesNothing) {
    auto f = openScreen();
    struct Case {
        int tab;
        std::string prompt;
    } cases[] = {
        {1, "這裡你可以設定會員."},
        {2, "這裡你可以執行備份和修復資料庫."},
        {3, "請選擇租借日期, 然後按[執行清除], 所有日期前的租還記錄會被清除."},
        {6, "請選擇租借日期, 然後按[執行清除], 所有日期前的租還記錄會被清除."},  // 收據 keeps it
        {4, "請按[選擇更改款項]扭制去選擇要更改的款項."},
        {5, "這裡你可以設定密碼."},
        {7, "這裡你可以設定收銀機."},
        {8, "這裡你可以設定收銀機."},  // 顯示器 keeps it
        {0, "這裡你可以設定租期."},
    };
    for (const auto& c : cases) {
        f->PageControl1->setCurrentIndex(c.tab);
        EXPECT_EQ(f->prompt(), c.prompt) << c.tab;
    }
    pressKey(f.get(), Qt::Key_F11);  // no modal show, nothing else
    EXPECT_TRUE(f->isVisible());
}

TEST_F(SystemForm, HelpOpensTheCurrentTabsPageWhenItExists) {
    const std::string backupHelp = addHelpPage("backup.htm");
    auto f = openScreen();
    chooseTab(f->PageControl1, f->backups);
    ModalScript script;
    script.expectShellOpen(backupHelp);
    pressKey(f.get(), Qt::Key_F1);
    chooseTab(f->PageControl1, f->clearing);
    pressKey(f.get(), Qt::Key_F1);  // no page: nothing
    script.verifyAllShown();
}

TEST_F(SystemForm, CloseWritesTheShownSettingsAndCommits) {
    setConfig([](Config& c) {
        c.cashPrinter = 1;
        c.receiptType = 3;
    });
    drawerPrinterIndex = 1;
    auto f = openScreen();
    typeInto(f->prices->lendMark, "4");
    typeInto(f->prices->saleMark, "6");
    typeInto(f->prices->discount, "80");
    typeInto(f->members->expireCoupon, "90");
    f->drawer->cashier_port->setItemIndex(13);
    f->display->display_port->setItemIndex(2);
    f->drawer->printer->setItemIndex(0);
    f->receipt->salePrint->setChecked(true);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_FALSE(f->isVisible());
    database.rollback();
    Config c = config();
    EXPECT_EQ(c.lendMark, 4);
    EXPECT_EQ(c.saleMark, 6);
    EXPECT_EQ(c.discount, 80);
    EXPECT_EQ(c.expireCoupon, 90);
    EXPECT_EQ(c.cashier_port, 13);
    EXPECT_EQ(c.display_port, 2);
    EXPECT_EQ(c.cashPrinter, 0);
    EXPECT_TRUE(c.salePrint);
    EXPECT_EQ(c.receiptType, 1);  // shown as A4, stored as 1
    EXPECT_EQ(drawerPrinterIndex, 1);  // the running copy is the drawer test's alone
}

// A tab never shown is still written by the close as it would have shown it:
// the stored A4 code 3 is written back as 1, the drawer code outside the
// list stays as stored.
TEST_F(SystemForm, TheCloseWritesTheSameWhetherOrNotTheTabsWereShown) {
    setConfig([](Config& c) {
        c.receiptType = 3;
        c.cashier_port = 20;
        c.display_port = 4;
        c.expireCoupon = 45;
        c.lendMark = 7;
        c.printReceipt = true;
    });
    const Config stored = config();
    for (bool visitEveryTab : {false, true}) {
        SCOPED_TRACE(visitEveryTab ? "every tab shown" : "no tab shown");
        setConfig([&](Config& c) { c = stored; });
        auto f = openScreen();
        if (visitEveryTab)
            for (int i = 0; i < f->PageControl1->count(); ++i) chooseTab(f->PageControl1, f->PageControl1->widget(i));
        pressKey(f.get(), Qt::Key_F12);
        EXPECT_FALSE(f->isVisible());
        Config expected = stored;
        expected.receiptType = 1;
        EXPECT_EQ(config(), expected);
    }
}

namespace {
// Where a widget sits in its screen: its index among its parent's widgets, up
// to its tab or the screen. The same control of two screens has the same place.
std::string place(const QWidget* w, const SettingsScreen* screen) {
    std::string p;
    for (; w && w != screen; w = w->parentWidget()) {
        if (int tab = screen->PageControl1->indexOf(const_cast<QWidget*>(w)); tab >= 0)
            return "tab" + std::to_string(tab) + p;
        int i = 0;
        for (QObject* o : w->parentWidget()->children())
            if (o == w) break;
            else if (o->isWidgetType()) ++i;
        p = "/" + std::to_string(i) + p;
    }
    return p;
}

// The screen's fields in their tab order.
std::vector<const QWidget*> tabOrder(const QWidget* screen) {
    std::vector<const QWidget*> order;
    for (const QWidget* w = screen->nextInFocusChain(); w != screen; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus) order.push_back(w);
    return order;
}

std::vector<std::string> places(const std::vector<const QWidget*>& widgets, const SettingsScreen* screen) {
    std::vector<std::string> p;
    for (const QWidget* w : widgets) p.push_back(place(w, screen));
    return p;
}

// The controls of a page that show while its tab is the current one.
std::vector<std::string> shownControls(QWidget* page, const SettingsScreen* screen) {
    std::vector<std::string> shown;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible()) shown.push_back(place(w, screen));
    return shown;
}
}  // namespace

// Tabs are built when first shown. Whenever that happens, the fields keep
// the tab order of the tabs (and the frame's buttons come after them all),
// and a tab shows the same controls as one built before the screen showed.
TEST_F(SystemForm, ATabBuiltWhenFirstShownKeepsTheTabOrderAndItsControls) {
    addRentalCategory("COMIC");
    addMemberCategory("普通");
    setConfig([](Config& c) { c.cashier_port = 15; });
    auto inOrder = std::make_unique<TSystemForm>();
    inOrder->loadSettings();
    for (SettingsPage* p : std::initializer_list<SettingsPage*>{inOrder->members, inOrder->backups,
                                                                inOrder->clearing, inOrder->prices,
                                                                inOrder->password, inOrder->receipt,
                                                                inOrder->drawer, inOrder->display})
        EXPECT_TRUE(p->built());
    inOrder->show();
    auto late = openScreen();
    QTabWidget* tabs = late->PageControl1;
    for (int i = tabs->count() - 1; i >= 0; --i) chooseTab(tabs, tabs->widget(i));

    const std::vector<const QWidget*> order = tabOrder(late.get());
    EXPECT_EQ(places(order, late.get()), places(tabOrder(inOrder.get()), inOrder.get()));
    int lastTab = -1;
    for (const QWidget* w : order) {
        int tab = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w)) tab = i;
        if (tab < 0) continue;
        EXPECT_GE(tab, lastTab) << place(w, late.get());
        lastTab = tab;
    }
    auto at = [&](const QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_GT(at(late->helpButton), at(late->display->displayButton));

    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(i);
        chooseTab(tabs, tabs->widget(i));
        chooseTab(inOrder->PageControl1, inOrder->PageControl1->widget(i));
        const std::vector<std::string> shown = shownControls(tabs->widget(i), late.get());
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, shownControls(inOrder->PageControl1->widget(i), inOrder.get()));
    }
}

TEST_F(SystemForm, ANumberThatIsNotOneStopsTheClose) {
    int stored = config().lendMark;
    auto f = openScreen();
    typeInto(f->prices->lendMark, "4");
    typeInto(f->members->expireCoupon, "一年");
    ModalScript script;
    script.expectError("'一年' 不是有效的整數.");
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_TRUE(f->isVisible());
    database.rollback();
    EXPECT_EQ(config().lendMark, stored);
}

TEST_F(SystemForm, LendingOnlyEditionHidesSaleControlsYetWritesThem) {
    editionCode = 1;
    setConfig([](Config& c) { c.saleMark = 9; });
    auto f = openScreen();
    editionCode = 0;
    EXPECT_TRUE(f->prices->saleMark->isHidden());
    EXPECT_TRUE(f->clearing->removeSale->isHidden());
    EXPECT_TRUE(f->rental->salePanel->isHidden());
    EXPECT_EQ(f->prices->saleMark->text(), "9");
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_EQ(config().saleMark, 9);
}

// ----- member categories ------------------------------------------------------

TEST_F(SystemForm, MemberCategoriesAreAddedEditedAndDeletedOnAnyTabButTheFirst) {
    dbReference<MemberCategory> used = addMemberCategory("永久", 0);
    addMember(1, "陳大文", used);
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->members);
    EXPECT_EQ(f->members->member->item(0)->text().toStdString(), "永久 日數: 0 首費: 0 續費: 0");

    ModalScript script;
    script.expectForm<TMemberCategoryForm>([](TMemberCategoryForm& d) {
        EXPECT_EQ(d.expireDay->text(), "365");
        typeInto(d.name, "普通");
        typeInto(d.enterPrice, "50.25");  // stored as it shows
        typeInto(d.continuePrice, "30");
        pressKey(&d, Qt::Key_F10);
    });
    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->members->member->item(1)->text().toStdString(), "普通 日數: 365 首費: 50.3 續費: 30");
    EXPECT_EQ(f->members->member->currentRow(), 1);
    EXPECT_EQ(records<MemberCategory>().back().enterPrice, 50.3f);

    // Edit from tab 3: the dialog shows the stored values.
    chooseTab(f->PageControl1, f->clearing);
    script.expectForm<TMemberCategoryForm>([](TMemberCategoryForm& d) {
        EXPECT_EQ(d.name->text(), "普通");
        EXPECT_EQ(d.enterPrice->text(), "50.3");
        typeInto(d.continuePrice, "25.5");
        return mrOk;
    });
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(f->members->member->item(1)->text().toStdString(), "普通 日數: 365 首費: 50.3 續費: 25.5");

    // A category with members stays.
    f->members->member->setCurrentRow(0);
    script.expectQuestion("刪除這個會員類別嗎?", true).expectMessage("還有會員在這個類別.");
    pressKey(f.get(), Qt::Key_F7);
    // One without members goes, and the first line is chosen.
    f->members->member->setCurrentRow(1);
    script.expectQuestion("刪除這個會員類別嗎?", true);
    chooseTab(f->PageControl1, f->display);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f->members->member->count(), 1);
    EXPECT_EQ(f->members->member->currentRow(), 0);

    database.rollback();
    dbCursor<MemberCategory> c;
    ASSERT_EQ(c.select(), 1);
    EXPECT_EQ(c->name, "永久");
}

TEST_F(SystemForm, MemberCategoryEditWithoutAChosenLineDoesNothing) {
    auto f = openScreen();
    chooseTab(f->PageControl1, f->members);
    ModalScript script;  // nothing may show
    f->members->updateMemberCategory();
    script.verifyAllShown();
}

// Fees an older file keeps (two decimals, beyond what may be typed) stay as
// they are while the dialog's boxes show them; a fee changed is judged.
TEST_F(SystemForm, AMemberCategorysFeesLeftAloneAreKeptUnjudged) {
    dbReference<MemberCategory> older = addMemberCategory("舊", 365);
    change(older, [](MemberCategory& c) {
        c.enterPrice = 2000000;
        c.continuePrice = 12.25f;
    });
    // A renewal fee below 0 is refused when typed; one an older file keeps stays.
    dbReference<MemberCategory> below = addMemberCategory("負", 365);
    change(below, [](MemberCategory& c) { c.continuePrice = -5; });
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->members);
    ModalScript script;  // a box nobody expects fails the test
    script.expectForm<TMemberCategoryForm>([](TMemberCategoryForm& d) {
        typeInto(d.name, "舊類");
        pressKey(&d, Qt::Key_F10);
    });
    pressKey(f.get(), Qt::Key_F8);
    script.verifyAllShown();
    EXPECT_EQ(record(older).name, "舊類");
    EXPECT_EQ(record(older).enterPrice, 2000000);
    EXPECT_EQ(record(older).continuePrice, 12.25f);

    script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& d) {
        typeInto(d.enterPrice, "2000001");
        script.expectMessage("數值錯誤.");
        pressKey(&d, Qt::Key_F10);
        return mrCancel;
    });
    pressKey(f.get(), Qt::Key_F8);
    script.verifyAllShown();
    EXPECT_EQ(record(older).enterPrice, 2000000);

    f->members->member->setCurrentRow(1);
    script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& d) {
        EXPECT_EQ(d.continuePrice->text(), "-5");
        typeInto(d.name, "負類");
        pressKey(&d, Qt::Key_F10);
    });
    pressKey(f.get(), Qt::Key_F8);
    script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& d) {
        typeInto(d.continuePrice, "-4");
        script.expectMessage("數值錯誤.");
        pressKey(&d, Qt::Key_F10);
        return mrCancel;
    });
    pressKey(f.get(), Qt::Key_F8);
    script.verifyAllShown();
    EXPECT_EQ(record(below).name, "負類");
    EXPECT_EQ(record(below).continuePrice, -5);
}

// ----- price overview and bulk update -------------------------------------------

TEST_F(SystemForm, PriceOverviewStartsEachRangeFromTheFirstSeries) {
    addRentalCategory("EMPTY");
    dbReference<Category> dear = addRentalCategory("DEAR");
    dbReference<Category> mixed = addRentalCategory("MIXED");
    auto series = [&](dbReference<Category> c, float price, float punish, float deposit) {
        addItem("x", c, {.price = price, .deposit = deposit, .punish = punish});
    };
    series(dear, 1200, 1500, 2000);
    series(dear, 1000, 1600, 2000);
    series(mixed, 5, 1, 0);
    series(mixed, 2.5, 3, 10);
    database.commit();
    auto f = openScreen();
    EXPECT_EQ(gridRowCount(f->prices->priceList), 0);  // built on the first visit only
    chooseTab(f->PageControl1, f->prices);
    EXPECT_TRUE(f->prices->priceRangesShown);
    const std::vector<std::string> columns{"總類", "最小", "最多"};
    EXPECT_EQ(gridRows(f->prices->priceList, columns),
              (GridTexts{{"EMPTY", "0", "0"}, {"DEAR", "1000", "1200"}, {"MIXED", "2.5", "5"}}));
    EXPECT_EQ(gridRows(f->prices->punishList, columns),
              (GridTexts{{"EMPTY", "0", "0"}, {"DEAR", "1500", "1600"}, {"MIXED", "1", "3"}}));
    EXPECT_EQ(gridRows(f->prices->depositList, columns),
              (GridTexts{{"EMPTY", "0", "0"}, {"DEAR", "2000", "2000"}, {"MIXED", "0", "10"}}));
}

TEST_F(SystemForm, BulkPriceUpdateCommitsOnOkAndRollsBackOtherwise) {
    dbReference<Category> c = addRentalCategory("COMIC");
    addItem("海賊王", c);
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->prices);
    EXPECT_EQ(gridColumn(f->prices->priceList, "最多"), std::vector<std::string>{"0"});

    ModalScript script;
    script.expectForm<TUpdatePriceForm>([](TUpdatePriceForm& u) {
        typeInto(u.priceUpdate, "3");
        ModalScript inner;
        inner.expectMessage("更改成功.");
        clickButton(u.updatePunish);
        inner.verifyAllShown();
        return mrCancel;
    });
    clickButton(f->prices->selectUpdate);
    EXPECT_EQ(gridColumn(f->prices->priceList, "最多"), std::vector<std::string>{"0"});
    dbCursor<Item> items;
    items.select();
    EXPECT_FLOAT_EQ(items->price, 0);

    script.expectForm<TUpdatePriceForm>([](TUpdatePriceForm& u) {
        typeInto(u.priceUpdate, "2.5");
        ModalScript inner;
        inner.expectMessage("更改成功.");
        clickButton(u.updatePunish);
        pressKey(&u, Qt::Key_F9);
    });
    clickButton(f->prices->selectUpdate);
    script.verifyAllShown();
    EXPECT_EQ(gridColumn(f->prices->priceList, "最多"), std::vector<std::string>{"2.5"});
    database.rollback();
    items.select();
    EXPECT_FLOAT_EQ(items->price, 2.5f);
    EXPECT_TRUE(f->findChildren<TUpdatePriceForm*>().isEmpty());  // none is kept
}

// ----- password -------------------------------------------------------------------

TEST_F(SystemForm, PasswordChangeChecksTheNewTextsFirstThenTheOldPassword) {
    setConfig([](Config& c) { c.password = "舊的"; });  // kept as typed by an older version
    auto f = openScreen();
    chooseTab(f->PageControl1, f->password);
    ModalScript script;
    script.expectMessage("新密碼和確認密碼不同.").expectMessage("舊密碼錯誤.").expectMessage("密碼已成功更改.");

    typeInto(f->password->oldPassword, "錯");
    typeInto(f->password->newPassword, "abc");
    typeInto(f->password->confirmPassword, "abd");
    clickButton(f->password->BitBtn1);
    typeInto(f->password->confirmPassword, "abc");
    clickButton(f->password->BitBtn1);
    EXPECT_EQ(f->password->newPassword->text(), "abc");  // refused: the edits stay
    EXPECT_EQ(config().password, "舊的");

    typeInto(f->password->oldPassword, "舊的");
    f->password->passwordCheckList->setChecked(1, true);
    f->password->passwordCheckList->setChecked(6, true);
    clickButton(f->password->BitBtn1);
    script.verifyAllShown();
    EXPECT_EQ(f->password->oldPassword->text(), "");
    EXPECT_EQ(f->password->newPassword->text(), "");
    EXPECT_EQ(f->password->confirmPassword->text(), "");
    EXPECT_TRUE(f->password->passwordCheckList->checked(6));
    database.rollback();
    Config c = config();
    EXPECT_EQ(c.passwordSet, 0x42);
    EXPECT_EQ(c.password.rfind("$pbkdf2-sha256$", 0), 0u);
    EXPECT_TRUE(passwordMatches(c.password, "abc"));
}

TEST_F(SystemForm, WithoutAPasswordTheMaskIsStoredAndNothingIsGuarded) {
    auto f = openScreen();
    f->password->passwordCheckList->setChecked(0, true);
    ModalScript script;
    script.expectMessage("密碼已成功更改.");
    clickButton(f->password->BitBtn1);
    script.verifyAllShown();
    EXPECT_EQ(config().passwordSet, 0x01);
    EXPECT_EQ(config().password, "");
    EXPECT_EQ(passwordGate(nullptr, 0x01), PasswordAnswer::Open);
}

// ----- devices ----------------------------------------------------------------------

TEST_F(SystemForm, DrawerChoiceShowsThePrinterOnlyForUsb) {
    auto f = openScreen();
    chooseTab(f->PageControl1, f->drawer);
    EXPECT_TRUE(f->drawer->cashPanel->isHidden());
    f->drawer->cashier_port->button(15)->click();
    EXPECT_FALSE(f->drawer->cashPanel->isHidden());
    f->drawer->cashier_port->button(3)->click();
    EXPECT_TRUE(f->drawer->cashPanel->isHidden());
}

TEST_F(SystemForm, DrawerTestUsesTheChosenEntries) {
    writeFile("lpt1", "");
    drawerPrinterIndex = 0;
    auto f = openScreen();
    f->drawer->cashier_port->setItemIndex(13);
    clickButton(f->drawer->openButton);
    EXPECT_EQ(readFile("lpt1"), "\x1B\x70\x01\x64\x64");
    EXPECT_EQ(drawerPrinterIndex, 0);

    // USB: the chosen printer becomes the running drawer printer first.
    f->drawer->cashier_port->setItemIndex(15);
    f->drawer->printer->setItemIndex(2);
    ModalScript script;
    script.expectPlainMessage("印表機編號超出範圍.");  // no such printer in this test
    clickButton(f->drawer->openButton);
    script.verifyAllShown();
    EXPECT_EQ(drawerPrinterIndex, 2);

    f->drawer->cashier_port->setItemIndex(0);
    clickButton(f->drawer->openButton);  // nothing
    EXPECT_EQ(config().cashier_port, 0);  // a test stores nothing
}

TEST_F(SystemForm, DisplayTestWritesTheSampleToTheChosenPort) {
    Pty com3;
    std::filesystem::create_symlink(com3.slaveName, folder / "COM3");
    auto f = openScreen();
    f->display->display_port->setItemIndex(3);
    clickButton(f->display->displayButton);
    EXPECT_EQ(com3.received(), "\x1Bs1\x1BQA 123456.78\r");
    f->display->display_port->setItemIndex(0);
    clickButton(f->display->displayButton);  // nothing, no message
}

}  // namespace

// Not a check: a picture of every tab of the settings screen and of the
// wizard, for a person to look at:
//   KAVOR_SCREENSHOT=/tmp/settings QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 800x600x24' build/<you>/tests/settings/test_settings --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Screenshot'
TEST_F(SystemForm, DISABLED_Screenshot) {
    const char* base = std::getenv("KAVOR_SCREENSHOT");
    if (!base) GTEST_SKIP();
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 5, 2}});
    addMemberCategory("普通");
    database.commit();
    auto f = openScreen();
    for (int i = 0; i < f->PageControl1->count(); ++i) {
        if (i > 0) chooseTab(f->PageControl1, f->PageControl1->widget(i));
        QApplication::processEvents();
        EXPECT_TRUE(f->grab().save(QString::fromStdString(std::string(base) + "-" + std::to_string(i) + ".png")));
    }
    f->hide();
    auto w = openScreen<TSetupForm>();
    chooseTab(w->PageControl1, w->members);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(std::string(base) + "-wizard-members.png")));
}
