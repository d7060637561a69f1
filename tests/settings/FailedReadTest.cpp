// A read that fails on the disk as a settings tab is first shown: the box
// tells it, the program goes on, and the tab shown again shows the file.
#include "SettingsFixture.h"

#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FailedRead = SettingsTest;

TEST_F(FailedRead, AReadThatFailsAsATabIsFirstShownIsToldAndTheTabIsFilledWhenShownAgain) {
    addMemberCategory("永久", 0);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    QWidget* rentalTab = f->PageControl1->widget(f->indexOf(SettingsScreen::pageRental));
    struct Case {
        const char* what;
        SettingsScreen::Page page;
        std::function<void()> expectFilled;
    };
    const Case cases[] = {
        {"會員類別", SettingsScreen::pageMember,
         [&f] {
             ASSERT_EQ(f->members->member->count(), 1);
             EXPECT_EQ(f->members->member->item(0)->text().toStdString(), "永久 日數: 0 首費: 0 續費: 0");
         }},
        {"清除", SettingsScreen::pageClear,
         [&f] {
             EXPECT_EQ(f->clearing->totalRemove->text(), "0");
             EXPECT_EQ(f->clearing->removeTotal->text(), "0");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* tab = f->PageControl1->widget(f->indexOf(c.page));
        ModalScript script;
        script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
        disk.failNextRead();
        testing::internal::CaptureStderr();  // the engine's messages
        chooseTab(f->PageControl1, tab);
        testing::internal::GetCapturedStderr();
        script.verifyAllShown();
        EXPECT_TRUE(tab->isVisible());

        chooseTab(f->PageControl1, rentalTab);
        chooseTab(f->PageControl1, tab);
        c.expectFilled();
    }
}

}  // namespace
