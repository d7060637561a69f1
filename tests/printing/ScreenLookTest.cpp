// The printing screens as the staff see them: every control in its place.
#include "common/Globals.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintPrinters.h"
#include "printing/BarCodeForm.h"
#include "printing/ListForm.h"
#include "printing/MemberBarcodeForm.h"
#include "printing/POSReceiptForm.h"
#include "printing/PrintPreviewForm.h"
#include "printing/ReceiptForm.h"
#include "support/ScreenLook.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

namespace {

class PrintingLook : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        shopName = "阿明書屋";
        // A long name must not widen a screen past the shop's.
        setTestPrinters(TestPrinters{{"Office", "Roll", "Label", "HP_LaserJet_Professional_P1102w_Office_Upstairs"}, 0});
        setPrintSpooler([](const PrintDocument&, const std::string&, const std::vector<int>&) { return true; });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        shopName.clear();
        ShopDatabaseTest::TearDown();
    }

    template <class Look>
    void eachScreen(Look look) {
        {
            TPOSReceiptForm roll;
            roll.refreshClick();
            roll.show();
            look(roll, "receipt-roll");
        }
        {
            TReceiptForm page;
            page.refreshClick();
            page.show();
            look(page, "receipt-a4");
        }
        {
            TBarCodeForm labels;
            labels.loadSettings("KavBarcode.cfg");
            labels.refreshClick();
            labels.show();
            look(labels, "labels");
        }
        {
            TMemberBarcodeForm card;
            card.memberId = "12";
            card.memberName = "陳大文";
            card.prepareCard();
            card.show();
            look(card, "member-card");
        }
        TListForm list;
        list.grid->setColCount(3);
        list.grid->setRowCount(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) list.grid->setCell(c, r, r == 0 ? "標題" : "資料");
        list.show();
        look(list, "list");
        TPrintPreviewForm preview;
        preview.setHeading(shopName, "資料列表", "2026/12/01 - 2026/12/14");
        preview.setGrid(60, 150, list.grid, -1);
        preview.show();
        EXPECT_TRUE(preview.isMaximized());
        look(preview, "preview");
    }
};

TEST_F(PrintingLook, EveryControlStandsWithinItsPanel) {
    eachScreen([](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); });
}

// Maximised on the shop's screen under a window manager, the receipt layouts
// lose the height of its title bar and frame: every control of the panel, and
// the buttons below it, still show whole.
TEST_F(PrintingLook, TheReceiptLayoutsFitTheShopsScreenUnderAWindowManager) {
    auto look = [](ReceiptLayoutForm& f, const std::string& name) {
        f.refreshClick();
        f.show();
        expectFitsUnderAWindowManager(f, name);
    };
    {
        TPOSReceiptForm roll;
        look(roll, "receipt-roll");
    }
    TReceiptForm page;
    look(page, "receipt-a4");
}

// The same for the other screens that open maximised: the list, the print
// preview and the label sheet (the member card opens at its own size).
TEST_F(PrintingLook, TheMaximisedScreensFitTheShopsScreenUnderAWindowManager) {
    eachScreen([](QWidget& screen, const std::string& name) {
        if (name == "list" || name == "preview" || name == "labels") expectFitsUnderAWindowManager(screen, name);
    });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(PrintingLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachScreen([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
