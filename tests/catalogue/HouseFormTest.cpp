#include "catalogue/HouseForm.h"

#include "platform/forms/ScanFocus.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

class ShelfMoving : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        auto issue = addSubItem(addItem("A"), 1);
        for (const char* code : {"H01", "H02", "H03"}) copies.push_back(addBook(issue, code));
        database.commit();
    }
    std::vector<int> positions() {
        std::vector<int> out;
        dbCursor<Book> b;
        for (auto& c : copies) out.push_back(b.at(c)->position);
        return out;
    }
    // Opens the form as the menu's "存倉" does: commit on OK, rollback otherwise.
    void visit(const std::function<int(THouseForm&)>& answer) {
        THouseForm form(nullptr);
        ModalScript script;
        script.expectForm<THouseForm>(answer);
        if (form.ShowModal() == mrOk)
            database.commit();
        else
            database.rollback();
        script.verifyAllShown();
    }
    static void scan(THouseForm& f, const std::string& code) {
        typeInto(f.barcode, code);
        pressKey(f.barcode, Qt::Key_Return);
    }
    std::vector<dbReference<Book>> copies;
};

TEST_F(ShelfMoving, ScansMoveCopiesAndCancelDropsThem) {
    visit([this](THouseForm& f) {
        EXPECT_EQ(f.caption(), "存倉");
        ModalScript inner;
        inner.expectMessage("由和到位置不可以相等.");
        scan(f, "H01");
        typeInto(f.to, "5");
        pressKey(f.from, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.to);
        for (const char* code : {"h01", "H02"}) scan(f, code);
        // A code typed by hand and Tab walks on; a scanner set to end its
        // code with Tab moves the copy.
        typeInto(f.barcode, "H03");
        pressKey(f.barcode, Qt::Key_Tab);
        EXPECT_NE(f.focusWidget(), f.barcode);
        EXPECT_EQ(f.total->text(), "2");
        focusToRetype(f.barcode);
        enterFromDevice(&f, "H03", KeyTimes{2}, 1, "\t");
        EXPECT_EQ(f.barcode->text(), "");
        EXPECT_EQ(f.total->text(), "3");
        EXPECT_EQ(positions(), (std::vector<int>{5, 5, 5}));
        inner.verifyAllShown();
        clickButton(f.NoButton);
        return mrNone;
    });
    EXPECT_EQ(positions(), (std::vector<int>{0, 0, 0}));
}

TEST_F(ShelfMoving, SaveKeepsTheMovesAndWrongScansChangeNothing) {
    visit([](THouseForm& f) {
        ModalScript inner;
        typeInto(f.to, "7");
        scan(f, "H02");
        EXPECT_EQ(f.barcode->text(), "");
        inner.expectMessage("這貨品原位置是在7");
        scan(f, "H02");
        EXPECT_EQ(f.barcode->text(), "H02");
        inner.expectMessage("找不到條碼.");
        scan(f, "NOPE");
        EXPECT_EQ(f.barcode->selectedText().toStdString(), "NOPE");
        inner.expectMessage("到位置必須在0至100之間.");
        typeInto(f.to, "101");
        scan(f, "H01");
        inner.verifyAllShown();
        EXPECT_EQ(f.total->text(), "1");
        clickButton(f.YesButton);
        return mrNone;
    });
    EXPECT_EQ(positions(), (std::vector<int>{0, 7, 0}));
}
