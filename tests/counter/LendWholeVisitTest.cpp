// One whole visit by keys: lend, renew one loan, exchange another, sell
// coupons, pay with change, F9; then what was stored, sent and printed.
#include "LendFixture.h"

#include "common/CouponForm.h"
#include "platform/os/Pty.h"
#include "platform/print/PrintPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class LendWholeVisit : public LendCounter {
protected:
    void SetUp() override {
        LendCounter::SetUp();
        ASSERT_FALSE(drawer.slaveName.empty());
        ASSERT_FALSE(pole.slaveName.empty());
        std::filesystem::create_symlink(drawer.slaveName, folder / "COM1");
        std::filesystem::create_symlink(pole.slaveName, folder / "COM2");
        Config c = defaultConfig();
        c.cashier_port = 1;
        c.display_port = 2;
        c.printReceipt = true;
        c.lendMark = 100;
        insert(c);
        setTestPrinters(TestPrinters{{"Roll"}, 0});
        setPrintSpooler([this](const PrintDocument& doc, const std::string&, const std::vector<int>&) {
            for (const auto& item : doc.items(1)) printed.push_back(item.text);
            ++jobs;
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        LendCounter::TearDown();
    }
    bool printedText(const std::string& t) const { return std::find(printed.begin(), printed.end(), t) != printed.end(); }
    static std::string display(const std::string& text, char mode = '1') {
        return std::string("\x1Bs") + mode + "\x1BQA " + text + "\r";
    }
    Pty drawer, pole;
    std::vector<std::string> printed;
    int jobs = 0;
};

TEST_F(LendWholeVisit, LendRenewExchangeBuyCouponsPayAndComplete) {
    kavorTDateTime morning(today().stamp + 0.3);
    loan(a[0], m1, daysFromToday(-10), daysFromToday(-3));  // three days late
    loan(a[1], m1, morning, daysFromToday(3));               // this morning, rent 10
    TLendForm f;
    ModalScript script;
    serve(f, "1");
    ASSERT_EQ(f.history->rowCount(), 3);  // newest first: this morning's, then the late one

    scan(f, "A3");
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "3", "17/12", "0", "10", "0"}));

    // Renew the late loan: a fine of 6, the copy lent again as the third comic of the day.
    selectRow(f.history, 2);
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    pressKey(&f, Qt::Key_F6);
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "1", "16/12", "0", "9", "0"}));
    EXPECT_EQ(f.overDue->text(), "0");

    // Exchange this morning's loan for the line of the same rent.
    selectRow(f.history, 1);
    selectRow(f.todayBook, 2);
    ASSERT_TRUE(f.changeBookAction->isEnabled());
    pressKey(&f, Qt::Key_F8);
    EXPECT_EQ(f.history->rowCount(), 1);
    EXPECT_EQ(f.totalPrice->text(), "9");
    EXPECT_EQ(line(f, 2)[3], "17/12");  // two comics of the day left

    // Coupons for 100.
    script.expectForm<TCouponForm>([](TCouponForm& d) {
        typeInto(d.price, "100");
        pressKey(d.price, Qt::Key_Return);
        typeInto(d.coupon, "10");
        pressKey(d.coupon, Qt::Key_Return);
    });
    pressKey(&f, Qt::Key_F10);
    EXPECT_EQ(f.total->text(), "115");  // rent 9, fine 6, coupons 100
    pole.received();

    typeInto(f.receive, "120");
    pressKey(f.receive, Qt::Key_Return);
    EXPECT_EQ(f.change->text(), "5");
    EXPECT_EQ(drawer.received(), "\x07");
    EXPECT_EQ(pole.received(), display("5", '4'));

    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(jobs, 1);
    for (const char* t : {"火影", "應收:", "115", "收取:", "120", "找贖:", "5", "會員: 1", "總套票: 0", "套票餘額: 10"})
        EXPECT_TRUE(printedText(t)) << t;
    EXPECT_EQ(pole.received(), display("0"));  // cleared for the next customer

    database.rollback();  // only what F9 committed is left
    std::vector<Lend> loans = records<Lend>();
    ASSERT_EQ(loans.size(), 2u);
    for (const Lend& l : loans) {
        EXPECT_EQ(l.member, m1);
        EXPECT_DOUBLE_EQ(l.lendDate.stamp, now().stamp);
        EXPECT_DOUBLE_EQ(l.returnDate.stamp, daysFromToday(3).stamp);
    }
    EXPECT_TRUE(record(a[1]).lend.isNull());  // exchanged: back on the shelf, no history
    LendHistory renewed = onlyRecord<LendHistory>();
    EXPECT_EQ(renewed.book, a[0]);
    EXPECT_FLOAT_EQ(renewed.punish, 6);
    Coupon bought = onlyRecord<Coupon>();
    EXPECT_FLOAT_EQ(bought.price, 100);
    EXPECT_FLOAT_EQ(bought.coupon, 10);
    Member m = record(m1);
    EXPECT_FLOAT_EQ(m.coupon, 10);
    EXPECT_FLOAT_EQ(m.mark, 115);
    EXPECT_EQ(count<POSReceiptSetup>(), 1);
}

}  // namespace
