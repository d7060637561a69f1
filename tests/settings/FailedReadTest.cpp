// A read that fails on the disk as a settings tab is first shown: the box
// tells it, the program goes on, and the tab shown again shows the file.
// Until then the page takes no typing, so nothing typed is ever filled over
// and the close stores nothing the page was not filled with.
#include "SettingsFixture.h"

#include "common/MemberCategoryForm.h"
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

TEST_F(FailedRead, APageWhoseFillFailedTakesNoTypingAndIsStoredByTheCloseOnlyOnceFilled) {
    addMemberCategory("永久", 0);
    database.commit();
    const std::string ioError = "資料庫錯誤.\n輸入/輸出錯誤.";
    auto tab = [](TSystemForm& f, SettingsScreen::Page page) { return f.PageControl1->widget(f.indexOf(page)); };
    struct Case {
        const char* what;
        // Once the reads work again, before the close.
        std::function<void(TSystemForm&)> recovered;
        int4 stored;
    };
    const Case cases[] = {
        {"shown again and typed into", [&tab](TSystemForm& f) {
             chooseTab(f.PageControl1, tab(f, SettingsScreen::pageRental));
             chooseTab(f.PageControl1, tab(f, SettingsScreen::pageMember));
             EXPECT_EQ(f.members->member->count(), 1);
             EXPECT_EQ(f.members->expireCoupon->text(), "180");
             typeInto(f.members->expireCoupon, "90");
         }, 90},
        {"closed as it stands: filled by the close", [](TSystemForm&) {}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setConfig([](Config& config) {
            config.expireCoupon = 180;
            config.lendMark = 1;
        });
        FullDisk disk;
        auto f = openScreen();
        // A page filled before the disk fails keeps what the clerk types.
        chooseTab(f->PageControl1, tab(*f, SettingsScreen::pagePrice));
        typeInto(f->prices->lendMark, "4");

        disk.failReads(-1);
        testing::internal::CaptureStderr();  // the engine's messages
        {
            ModalScript script;
            script.expectError(ioError);
            chooseTab(f->PageControl1, tab(*f, SettingsScreen::pageMember));
            script.verifyAllShown();
        }
        // Reached as its tab holds it: through `members` the test would fill it.
        Edit* expireCoupon = dynamic_cast<MemberPage&>(*tab(*f, SettingsScreen::pageMember)).expireCoupon;
        typeInto(expireCoupon, "365");
        EXPECT_FALSE(expireCoupon->isEnabled());
        EXPECT_NE(expireCoupon->text(), "365");
        {
            ModalScript script;
            script.expectError(ioError);
            pressKey(f.get(), Qt::Key_F12);
            script.verifyAllShown();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->prices->lendMark->text(), "4");

        disk.failReads(0);
        c.recovered(*f);
        pressKey(f.get(), Qt::Key_F12);
        EXPECT_FALSE(f->isVisible());
        const Config stored = config();
        EXPECT_EQ(stored.expireCoupon, c.stored);
        EXPECT_EQ(stored.lendMark, 4);
    }
}

// A page whose filling failed shows nothing it read: the screen's keys for it
// do nothing, as its buttons are off, and nothing is asked, deleted or
// changed; once its tab has shown it filled they work again.
TEST_F(FailedRead, TheKeysOfAPageWhoseFillFailedDoNothingUntilItIsFilled) {
    addCategory("漫畫");
    addMemberCategory("類別0", 0);
    addMemberCategory("類別1", 30);
    database.commit();
    const std::vector<MemberCategory> before = records<MemberCategory>();
    FullDisk disk;
    std::unique_ptr<TSystemForm> f;
    auto tab = [&f](SettingsScreen::Page page) { return f->PageControl1->widget(f->indexOf(page)); };
    auto cancelDialog = [](ModalScript& script) {
        script.expectForm<TMemberCategoryForm>([](TMemberCategoryForm&) { return mrCancel; });
    };
    struct Case {
        const char* what;
        SettingsScreen::Page failing;  // the page whose filling fails
        SettingsScreen::Page shown;    // the tab the key is pressed on
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(ModalScript&)> onceFilled;
    };
    const Case cases[] = {
        {"F7 on 會員", SettingsScreen::pageMember, SettingsScreen::pageMember, Qt::Key_F7, Qt::NoModifier,
         [](ModalScript& script) { script.expectQuestion("刪除這個會員類別嗎?", false); }},
        {"F8 on 會員", SettingsScreen::pageMember, SettingsScreen::pageMember, Qt::Key_F8, Qt::NoModifier,
         cancelDialog},
        {"F6 on 會員", SettingsScreen::pageMember, SettingsScreen::pageMember, Qt::Key_F6, Qt::NoModifier,
         cancelDialog},
        {"F7 on 備份, for 會員", SettingsScreen::pageMember, SettingsScreen::pageBackup, Qt::Key_F7, Qt::NoModifier,
         [](ModalScript& script) { script.expectQuestion("刪除這個會員類別嗎?", false); }},
        {"Ctrl+Alt+C on 清除", SettingsScreen::pageClear, SettingsScreen::pageClear, Qt::Key_C,
         Qt::ControlModifier | Qt::AltModifier,
         [](ModalScript& script) {
             script.expectQuestion("這個功能會保留貨庫資料, 刪除所有其實資料, 確定嗎?", false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f = openScreen();
        disk.failReadsOf([&] { chooseTab(f->PageControl1, tab(c.failing)); });
        ASSERT_FALSE(tab(c.failing)->isEnabled());
        chooseTab(f->PageControl1, tab(c.shown));
        {
            ModalScript nothing;  // any box would fail the test
            pressKey(f.get(), c.key, c.modifiers);
            nothing.verifyAllShown();
        }
        EXPECT_EQ(records<MemberCategory>(), before);

        chooseTab(f->PageControl1, tab(SettingsScreen::pageRental));
        chooseTab(f->PageControl1, tab(c.failing));
        chooseTab(f->PageControl1, tab(c.shown));
        ModalScript script;
        c.onceFilled(script);
        pressKey(f.get(), c.key, c.modifiers);
        script.verifyAllShown();
    }
}

}  // namespace
