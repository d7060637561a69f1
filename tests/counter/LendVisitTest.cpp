// The lending counter's visit as a whole: closing, the hand-over, the cash
// tick, the message and the customer display.
#include "LendFixture.h"

#include "common/YesNoForm.h"
#include "platform/os/Pty.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST_F(LendCounter, CloseRuleClosesOnlyAnEmptyCounter) {
    TLendForm f;
    ModalScript script;
    // Nobody served: F12 closes.
    script.expectForm<TLendForm>([](TLendForm& c) { pressKey(&c, Qt::Key_F12); });
    EXPECT_EQ(f.ShowModal(), mrCancel);

    // A member and nothing done: cleared, open; then closed.
    script.expectForm<TLendForm>([&](TLendForm& c) {
        serve(c, "1");
        pressKey(&c, Qt::Key_F12);
        EXPECT_TRUE(c.isShowingModal());
        EXPECT_EQ(c.mode(), TLendForm::Mode::Idle);
        EXPECT_EQ(c.memberName->text(), "");
        pressKey(&c, Qt::Key_F12);
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);

    // A pending visit: asked; no keeps it, yes rolls it back and stays open.
    script.expectForm<TLendForm>([&](TLendForm& c) {
        serve(c, "1");
        scan(c, "A1");
        script.expectQuestion("你是否要取消此單嗎?", false);
        pressKey(&c, Qt::Key_F12);
        EXPECT_EQ(c.totalAmount->text(), "1");
        script.expectQuestion("你是否要取消此單嗎?", true);
        pressKey(&c, Qt::Key_F12);
        EXPECT_TRUE(c.isShowingModal());
        EXPECT_EQ(c.totalAmount->text(), "0");
        EXPECT_EQ(count<Lend>(), 0);
        pressKey(&c, Qt::Key_F12);
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(LendCounter, HandOverAsksOnlyForAPendingVisit) {
    ModalScript script;
    {
        TLendForm f;
        script.expectForm<TLendForm>([&](TLendForm& c) {
            serve(c, "1");
            scan(c, "A1");
            script.expectQuestion("你是否要取消此單嗎?", false);
            pressKey(&c, Qt::Key_F3);
            EXPECT_TRUE(c.isShowingModal());
            script.expectQuestion("你是否要取消此單嗎?", true);
            pressKey(&c, Qt::Key_F3);
        });
        EXPECT_EQ(f.ShowModal(), mrOk);
        EXPECT_EQ(count<Lend>(), 0);
    }
    {
        TLendForm f;
        script.expectForm<TLendForm>([&](TLendForm& c) {
            serve(c, "1");
            pressKey(&c, Qt::Key_F3);  // nothing pending: no question
        });
        EXPECT_EQ(f.ShowModal(), mrOk);
    }
    script.verifyAllShown();
}

TEST_F(LendCounter, HelpOpensItsPageOnlyWhenThereIsOne) {
    TLendForm f;
    ModalScript script;
    pressKey(&f, Qt::Key_F1);  // no page: nothing
    script.expectShellOpen(addHelpPage("lend.htm"));
    pressKey(&f, Qt::Key_F1);
    script.verifyAllShown();
}

TEST_F(LendCounter, CashTickFollowsF5OnlyWhileTheBoxIsEnabled) {
    TLendForm f;
    pressKey(&f, Qt::Key_F5);
    EXPECT_TRUE(f.isCash->isChecked());
    f.isCash->setEnabled(false);
    pressKey(&f, Qt::Key_F5);
    EXPECT_TRUE(f.isCash->isChecked());
}

TEST_F(LendCounter, EditingAShownMembersMessageMakesTheVisitPending) {
    TLendForm f;
    f.show();
    clickWidget(f.message->viewport());
    EXPECT_EQ(f.messageColor(), clRed);
    EXPECT_FALSE(f.completeAction->isEnabled());  // nobody served: nothing to confirm
    serve(f, "1");
    EXPECT_FALSE(f.completeAction->isEnabled());
    f.message->insertPlainText("新留言");
    EXPECT_TRUE(f.completeAction->isEnabled());
}

class LendDisplay : public LendCounter {
protected:
    void SetUp() override {
        LendCounter::SetUp();
        ASSERT_FALSE(pole.slaveName.empty());
        std::filesystem::create_symlink(pole.slaveName, folder / "COM2");
        Config c = defaultConfig();
        c.display_port = 2;
        insert(c);
    }
    static std::string line(const std::string& text, char mode = '1') {
        return std::string("\x1Bs") + mode + "\x1BQA " + text + "\r";
    }
    Pty pole;
};

TEST_F(LendDisplay, PricesAndTheCountGoToThePoleDisplay) {
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    EXPECT_EQ(pole.received(), line("PRICE: 10"));
    scan(f, "N1");
    scan(f, "");
    EXPECT_EQ(pole.received(), line("PRICE: 8") + line("COUNT: 2            Total: 18"));
    f.resetForm();
    EXPECT_EQ(pole.received(), line("0"));
}

}  // namespace
