#include "common/Dialogs.h"
#include "common/InputForm.h"
#include "common/NumPadForm.h"
#include "common/PasswordForm.h"
#include "common/YesNoForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace {

// Ways to close a yes/no form: a key, a button or the window's close box.
struct Closer {
    const char* name;
    std::function<void(TYesNoForm&)> close;
};

TEST(ShowMessageBox, OneCentredOkButtonThatF10F12EscAndTheButtonAllClose) {
    std::vector<Closer> closers = {
        {"F10", [](TYesNoForm& f) { pressKey(&f, Qt::Key_F10); }},
        {"F12", [](TYesNoForm& f) { pressKey(&f, Qt::Key_F12); }},  // its action stays active
        {"button", [](TYesNoForm& f) { clickButton(f.YesButton); }},
        {"close box", [](TYesNoForm& f) { f.close(); }},
        {"Enter", [](TYesNoForm& f) { pressKey(&f, Qt::Key_Return); }},
        {"a scan answers nothing, then F12", [](TYesNoForm& f) {
             expectScanRefused(f, "A0012");
             pressKey(&f, Qt::Key_F12);
         }},
        {"Esc", [](TYesNoForm& f) { pressKey(&f, Qt::Key_Escape); }},
        {"a scan answers nothing, then Esc", [](TYesNoForm& f) {
             expectScanRefused(f, "A0012");
             pressKey(&f, Qt::Key_Escape);
         }},
    };
    for (const auto& c : closers) {
        ModalScript script;
        script.expectForm<TYesNoForm>([&](TYesNoForm& f) {
            EXPECT_EQ(f.caption(), "信息");
            EXPECT_EQ(f.msg->text(), "條碼錯誤.");
            EXPECT_TRUE(f.NoButton->isHidden());
            EXPECT_EQ(f.YesButton->text().toStdString(), "確定");
            EXPECT_EQ(f.YesButton->x(), 200);
            EXPECT_EQ(f.modalKind(), ModalKind::Message);
            c.close(f);
            EXPECT_FALSE(f.isShowingModal()) << c.name;
        });
        showMessageBox("條碼錯誤.");
        script.verifyAllShown();
    }
}

// A box a screen words itself with its one button answers Esc as that button: OK.
TEST(YesNoForm, AMessageOfItsOwnAnswersEscWithOk) {
    ModalScript script;
    script.expectKeys("黑名單會員不能借貨.", [](QWidget& box) { pressKey(&box, Qt::Key_Escape); });
    TYesNoForm box;
    box.msg->setText("黑名單會員不能借貨.");
    box.NoButton->hide();
    box.YesButton->setText("確定");
    EXPECT_EQ(box.ShowModal(), mrOk);
    script.verifyAllShown();
}

TEST(AskYesNo, TrueOnlyForTheYesButtonOrF10) {
    struct Case {
        Closer how;
        bool answer;
    };
    std::vector<Case> cases = {
        {{"F10", [](TYesNoForm& f) { pressKey(&f, Qt::Key_F10); }}, true},
        {{"是", [](TYesNoForm& f) { clickButton(f.YesButton); }}, true},
        {{"F12", [](TYesNoForm& f) { pressKey(&f, Qt::Key_F12); }}, false},
        {{"否", [](TYesNoForm& f) { clickButton(f.NoButton); }}, false},
        {{"close box", [](TYesNoForm& f) { f.close(); }}, false},
        {{"Escape does nothing, then F12", [](TYesNoForm& f) {
              pressKey(&f, Qt::Key_Escape);
              EXPECT_TRUE(f.isShowingModal());
              pressKey(&f, Qt::Key_F12);
          }},
         false},
        {{"Enter on 是, where it opens", [](TYesNoForm& f) { pressKey(&f, Qt::Key_Return); }}, true},
        {{"a scan answers nothing, then Enter", [](TYesNoForm& f) {
              expectScanRefused(f, "N 12");
              pressKey(&f, Qt::Key_Return);
          }},
         true},
    };
    for (const auto& c : cases) {
        ModalScript script;
        script.expectForm<TYesNoForm>([&](TYesNoForm& f) {
            EXPECT_EQ(f.YesButton->text().toStdString(), "是 F10");
            EXPECT_EQ(f.NoButton->text().toStdString(), "否 F12");
            EXPECT_EQ(f.YesButton->x(), 149);
            EXPECT_EQ(f.NoButton->x(), 285);
            EXPECT_EQ(f.modalKind(), ModalKind::Question);
            c.how.close(f);
        });
        EXPECT_EQ(askYesNo("取消此單?"), c.answer) << c.how.name;
        script.verifyAllShown();
    }
}

TEST(AskYesNo, ScriptsAnswerTheSharedDialogsByTheirText) {
    ModalScript script;
    script.expectQuestion("關閉系統?", true).expectQuestion("取消此單?", false).expectMessage("備份完成.");
    EXPECT_TRUE(askYesNo("關閉系統?"));
    EXPECT_FALSE(askYesNo("取消此單?"));
    showMessageBox("備份完成.");
    script.verifyAllShown();
}

TEST(AskText, ConfirmsOnlyATextThatIsNotBlankAndReturnsItAsTyped) {
    std::string price = "12";
    {
        ModalScript script;
        script.expectForm<TInputForm>([](TInputForm& f) {
            EXPECT_EQ(f.caption(), "輸入字串");
            EXPECT_EQ(f.msg->text(), "期的新租金:");
            EXPECT_EQ(f.inputText->text(), "12");
            pressKey(&f, Qt::Key_F10);
        });
        EXPECT_TRUE(askText("期的新租金:", price));
        EXPECT_EQ(price, "12");
    }
    {
        ModalScript script;
        script.expectForm<TInputForm>([](TInputForm& f) {
            f.inputText->clear();
            pressKey(f.inputText, Qt::Key_Return);
            typeInto(f.inputText, "   ");
            pressKey(f.inputText, Qt::Key_F10);
            EXPECT_TRUE(f.isShowingModal());  // blank: the dialog stays open
            typeInto(f.inputText, "99");
            pressKey(f.inputText, Qt::Key_F12);
        });
        EXPECT_FALSE(askText("期的新租金:", price));
        EXPECT_EQ(price, "12");  // cancelled: the caller's text stays
    }
    {
        ModalScript script;
        script.expectForm<TInputForm>([](TInputForm& f) {
            typeInto(f.inputText, " 5 ");
            pressKey(f.inputText, Qt::Key_Return);
        });
        EXPECT_TRUE(askText("期的新租金:", price));
        EXPECT_EQ(price, " 5 ");  // not trimmed
    }
    ModalScript script;
    script.expectTextInput("新類別:", "漫畫").expectTextInput("新類別:", std::nullopt);
    std::string name;
    EXPECT_TRUE(askText("新類別:", name));
    EXPECT_EQ(name, "漫畫");
    EXPECT_FALSE(askText("新類別:", name));
    EXPECT_EQ(name, "漫畫");
}

// A scanner set to end its codes with Tab answers the code box as Enter
// does. A code typed by hand and Tab answers nothing: the box stays for its
// Enter, with the code as typed.
TEST(AskCode, AScannersTabAnswersItAPersonsTabDoesNot) {
    std::string code;
    ModalScript script;
    script.expectForm<TInputForm>([](TInputForm& f) { enterFromDevice(&f, "A0012", KeyTimes{2}, 1, "\t"); });
    EXPECT_TRUE(askCode("輸入條碼:", code));
    EXPECT_EQ(code, "A0012");

    code.clear();
    script.expectForm<TInputForm>([](TInputForm& f) {
        enterFromDevice(&f, "A0013", KeyTimes{150}, 150, "\t");
        EXPECT_TRUE(f.isShowingModal());
        EXPECT_EQ(f.inputText->text(), "A0013");
        pressKey(f.inputText, Qt::Key_Return);
    });
    EXPECT_TRUE(askCode("輸入條碼:", code));
    EXPECT_EQ(code, "A0013");
    script.verifyAllShown();
}

TEST(PasswordForm, EnterOkEscapeCancelAndTheButtonsLikewise) {
    struct Case {
        const char* name;
        std::function<void(TPasswordForm&)> act;
        int result;
    };
    std::vector<Case> cases = {
        {"Enter", [](TPasswordForm& f) { pressKey(f.password, Qt::Key_Return); }, mrOk},
        {"Escape", [](TPasswordForm& f) { pressKey(f.password, Qt::Key_Escape); }, mrCancel},
        {"登入", [](TPasswordForm& f) { clickButton(f.loginButton); }, mrOk},
        {"離開", [](TPasswordForm& f) { clickButton(f.exitButton); }, mrCancel},
    };
    for (const auto& c : cases) {
        TPasswordForm form;
        EXPECT_EQ(form.caption(), "密碼");
        EXPECT_EQ(form.loginButton->text().toStdString(), "登入");
        EXPECT_EQ(form.exitButton->text().toStdString(), "離開");
        ModalScript script;
        script.expectForm<TPasswordForm>([&](TPasswordForm& f) {
            typeInto(f.password, "ab c");
            EXPECT_EQ(f.password->displayText().toStdString(), "****");
            c.act(f);
        });
        EXPECT_EQ(form.ShowModal(), c.result) << c.name;
        EXPECT_EQ(form.password->text(), "ab c");
    }
}

}  // namespace

// Saves pictures of the message box and the number pad for a look under Xvfb:
//   KAVOR_SCREENSHOT=/tmp/dialog QT_QPA_PLATFORM=xcb xvfb-run -a build/<you>/tests/common/test_common --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Screenshot'
// writes /tmp/dialog-yesno.png and /tmp/dialog-numpad.png.
TEST(Dialogs, DISABLED_Screenshot) {
    const char* base = std::getenv("KAVOR_SCREENSHOT");
    if (!base) GTEST_SKIP();
    TYesNoForm yes;
    yes.msg->setText("你是否要取消此單嗎?");
    yes.show();
    TNumPadForm pad;
    pad.num->setText("12.5");
    pad.show();
    QApplication::processEvents();
    EXPECT_TRUE(yes.grab().save(QString::fromStdString(std::string(base) + "-yesno.png")));
    EXPECT_TRUE(pad.grab().save(QString::fromStdString(std::string(base) + "-numpad.png")));
}
