// The lending receipt: F4 at any time, and at completion when the settings
// ask for it; a printer that takes no job never keeps the visit from being stored.
#include "LendFixture.h"

#include "platform/print/PrintPrinters.h"
#include "printing/ReceiptLayout.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class LendReceipt : public LendCounter {
protected:
    void SetUp() override {
        LendCounter::SetUp();
        settings = defaultConfig();
        setTestPrinters(TestPrinters{{"Roll"}, 0});
        setPrintSpooler([this](const PrintDocument& doc, const std::string&, const std::vector<int>&) {
            std::vector<std::string> texts;
            for (const auto& item : doc.items(1)) texts.push_back(item.text);
            printed.push_back(texts);
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        LendCounter::TearDown();
    }
    bool shows(const std::string& text, std::size_t receipt = 0) const {
        if (receipt >= printed.size()) return false;
        const auto& texts = printed[receipt];
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    Config settings;
    std::vector<std::vector<std::string>> printed;
};

TEST_F(LendReceipt, RollReceiptOnF4WithTheMemberAndCouponLines) {
    settings.expireCoupon = 30;
    insert(settings);
    change(m1, [&](Member& m) {
        m.coupon = 3;
        m.couponDate = daysFromToday(-1);
    });
    TLendForm f;
    serve(f, "1");
    scan(f, "N1");  // paid by coupons
    scan(f, "A1");
    pressKey(&f, Qt::Key_F4);
    ASSERT_EQ(printed.size(), 1u);
    for (const char* text : {"火影", "三國", "應收:", "收取:", "找贖:", "會員: 1"}) EXPECT_TRUE(shows(text)) << text;
    EXPECT_TRUE(shows("總套票: 1"));
    EXPECT_TRUE(shows("套票餘額: 2"));
    EXPECT_TRUE(shows("套票有效日期:2027/01/12"));
    EXPECT_EQ(f.mode(), TLendForm::Mode::Pending);  // printing ends nothing
}

TEST_F(LendReceipt, A4ReceiptLeavesOutANilCouponTotal) {
    settings.receiptType = 1;
    insert(settings);
    TLendForm f;
    serve(f, "");
    scan(f, "A1");
    pressKey(&f, Qt::Key_F4);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(shows("會員: "));  // a non-member: nothing after it
    EXPECT_TRUE(shows("套票餘額: 0"));
    EXPECT_FALSE(shows("總套票: 0"));
    EXPECT_TRUE(shows("火影"));
}

TEST_F(LendReceipt, CompletionPrintsOnlyWhenTheSettingsAsk) {
    insert(settings);  // printReceipt off
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    pressKey(&f, Qt::Key_F9);
    EXPECT_TRUE(printed.empty());

    dbCursor<Config> c(dbCursorForUpdate);
    c.select();
    c->printReceipt = true;
    c.update();
    database.commit();
    serve(f, "1");
    scan(f, "A2");
    pressKey(&f, Qt::Key_F9);
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(shows("會員: 1"));
    database.rollback();
    EXPECT_EQ(count<Lend>(), 2);
}

TEST_F(LendReceipt, APrinterThatTakesNoJobIsToldAndTheVisitIsStillStored) {
    settings.printReceipt = true;
    insert(settings);
    setPrintSpooler(nullptr);
    setTestPrinters(TestPrinters{{}, -1});  // no printer at all
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    ModalScript script;
    // The next customer's scan meets the box: it stays until the clerk answers.
    script.expectKeys("列印失敗.", [](QWidget& box) {
        expectScanRefused(box, "A2");
        pressKey(&box, Qt::Key_Return);
    });
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
    database.rollback();
    EXPECT_EQ(count<Lend>(), 1);
    EXPECT_EQ(count<POSReceiptSetup>(), 1);  // the layout record went with the visit
}

// The receipt of a visit is printed only once the visit is stored: a commit
// that fails shows its own box alone and prints nothing, whether the first
// receipt inserts its layout with the visit or the layout is stored already.
TEST_F(LendReceipt, AVisitThatIsNotStoredPrintsNoReceipt) {
    settings.printReceipt = true;
    insert(settings);
    database.commit();
    for (bool layoutStored : {false, true}) {
        SCOPED_TRACE(layoutStored ? "layout stored" : "first receipt");
        if (layoutStored) {
            saveRollLayout(rollLayoutDesign());
            database.commit();
        }
        FullDisk disk;
        TLendForm f;
        serve(f, "");
        scan(f, "A1");
        EXPECT_TRUE(disk.cancelByPressing(&f, Qt::Key_F9));
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
    }
    database.rollback();
    EXPECT_EQ(count<Lend>(), 0);
}

}  // namespace
