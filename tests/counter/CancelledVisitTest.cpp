// A visit whose transaction the engine cancelled on a full disk: in the file
// the whole visit or none of it, never the member's points alone; the
// counter says so and shows no visit; entered again it is stored whole.
#include "LendFixture.h"
#include "ReturnFixture.h"

#include "support/FullDisk.h"

#include <gtest/gtest.h>

namespace {

TEST_F(LendCounter, AVisitTheEngineCancelledIsStoredWholeOrNotAtAll) {
    Config c = defaultConfig();
    c.lendMark = 100;
    insert(c);
    change(m1, [](Member& m) { m.mark = 20; });
    FullDisk disk;
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");  // rent 10, lent in the open transaction
    EXPECT_TRUE(disk.cancelByPressing(&f, Qt::Key_F9));
    EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
    EXPECT_EQ(f.memberId->text(), "");
    EXPECT_EQ(f.todayBook->rowCount(), 1);
    EXPECT_EQ(f.total->text(), "0");

    pressKey(&f, Qt::Key_F9);  // with room again: no visit to complete
    database.rollback();
    EXPECT_EQ(count<Lend>(), 0);
    EXPECT_TRUE(record(a[0]).lend.isNull());
    EXPECT_FLOAT_EQ(record(m1).mark, 20);

    serve(f, "1");
    scan(f, "A1");
    pressKey(&f, Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(count<Lend>(), 1);
    EXPECT_FALSE(record(a[0]).lend.isNull());
    EXPECT_FLOAT_EQ(record(m1).mark, 30);
}

class CancelledReturn : public ReturnTest {};

TEST_F(CancelledReturn, AReturnTheEngineCancelledIsStoredWholeOrNotAtAll) {
    setConfig([](Config& c) { c.lendMark = 100; });
    auto reader = member(5);
    change(reader, [](Member& m) { m.mark = 100; });
    auto e1 = copy(series("火影", comics), 1, "E1");
    loan(e1, reader, daysFromToday(-10), daysFromToday(-5));  // five days late: a fine of 10
    database.commit();
    FullDisk disk;
    auto f = open();
    enter(f->barcode, "E1");
    EXPECT_EQ(f->total->text(), "10");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(f->memberId->text(), "");
    EXPECT_EQ(f->todayBook->rowCount(), 1);
    EXPECT_EQ(f->history->rowCount(), 1);
    EXPECT_EQ(f->total->text(), "0");

    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_FALSE(record(e1).lend.isNull());  // still on the member's account
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_FLOAT_EQ(record(reader).mark, 100);

    enter(f->barcode, "E1");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_TRUE(record(e1).lend.isNull());
    EXPECT_EQ(count<LendHistory>(), 1);
    EXPECT_FLOAT_EQ(record(reader).mark, 110);
}

}  // namespace
