#include "common/Globals.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintPrinters.h"
#include "printing/ListForm.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

namespace {

class ListWindow : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        setTestPrinters(TestPrinters{});
        member = addMember(7, "陳大文");
    }
    void TearDown() override {
        setTestPrinters(std::nullopt);
        ShopDatabaseTest::TearDown();
    }

    dbReference<Coupon> addCoupon(float coupons) {
        Coupon c;
        c.member = member;
        c.price = coupons * 10;
        c.coupon = coupons;
        c.transDate = kavorTDateTime::today();
        return insert(c);
    }
    void setPassword(const std::string& password, int mask) {
        Config c = defaultConfig();
        c.password = password;
        c.passwordSet = static_cast<int1>(mask);
        insert(c);
    }
    // The list as the member screen fills it: the heading row and one row per
    // purchase, its object id in column 0.
    void fill(TListForm& f, const std::vector<dbReference<Coupon>>& coupons) {
        f.grid->setColCount(3);
        f.grid->setRowCount(static_cast<int>(coupons.size()) + 1);
        f.grid->setFixedRows(coupons.empty() ? 0 : 1);
        f.grid->setCell(0, 0, "編號");
        f.grid->setCell(1, 0, "金額");
        f.grid->setCell(2, 0, "套票");
        for (std::size_t i = 0; i < coupons.size(); ++i) {
            dbCursor<Coupon> c;
            c.at(coupons[i]);
            int row = static_cast<int>(i) + 1;
            f.grid->setCell(0, row, std::to_string(coupons[i].getOid()));
            f.grid->setCell(1, row, std::to_string(static_cast<int>(c->price)));
            f.grid->setCell(2, row, std::to_string(static_cast<int>(c->coupon)));
        }
        f.couponMode = true;
    }
    std::vector<std::string> column(TListForm& f, int col) {
        std::vector<std::string> out;
        for (int r = 0; r < f.grid->rowCount(); ++r) out.push_back(f.grid->cell(col, r));
        return out;
    }
    bool exists(dbReference<Coupon> ref) {
        dbCursor<Coupon> c;
        return c.select() > 0 && [&] {
            do
                if (c.currentId() == ref) return true;
            while (c.next());
            return false;
        }();
    }

    dbReference<Member> member;
};

}  // namespace

TEST_F(ListWindow, ACouponPurchaseIsDeletedOnlyWhenTheTotalCoversIt) {
    struct Case {
        double total;
        float coupons;
        bool deleted;
        double totalAfter;
    } cases[] = {
        {10, 10, true, 0},    // equal is allowed
        {10, 12, false, 10},  // would go below zero
        {10, -3, true, 13},   // a correction raises the total
        // As both show: a balance of 2.3 (a 4-byte 2.2999999) covers a
        // purchase an older file keeps as 2.34 (shown 2.3), not one of 2.36.
        {2.3f, 2.34f, true, 0},
        {2.3f, 2.36f, false, 2.3f},
    };
    for (const auto& c : cases) {
        auto ref = addCoupon(c.coupons);
        TListForm f;
        fill(f, {ref});
        f.couponTotal = c.total;
        f.grid->setRow(1);
        ModalScript script;
        script.expectForm<TListForm>([](TListForm& form) {
            pressKey(&form, Qt::Key_F7);
            return mrCancel;
        });
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
        if (!c.deleted) script.expectMessage("刪除這個記錄會導致會員總套票負數, 不能刪除.");
        f.ShowModal();
        script.verifyAllShown();
        EXPECT_DOUBLE_EQ(f.couponTotal, c.totalAfter) << c.coupons;
        EXPECT_EQ(exists(ref), !c.deleted) << c.coupons;
        EXPECT_EQ(f.grid->rowCount(), c.deleted ? 1 : 2);
    }
}

TEST_F(ListWindow, RowsBelowMoveUpAndTheGridLosesItsLastRow) {
    auto a = addCoupon(1), b = addCoupon(2), c = addCoupon(3);
    database.commit();
    TListForm f;
    fill(f, {a, b, c});
    f.couponTotal = 20;
    ModalScript script;
    script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
    script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
    f.grid->setRow(2);  // the middle one
    f.deleteActionExecute();
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"編號", std::to_string(a.getOid()), std::to_string(c.getOid())}));
    EXPECT_EQ(column(f, 2), (std::vector<std::string>{"套票", "1", "3"}));
    f.grid->setRow(2);  // now the last one
    f.deleteActionExecute();
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"編號", std::to_string(a.getOid())}));
    script.verifyAllShown();
    EXPECT_DOUBLE_EQ(f.couponTotal, 15);
    EXPECT_TRUE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(c));

    // Nothing was committed: the caller's rollback brings both back.
    database.rollback();
    EXPECT_TRUE(exists(b));
    EXPECT_TRUE(exists(c));
}

// The title is read again after a purchase is taken off, when the file no
// longer holds it, and stays as it was when the take-off is refused.
TEST_F(ListWindow, ATakeOffReadsTheTitleAgain) {
    auto a = addCoupon(1), b = addCoupon(2);
    TListForm f;
    fill(f, {a, b});
    f.couponTotal = 2;
    f.reportTitle->setText("2");
    f.couponTitle = [&] { return std::to_string(count<Coupon>()); };
    ModalScript script;
    script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
    f.grid->setRow(1);
    f.deleteActionExecute();
    EXPECT_EQ(f.reportTitle->text(), "1");
    script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
    script.expectMessage("刪除這個記錄會導致會員總套票負數, 不能刪除.");
    f.couponTitle = [] { return std::string("read"); };
    f.deleteActionExecute();
    script.verifyAllShown();
    EXPECT_EQ(f.reportTitle->text(), "1");
    EXPECT_TRUE(exists(b));
}

TEST_F(ListWindow, DeclinedQuestionAndHeadingRowDeleteNothing) {
    auto a = addCoupon(1);
    TListForm f;
    fill(f, {a});
    f.couponTotal = 5;
    f.grid->setRow(1);
    {
        ModalScript script;
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", false);
        f.deleteActionExecute();
        script.verifyAllShown();
    }
    TListForm empty;
    fill(empty, {});
    ModalScript script;  // nothing is asked
    empty.deleteActionExecute();
    script.verifyAllShown();
    EXPECT_TRUE(exists(a));
    EXPECT_DOUBLE_EQ(f.couponTotal, 5);
}

TEST_F(ListWindow, PasswordBit0x20GuardsTheCouponDelete) {
    struct Case {
        std::string password;
        int mask;
        std::optional<std::string> typed;  // asked, and this is typed (nullopt: cancelled)
        bool asked, wrong, deleted;
    } cases[] = {
        {"", 0x7F, {}, false, false, true},         // no password: nothing asked
        {"pw", 0x5F, {}, false, false, true},       // bit 0x20 clear
        {"pw", 0x20, "pw", true, false, true},
        {"pw", 0x20, "nope", true, true, false},
        {"pw", 0x20, std::nullopt, true, false, false},
    };
    for (const auto& c : cases) {
        {
            dbCursor<Config> cfg(dbCursorForUpdate);
            if (cfg.select() > 0) cfg.removeAllSelected();
        }
        setPassword(c.password, c.mask);
        auto ref = addCoupon(2);
        TListForm f;
        fill(f, {ref});
        f.couponTotal = 2;
        f.grid->setRow(1);
        ModalScript script;
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
        if (c.asked) script.expectPassword(c.typed);
        if (c.wrong) script.expectMessage("密碼錯誤.");
        f.deleteActionExecute();
        script.verifyAllShown();
        EXPECT_EQ(exists(ref), !c.deleted) << c.password << " " << c.mask;
        EXPECT_DOUBLE_EQ(f.couponTotal, c.deleted ? 0 : 2);
    }
}

TEST_F(ListWindow, AColumnZeroThatIsNoIdEndsTheCommandWithItsError) {
    auto a = addCoupon(1);
    TListForm f;
    fill(f, {a});
    f.couponTotal = 5;
    f.grid->setCell(0, 1, "x1");
    f.grid->setRow(1);
    ModalScript script;
    script.expectForm<TListForm>([](TListForm& form) {
        pressKey(&form, Qt::Key_F7);
        return mrCancel;
    });
    script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
    script.expectError("'x1' 不是有效的整數.");
    f.ShowModal();
    script.verifyAllShown();
    EXPECT_TRUE(exists(a));
    EXPECT_EQ(f.grid->rowCount(), 2);
}

TEST_F(ListWindow, OutsideCouponModeDeleteAsksTheCallerWithYes) {
    for (bool yes : {true, false}) {
        TListForm f;
        ModalScript script;
        script.expectForm<TListForm>([&](TListForm& form) {
            pressKey(&form, Qt::Key_F7);
            if (!yes) {
                EXPECT_TRUE(form.isShowingModal());
                pressKey(&form, Qt::Key_F12);
            }
        });
        script.expectQuestion("刪除表格上所有資料嗎?", yes);
        EXPECT_EQ(f.ShowModal(), yes ? mrYes : mrCancel);
        script.verifyAllShown();
    }
}

TEST_F(ListWindow, F7DoesNothingWhileTheDeleteButtonIsHidden) {
    auto a = addCoupon(1);
    TListForm f;
    fill(f, {a});
    f.couponTotal = 5;
    f.grid->setRow(1);
    f.deleteButton->hide();
    ModalScript script;
    script.expectForm<TListForm>([](TListForm& form) {
        pressKey(&form, Qt::Key_F7);
        pressKey(&form, Qt::Key_F12);
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
    EXPECT_TRUE(exists(a));
}

TEST_F(ListWindow, PrintHeadsTheListWithShopNameTitleAndSubtitle) {
    shopName = "卡沃書店";
    TListForm f;
    EXPECT_EQ(f.caption(), "資料列表");
    EXPECT_FALSE(f.couponMode);
    f.grid->setColCount(2);
    f.grid->setRowCount(3);
    f.grid->setCell(0, 0, "名稱");
    f.grid->setCell(1, 0, "數量");
    f.grid->setCell(0, 1, "龍珠");
    f.grid->setCell(1, 1, "3");
    f.reportTitle->setText("會員購買記錄");
    f.subTitle->setText("會員: 7");
    ModalScript script;
    script.expectForm<TListForm>([](TListForm& form) {
        pressKey(&form, Qt::Key_F10);
        return mrCancel;
    });
    script.expectForm<TPrintPreviewForm>([](TPrintPreviewForm& p) {
        const auto& items = p.GmPreview1->document().items(1);
        std::vector<std::string> texts;
        for (const auto& it : items)
            if (it.kind == PrintItemKind::Text) texts.push_back(it.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"卡沃書店", "會員購買記錄", "會員: 7"}));
        const PrintItem* firstCell = nullptr;
        for (const auto& it : items)
            if (it.kind == PrintItemKind::TextBox && !firstCell) firstCell = &it;
        EXPECT_NE(firstCell, nullptr);
        if (firstCell) {
            EXPECT_EQ(firstCell->text, "名稱");
            EXPECT_NEAR(firstCell->x1 * 96 / 2540, 60, 1e-6);
            EXPECT_NEAR(firstCell->y1 * 96 / 2540, 130, 1e-6);
        }
        for (const auto& it : items)
            if (it.kind == PrintItemKind::TextBox) {
                EXPECT_EQ(it.hAlign, HAlign::Left);
            }
        EXPECT_NE(dynamic_cast<TListForm*>(p.parentWidget()), nullptr);  // owned by the list window
        return mrCancel;
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

