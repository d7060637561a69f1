// A scan the store refuses on a full disk changes nothing on the counter:
// with room again the same scan is taken once, and the visit is stored as if
// the disk had never filled.
#include "ReturnFixture.h"

#include "counter/LendForm.h"
#include "sales/OutForm.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

namespace {

class FailedScan : public ReturnTest {};

TEST_F(FailedScan, AScanTheStoreRefusesChangesNothingAndTheSameScanIsTakenOnce) {
    setConfig([](Config& c) {
        c.lendMark = 10;
        c.saleMark = 10;
    });
    int id = 1;
    auto customer = [&](bool needDeposit) {
        auto m = member(id++, needDeposit, 10);
        change(m, [](Member& r) { r.mark = 100; });
        return m;
    };

    // ----- the return counter: deposits and fines ------------------------------
    struct Case {
        const char* what;
        float deposit;        // taken when the copy went out
        float couponsPerDay;  // 0: fined 2 a day in money
        double due;           // days from today
        // The counter once the copy is back.
        const char *fines, *fineCoupons, *deposits, *total, *totalText;
        // The member after F9: 100 points and 10 coupons before the visit.
        float mark, coupons;
    };
    const Case cases[] = {
        {"a deposit and a fine in money", 20, 0, -3, "6", "0", "20", "14", "應付", 98.6f, 10},
        {"a deposit alone", 20, 0, 2, "0", "0", "20", "20", "應付", 98, 10},
        {"a fine in coupons", 0, 1, -3, "0", "3", "0", "0", "應收", 100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto reader = customer(/*needDeposit=*/true);
        const std::string code = "E" + std::to_string(id);
        auto e = copy(finedSeries(code, c.couponsPerDay), 1, code);
        change(loan(e, reader, daysFromToday(-10), daysFromToday(c.due)), [&](Lend& l) { l.deposit = c.deposit; });
        database.commit();
        {
            FullDisk disk;
            auto f = open();
            typeInto(f->barcode, code);
            disk.refuseByPressing(f->barcode, Qt::Key_Return);
            EXPECT_EQ(f->mode(), TReturnForm::Mode::Waiting);
            EXPECT_TRUE(f->currentMember.isNull());
            EXPECT_EQ(f->memberId->text(), "");
            EXPECT_EQ(f->todayBook->rowCount(), 1);
            for (Edit* figure : {f->totalPrice, f->totalPunishCoupon, f->totalDeposit, f->total, f->coupon})
                EXPECT_EQ(figure->text(), "0");

            ModalScript script;  // nothing to tell: no total out of step
            enter(f->barcode, code);
            script.verifyAllShown();
            EXPECT_EQ(f->todayBook->rowCount(), 2);
            EXPECT_EQ(f->totalPrice->text(), c.fines);
            EXPECT_EQ(f->totalPunishCoupon->text(), c.fineCoupons);
            EXPECT_EQ(f->totalDeposit->text(), c.deposits);
            EXPECT_EQ(f->total->text(), c.total);
            EXPECT_EQ(f->totalText->text(), c.totalText);
            pressKey(f.get(), Qt::Key_F9);
            EXPECT_EQ(f->mode(), TReturnForm::Mode::Waiting);
        }
        EXPECT_TRUE(record(e).lend.isNull());
        EXPECT_EQ(record(e).lendHistorys.length(), 1);
        EXPECT_FLOAT_EQ(record(reader).mark, c.mark);
        EXPECT_FLOAT_EQ(record(reader).coupon, c.coupons);
    }

    // ----- the lending counter: a copy the member holds ------------------------
    {
        SCOPED_TRACE("a hold");
        auto holder = customer(false);
        auto held = copy(series("三國", category("小說", {{1, 9, 7, 0}}), 8), 1, "H1");
        Hold h;
        h.subItem = record(held).subItem;
        h.member = holder;
        h.position = 1;
        insert(h);
        database.commit();
        {
            FullDisk disk;
            TLendForm f;
            enter(f.memberId, std::to_string(record(holder).id));
            typeInto(f.barcode, "H1");
            disk.refuseByPressing(f.barcode, Qt::Key_Return);
            EXPECT_EQ(f.mode(), TLendForm::Mode::Serving);
            EXPECT_EQ(f.todayBook->rowCount(), 1);
            EXPECT_EQ(f.bookName->text(), "");
            EXPECT_EQ(f.total->text(), "0");

            enter(f.barcode, "H1");
            EXPECT_EQ(f.todayBook->rowCount(), 2);
            EXPECT_EQ(f.total->text(), "8");
            pressKey(&f, Qt::Key_F9);
        }
        EXPECT_FALSE(record(held).lend.isNull());
        EXPECT_EQ(count<Hold>(), 0);
        EXPECT_FLOAT_EQ(record(holder).mark, 100.8f);
    }

    // ----- the sales counter: a sale line ------------------------------------------
    {
        SCOPED_TRACE("a sale line");
        auto buyer = customer(false);
        auto stock = saleGoods("A", "S1", 5, 100);
        database.commit();
        {
            FullDisk disk;
            TOutForm f(nullptr);
            f.show();
            enter(f.memberId, std::to_string(record(buyer).id));
            f.amount->setText("2");
            typeInto(f.barcode, "S1");
            disk.refuseByPressing(f.barcode, Qt::Key_Return);
            EXPECT_EQ(f.grid->rowCount(), 1);
            EXPECT_EQ(f.total->text(), "0");
            EXPECT_EQ(f.totalAmount->text(), "0");

            enter(f.barcode, "S1");
            EXPECT_EQ(f.grid->rowCount(), 2);
            EXPECT_EQ(f.total->text(), "200");
            EXPECT_EQ(f.totalAmount->text(), "2");
            pressKey(&f, Qt::Key_F9);
        }
        EXPECT_EQ(record(stock).count, 3);
        EXPECT_EQ(count<Sale>(), 1);
        EXPECT_FLOAT_EQ(record(buyer).mark, 120);
    }
}

}  // namespace
