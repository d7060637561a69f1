#include "common/CouponForm.h"
#include "common/MemberCategoryForm.h"
#include "common/NumPadForm.h"
#include "common/TimeForm.h"
#include "common/YesNoForm.h"
#include "data/DateTime.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

namespace {

TEST(NumPad, ButtonRules) {
    struct Case {
        std::vector<std::string> presses;
        std::string shown;
    };
    std::vector<Case> cases = {
        {{"1", "2", ".", "5"}, "12.5"},
        {{"1", "2", ".", "5", "."}, "12.5"},  // a second point changes nothing
        {{"1", "2", ".", "5", "-"}, "-12.5"},
        {{"1", "2", ".", "5", "-", "-"}, "12.5"},
        {{"00"}, "00"},
        {{"."}, "."},
        {{"-"}, "0"},  // no sign on a lone 0
        {{"0", "0"}, "0"},
        {{"7", "00", "-", "3"}, "-7003"},
    };
    for (const auto& c : cases) {
        TNumPadForm pad;
        for (const auto& key : c.presses) clickButton(pad.key(key));
        EXPECT_EQ(pad.num->text(), c.shown) << testing::PrintToString(c.presses);
    }
}

TEST(NumPad, KeysAndResults) {
    TNumPadForm pad;
    EXPECT_EQ(pad.caption(), "數目輸入");
    EXPECT_EQ(pad.keys.size(), 13u);
    EXPECT_EQ(pad.num->text(), "0");
    ModalScript script;
    script.expectForm<TNumPadForm>([](TNumPadForm& f) {
        clickButton(f.key("5"));
        pressKey(f.num, Qt::Key_F5);
        EXPECT_EQ(f.num->text(), "0");
        clickButton(f.key("8"));
        typeInto(f.num, "1x");  // typing is not checked
        pressKey(f.num, Qt::Key_Return);
    });
    script.expectForm<TNumPadForm>([](TNumPadForm& f) { pressKey(f.num, Qt::Key_F4); });
    script.expectForm<TNumPadForm>([](TNumPadForm& f) { pressKey(f.num, Qt::Key_F12); });
    EXPECT_EQ(pad.ShowModal(), mrOk);
    EXPECT_EQ(pad.num->text(), "1x");
    EXPECT_EQ(pad.ShowModal(), mrOk);
    EXPECT_EQ(pad.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST(TimeForm, FromMayNotBeLaterThanToEvenOnTheSameDay) {
    double june1 = makeDateTime(2026, 6, 1, 0, 0, 0).stamp;
    struct Case {
        double from, to;
        bool hidePanel;
        bool accepted;
    };
    std::vector<Case> cases = {
        {june1 + 10.0 / 24, june1 + 9.0 / 24, false, false},  // same date shown, later time
        {june1 + 10.0 / 24, june1 + 10.0 / 24, false, true},  // equal values pass
        {june1 - 3, june1 + 9.0 / 24, false, true},
        {june1 + 1, june1, true, false},  // a hidden `to` still takes part
    };
    for (const auto& c : cases) {
        TTimeForm form;
        form.from->setStamp(c.from);
        form.to->setStamp(c.to);
        if (c.hidePanel) form.categoryPanel->hide();
        ModalScript script;
        script.expectForm<TTimeForm>([&](TTimeForm& f) {
            if (!c.accepted) script.expectMessage("'由'的時間必須在'至'的時間之前.");
            pressKey(&f, Qt::Key_F10);
            if (!c.accepted) {
                EXPECT_TRUE(f.isShowingModal());
                pressKey(&f, Qt::Key_F12);
            }
        });
        EXPECT_EQ(form.ShowModal(), c.accepted ? mrOk : mrCancel);
        script.verifyAllShown();
        EXPECT_DOUBLE_EQ(form.from->stamp(), c.from);  // the time of day stays
        EXPECT_DOUBLE_EQ(form.to->stamp(), c.to);
    }
}

TEST(TimeForm, PresetTexts) {
    TTimeForm form;
    EXPECT_EQ(form.caption(), "輸入時段");
    EXPECT_EQ(form.msg->text(), "請輸入流行時段和列出數量:");
    EXPECT_EQ(form.total->text(), "10");
    EXPECT_EQ(form.category->count(), 0);
    EXPECT_EQ(form.to->parentWidget(), form.categoryPanel);
}

TEST(MemberCategoryForm, NumbersMustConvertAndANameIsNeeded) {
    struct Case {
        std::string name, expireDay, enterPrice, continuePrice;
        bool message;
        int result;  // after F10 (then F12 when it stayed open)
    };
    std::vector<Case> cases = {
        {"學生", "abc", "0", "0", true, mrCancel},
        {"學生", "365", "1O", "0", true, mrCancel},
        {"學生", "365", "0", "", true, mrCancel},
        {"學生", "36.5", "0", "0", true, mrCancel},  // the days are a whole number
        {"", "365", "0", "0", false, mrCancel},     // no name: nothing happens
        {"  ", "365", "0", "0", false, mrCancel},
        {"學生", "0", "0", "0", false, mrOk},
        {"學生", "-5", "-1.5", "0", false, mrOk},  // no range test
        // but the renewal fee, which the counter charges: below 0 it would pay the member
        {"學生", "365", "0", "-1", true, mrCancel},
        {"學生", "365", "0", "-0.01", true, mrCancel},
    };
    for (const auto& c : cases) {
        TMemberCategoryForm form;
        ModalScript script;
        script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& f) {
            typeInto(f.name, c.name);
            typeInto(f.expireDay, c.expireDay);
            typeInto(f.enterPrice, c.enterPrice);
            typeInto(f.continuePrice, c.continuePrice);
            if (c.message) script.expectMessage("數值錯誤.");
            pressKey(&f, Qt::Key_F10);
            if (f.isShowingModal()) pressKey(&f, Qt::Key_F12);
        });
        EXPECT_EQ(form.ShowModal(), c.result) << c.name << "/" << c.expireDay << "/" << c.enterPrice;
        script.verifyAllShown();
    }
}

TEST(MemberCategoryForm, EnterMovesOnOnlyWithAName) {
    TMemberCategoryForm form;
    form.show();
    EXPECT_EQ(form.caption(), "會員類別");
    EXPECT_EQ(form.expireDay->text(), "365");
    EXPECT_EQ(form.enterPrice->text(), "0");
    EXPECT_EQ(form.continuePrice->text(), "0");
    pressKey(form.name, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.name);
    typeInto(form.name, "學生");
    pressKey(form.name, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.expireDay);
    pressKey(form.expireDay, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.enterPrice);
    pressKey(form.enterPrice, Qt::Key_Return);
    // A renewal fee the save refuses is refused at its Enter.
    typeInto(form.continuePrice, "-5");
    ModalScript script;
    script.expectMessage("數值錯誤.");
    pressKey(form.continuePrice, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(form.focusWidget(), form.continuePrice);
    typeInto(form.continuePrice, "5");
    pressKey(form.continuePrice, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.YesButton);
}

TEST(CouponForm, EnterChecksEachNumberAndF10ClosesWhateverTheEditsHold) {
    TCouponForm form;
    EXPECT_EQ(form.caption(), "購買套票");
    ModalScript script;
    script.expectForm<TCouponForm>([&](TCouponForm& f) {
        typeInto(f.price, "abc");
        script.expectError("'abc' 不是有效的數值.");
        pressKey(f.price, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.price);  // the error ended the key's handling
        typeInto(f.price, "100");
        pressKey(f.price, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.coupon);
        typeInto(f.coupon, "1a");
        script.expectError("'1a' 不是有效的數值.");
        pressKey(f.coupon, Qt::Key_Return);
        EXPECT_TRUE(f.isShowingModal());
        typeInto(f.coupon, "10");
        pressKey(f.coupon, Qt::Key_Return);
    });
    script.expectForm<TCouponForm>([](TCouponForm& f) {
        typeInto(f.price, "x");
        typeInto(f.coupon, "y");
        pressKey(f.coupon, Qt::Key_F10);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.price->text(), "100");
    EXPECT_EQ(form.coupon->text(), "10");
    EXPECT_EQ(form.ShowModal(), mrOk);
    script.verifyAllShown();
}

TEST(CouponForm, LabelsOpenTheNumberPadAndItsNumberIsEntered) {
    TCouponForm form;
    form.show();
    ModalScript script;
    script.expectForm<TNumPadForm>([](TNumPadForm& pad) {
        EXPECT_NE(dynamic_cast<TCouponForm*>(pad.parentWidget()), nullptr);  // owned by the dialog
        clickButton(pad.key("5"));
        clickButton(pad.key("0"));
        pressKey(pad.num, Qt::Key_F4);
    });
    clickWidget(form.priceLabel);
    EXPECT_EQ(form.price->text(), "50");
    EXPECT_EQ(form.focusWidget(), form.coupon);  // Enter in price followed

    script.expectForm<TNumPadForm>([](TNumPadForm& pad) { pressKey(pad.num, Qt::Key_F12); });
    clickWidget(form.couponLabel);
    EXPECT_EQ(form.coupon->text(), "");  // cancelled: nothing

    script.expectForm<TNumPadForm>([](TNumPadForm& pad) {
        clickButton(pad.key("3"));
        pressKey(pad.num, Qt::Key_Return);
    });
    clickWidget(form.couponLabel);  // OK: coupon "3" and Enter in coupon closes with OK
    EXPECT_EQ(form.coupon->text(), "3");
    EXPECT_EQ(form.modalResult(), mrOk);
    script.verifyAllShown();
}

}  // namespace
