#include "counter/RentRules.h"

#include "CounterFixture.h"
#include "platform/text/Convert.h"

#include <gtest/gtest.h>

namespace {

TEST(RentRules, DayTableRowChosenFromTheLastRowBackwards) {
    std::vector<RentDayRow> rows = {{1, 2, 3, 0}, {3, 5, 2, 1}, {6, 10, 1, 2}};
    struct Case {
        int n, row;
    } cases[] = {{0, -1}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {7, 2}, {10, 2}, {12, 2}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(findRentDay(rows, c.n), c.row) << c.n;
    EXPECT_EQ(findRentDay(std::vector<RentDayRow>{}, 1), -1);
    // Overlapping ranges: the later row wins.
    EXPECT_EQ(findRentDay(std::vector<RentDayRow>{{1, 5, 3, 0}, {3, 4, 2, 0}}, 3), 1);
    // A gap: a count below a later row's min falls to an earlier row whose max is below it.
    EXPECT_EQ(findRentDay(std::vector<RentDayRow>{{1, 2, 3, 0}, {5, 6, 2, 0}}, 4), 0);
}

TEST(RentRules, PriceOfOneCopy) {
    const kavorTDateTime now = makeDateTime(2026, 12, 14, 10, 0, 0);
    const kavorTDateTime today = makeDateTime(2026, 12, 14, 0, 0, 0);
    Item series;
    series.price = 10;
    series.deposit = 20;
    series.coupon = 1;
    Category plain;
    Category fresh;  // copies under 7 days old use the new-copy setup
    fresh.newDay = 7;
    fresh.useNewSetup = true;
    fresh.newPrice = -1;
    fresh.newDeposit = 30;
    fresh.newCoupon = 2;
    fresh.newRemainDay = 1;
    Category freshPriced = fresh;  // its own rent for new copies, kept by an older file
    freshPriced.newPrice = 7.25f;
    Category freshBelowZero = fresh;  // an older file's deposit below 0 for new copies
    freshBelowZero.newDeposit = -3;
    Book old, young;
    old.enterDate = today.stamp - 100;
    young.enterDate = today.stamp - 3;

    dbReference<Member> someone(7);
    LendCustomer member{someone, false, false, 5};
    LendCustomer depositMember{someone, true, false, 0};
    LendCustomer nonMember{{}, false, false, 0};
    LendCustomer cashOnly{someone, false, true, 50};
    LendCustomer exactBalance{someone, false, false, 1};
    // A renewal's: 0.3 less the copy's fine of 0.1, a hair below 0.2 as kept.
    LendCustomer afterFine{someone, false, false, 0.3 - 0.1f};

    struct Case {
        const char* what;
        const Book& copy;
        float seriesCoupon;
        const Category& cat;
        float discount;
        LendCustomer who;
        float rent, deposit, coupons;
        std::string display;
        float price = 10;  // the series'
    } cases[] = {
        {"coupons", old, 1, plain, 0, member, 0, 0, 1, "COUPON: 1"},
        {"balance exactly the price", old, 1, plain, 0, exactBalance, 0, 0, 1, "COUPON: 1"},
        {"balance left after a fine, as it shows", old, 0.2f, plain, 0, afterFine, 0, 0, 0.2f, "COUPON: 0.2"},
        {"cash only", old, 1, plain, 0, cashOnly, 10, 0, 0, "PRICE: 10"},
        {"series takes no coupons", old, 0, plain, 0, member, 10, 0, 0, "PRICE: 10"},
        {"discount", old, 0, plain, 1.5f, member, 8.5f, 0, 0, "PRICE: 8.5"},
        {"discount above the price stops at 0", old, 0, plain, 12, member, 0, 0, 0, "PRICE: 0"},
        // An older file's amounts with two decimals are charged as they show.
        {"a discount of 0.25, shown 0.3", old, 0, plain, 0.25f, member, 9.7f, 0, 0, "PRICE: 9.7"},
        {"a discount of 0.35, shown 0.3", old, 0, plain, 0.35f, member, 9.7f, 0, 0, "PRICE: 9.7"},
        {"7.25 less 0.35, shown 7.3 less 0.3", old, 0, plain, 0.35f, member, 7, 0, 0, "PRICE: 7", 7.25f},
        {"7.32 less 0.25, shown 7.3 less 0.3", old, 0, plain, 0.25f, member, 7, 0, 0, "PRICE: 7", 7.32f},
        {"one decimal: 7.3 less 0.3", old, 0, plain, 0.3f, member, 7, 0, 0, "PRICE: 7", 7.3f},
        {"one decimal: 9.9 less 0.7", old, 0, plain, 0.7f, member, 9.2f, 0, 0, "PRICE: 9.2", 9.9f},
        {"member paying deposits", old, 0, plain, 0, depositMember, 10, 20, 0, "PRICE: 10"},
        {"non-member pays deposit and money", old, 1, plain, 0, nonMember, 10, 20, 0, "PRICE: 10"},
        {"new copy: its own deposit, series rent less discount", young, 0, fresh, 1, nonMember, 9, 30, 0,
         "PRICE: 9"},
        {"new copy: its own coupon price", young, 1, fresh, 0, member, 0, 0, 2, "COUPON: 2"},
        {"new copy: its own price of 7.25 less 0.35, as they show", young, 0, freshPriced, 0.35f, nonMember, 7, 30,
         0, "PRICE: 7"},
        {"new copy: balance short of its coupon price", young, 1, fresh, 0, exactBalance, 10, 0, 0, "PRICE: 10"},
        // A deposit below 0 an older file keeps is charged as 0, as a rent below 0 is.
        {"new copy: a deposit of -3 taken as 0", young, 0, freshBelowZero, 0, nonMember, 10, 0, 0, "PRICE: 10"},
        {"a rent below 0 taken as 0", old, 0, plain, 0, nonMember, 0, 20, 0, "PRICE: 0", -2},
    };
    for (const auto& c : cases) {
        Item s = series;
        s.coupon = c.seriesCoupon;
        s.price = c.price;
        CopyQuote q = quoteCopy(c.copy, s, c.cat, c.discount, c.who, now);
        EXPECT_FLOAT_EQ(q.rent, c.rent) << c.what;
        EXPECT_FLOAT_EQ(q.deposit, c.deposit) << c.what;
        EXPECT_FLOAT_EQ(q.coupons, c.coupons) << c.what;
        EXPECT_EQ(q.byCoupons, c.coupons > 0) << c.what;
        EXPECT_EQ(q.displayText, c.display) << c.what;
    }

    // The series' own deposit below 0 (an older file's) is charged as 0.
    Item depositBelowZero = series;
    depositBelowZero.deposit = -5;
    EXPECT_FLOAT_EQ(quoteCopy(old, depositBelowZero, plain, 0, nonMember, now).deposit, 0);

    // A new copy whose setup charges 0 coupons is rented for money, not for free.
    Category freeCoupons = fresh;
    freeCoupons.newCoupon = 0;
    CopyQuote q = quoteCopy(young, series, freeCoupons, 0, member, now);
    EXPECT_FALSE(q.byCoupons);
    EXPECT_FLOAT_EQ(q.coupons, 0);
    EXPECT_FLOAT_EQ(q.rent, 10);

    // Marks and the new-copy due date.
    CopyQuote n = quoteCopy(young, series, fresh, 0, member, now);
    EXPECT_EQ(n.newMark, "*11/12");
    EXPECT_TRUE(n.newSetup);
    EXPECT_DOUBLE_EQ(n.ownDue.stamp, now.stamp + 1);  // tomorrow at this time
    Category newWithoutSetup = fresh;
    newWithoutSetup.useNewSetup = false;
    EXPECT_EQ(quoteCopy(young, series, newWithoutSetup, 0, member, now).newMark, "11/12");
    EXPECT_EQ(quoteCopy(old, series, fresh, 0, member, now).newMark, "");
    Category never = fresh;
    never.newDay = 0;
    EXPECT_FALSE(quoteCopy(young, series, never, 0, member, now).newCopy);
}

TEST(RentRules, DueDateListTexts) {
    kavorTDateTime now = makeDateTime(2026, 12, 14, 10, 0, 0);
    EXPECT_EQ(dueListDate(makeDateTime(2026, 8, 5, 0, 0, 0)), "05/08/2026");
    std::string week[] = {"一", "二", "三", "四", "五", "六", "日"};  // from Monday 14 December
    for (int i = 0; i < 7; ++i) EXPECT_EQ(weekdayChar(kavorTDateTime(now.stamp + i)), week[i]);

    struct Case {
        const char* typed;
        kavorTDateTime day;
    } cases[] = {
        {"15/08/2027", makeDateTime(2027, 8, 15, 0, 0, 0)},
        {"15/08/", makeDateTime(2026, 8, 15, 0, 0, 0)},      // no year: this year
        {"15/08/    ", makeDateTime(2026, 8, 15, 0, 0, 0)},  // the mask's blanks
        {"15/08/0", makeDateTime(2026, 8, 15, 0, 0, 0)},
        {"1/2", makeDateTime(2026, 2, 1, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        auto d = parseDueListDate(c.typed, now);
        ASSERT_TRUE(d) << c.typed;
        EXPECT_DOUBLE_EQ(d->stamp, c.day.stamp) << c.typed;
    }
    EXPECT_FALSE(parseDueListDate("15082026", now));
    // Whatever part is wrong, the message quotes the date as the cell shows it.
    for (const std::string typed : {"31/02/2026", "ab/02/2026", "1 /  /    ", "20/1x/2026"}) {
        try {
            parseDueListDate(typed, now);
            ADD_FAILURE() << typed;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + typed + "' 不是有效的日期") << typed;
        }
    }
}

class DueDates : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        comics = category("漫畫", {{1, 2, 3, 0}, {3, 5, 2, 1}});
        a = series("火影", comics);
        for (int i = 1; i <= 5; ++i) copies.push_back(copy(a, i, "A" + std::to_string(i)));
    }
    LendOutcome lend(dbReference<Book> b, const LendCustomer& who) { return lendCopy(rows, b, who, now()); }
    LendCustomer as(dbReference<Member> m) { return {m, false, false, 0}; }

    dbReference<Category> comics;
    dbReference<Item> a;
    std::vector<dbReference<Book>> copies;
    VisitRows rows;
};

TEST_F(DueDates, ThirdCopyOfTheDayMovesAllToTheShorterRowAndTakesItsDiscount) {
    auto m = member(1);
    LendOutcome first = lend(copies[0], as(m));
    EXPECT_DOUBLE_EQ(first.due.stamp, daysFromToday(3).stamp);
    EXPECT_EQ(first.dueList, (std::vector<DueListEntry>{{"漫畫", daysFromToday(3)}}));
    lend(copies[1], as(m));
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(3).stamp);
    LendOutcome third = lend(copies[2], as(m));
    EXPECT_EQ(third.dueList, (std::vector<DueListEntry>{{"漫畫", daysFromToday(2)}}));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(dueOf(copies[i]).stamp, daysFromToday(2).stamp) << i;
    // Earlier copies keep their rents; the third pays one less.
    EXPECT_FLOAT_EQ(record(record(copies[0]).lend).price, 10);
    EXPECT_FLOAT_EQ(record(record(copies[1]).lend).price, 10);
    EXPECT_FLOAT_EQ(third.quote.rent, 9);
    ASSERT_EQ(rows.lines.size(), 3u);
    for (const auto& line : rows.lines) EXPECT_EQ(line.due, formatDayMonth(daysFromToday(2)));
    EXPECT_EQ(rows.lines[0].book, copies[2].getOid());  // the newest line on top

    Lend stored = record(third.loan);
    EXPECT_DOUBLE_EQ(stored.lendDate.stamp, now().stamp);
    EXPECT_EQ(stored.member, m);
    EXPECT_EQ(stored.memberId, 1);
    EXPECT_EQ(record(copies[2]).lend, third.loan);
}

TEST_F(DueDates, MorningLoansAndCopiesReturnedTodayCountForTheMember) {
    auto m = member(1);
    kavorTDateTime morning(today().stamp + 8.0 / 24);
    loan(copies[0], m, morning, daysFromToday(3));
    returned(copies[1], m, morning);
    loan(copies[3], m, daysFromToday(-1), daysFromToday(2));  // yesterday's: not counted
    // The morning's loan is listed as an outstanding loan lent today.
    rows.loans.push_back({copies[0].getOid(), "漫畫", "17/12", "0"});
    rows.loans.push_back({copies[3].getOid(), "漫畫", "16/12", "0"});
    DayCounts n = countMemberDay(m, comics, now(), true);
    EXPECT_EQ(n.category, 3);
    EXPECT_EQ(n.day, 3);
    LendOutcome out = lend(copies[2], as(m));
    EXPECT_DOUBLE_EQ(out.due.stamp, daysFromToday(2).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(2).stamp);
    EXPECT_EQ(rows.loans[0].due, "16/12");
    EXPECT_DOUBLE_EQ(dueOf(copies[3]).stamp, daysFromToday(2).stamp);  // untouched, was already 16/12
    EXPECT_EQ(rows.loans[1].due, "16/12");
}

TEST_F(DueDates, NonMemberCountsOnlyTheLinesOfTheVisit) {
    auto m = member(1);
    loan(copies[0], {}, now(), daysFromToday(3));  // another non-member's loan today
    loan(copies[1], m, now(), daysFromToday(3));
    LendCustomer nobody;
    lend(copies[2], nobody);
    LendOutcome second = lend(copies[3], nobody);
    EXPECT_DOUBLE_EQ(second.due.stamp, daysFromToday(3).stamp);
    LendOutcome third = lend(copies[4], nobody);
    EXPECT_DOUBLE_EQ(third.due.stamp, daysFromToday(2).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[2]).stamp, daysFromToday(2).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(3).stamp);  // not a line of this visit
    Lend stored = record(third.loan);
    EXPECT_TRUE(stored.member.isNull());
    EXPECT_EQ(stored.memberId, nonMemberId);
}

TEST_F(DueDates, CategoryWithoutDayRowsIsDueTodayWithoutDiscount) {
    auto bare = category("雜誌");
    auto b = copy(series("週刊", bare), 1, "M1");
    LendOutcome out = lend(b, as(member(1)));
    EXPECT_DOUBLE_EQ(out.due.stamp, today().stamp);
    EXPECT_FALSE(out.datesMoved);
    EXPECT_EQ(out.dueList, (std::vector<DueListEntry>{{"雜誌", today()}}));
    EXPECT_FLOAT_EQ(out.quote.rent, 10);
}

TEST_F(DueDates, NewCopyUnderItsSetupKeepsItsOwnDate) {
    change(comics, [](Category& c) {
        c.newDay = 7;
        c.useNewSetup = true;
        c.newPrice = -1;
        c.newDeposit = -1;
        c.newCoupon = -1;
        c.newRemainDay = 1;
    });
    auto fresh = copy(a, 9, "NEW", 3);
    auto m = member(1);
    lend(copies[0], as(m));
    lend(copies[1], as(m));
    LendOutcome out = lend(fresh, as(m));
    // Due tomorrow at this time of day; the others take the third copy's rule.
    EXPECT_DOUBLE_EQ(out.due.stamp, now().stamp + 1);
    EXPECT_DOUBLE_EQ(dueOf(fresh).stamp, now().stamp + 1);
    EXPECT_EQ(rows.lines[0].mark, "*11/12");
    EXPECT_EQ(rows.lines[0].due, "15/12");
    EXPECT_FLOAT_EQ(out.quote.rent, 9);  // series rent less the rule's discount
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(2).stamp);
    // A later copy moves the category again but not the new one.
    lend(copies[2], as(m));
    EXPECT_DOUBLE_EQ(dueOf(fresh).stamp, now().stamp + 1);
    EXPECT_EQ(rows.lines[1].due, "15/12");
}

TEST_F(DueDates, AllCountCategoryFollowsTheCopiesOfAllCategories) {
    auto novels = category("小說", {{1, 1, 7, 0}, {2, 9, 4, 0}});
    change(novels, [](Category& c) { c.allCount = true; });
    auto n1 = copy(series("三國", novels), 1, "N1");
    auto m = member(1);
    lend(copies[0], as(m));
    lend(copies[1], as(m));
    LendOutcome out = lend(n1, as(m));
    // First by its own count (1: seven days), then by the day count (3: four days).
    EXPECT_EQ(out.dueList, (std::vector<DueListEntry>{{"小說", daysFromToday(7)}, {"小說", daysFromToday(4)}}));
    EXPECT_DOUBLE_EQ(dueOf(n1).stamp, daysFromToday(4).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(3).stamp);  // comics keep their own count
}

TEST_F(DueDates, RemovingALineDatesTheRestAgain) {
    LendCustomer nobody;
    for (int i = 0; i < 3; ++i) lend(copies[i], nobody);
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(2).stamp);
    // The newest line goes (its loan is removed by the counter).
    dbCursor<Lend> gone(dbCursorForUpdate);
    gone.at(record(copies[2]).lend);
    gone.remove();
    rows.lines.erase(rows.lines.begin());
    DueListEntry e = redateAfterRemoval(rows, comics, nobody, now());
    EXPECT_EQ(e, (DueListEntry{"漫畫", daysFromToday(3)}));
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(3).stamp);
    EXPECT_EQ(rows.lines[1].due, "17/12");

    // The last copy of the category: no rule for 0, due today, no loan changes.
    auto m = member(1);
    VisitRows other;
    LendOutcome only = lendCopy(other, copies[3], as(m), now());
    dbCursor<Lend> last(dbCursorForUpdate);
    last.at(only.loan);
    last.remove();
    other.lines.clear();
    kavorTDateTime before = dueOf(copies[0]);
    EXPECT_EQ(redateAfterRemoval(other, comics, as(m), now()), (DueListEntry{"漫畫", now()}));
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, before.stamp);
}

TEST_F(DueDates, MovingEarlierIsAskedAndANoTakesThatLoansDate) {
    auto m = member(1);
    lend(copies[0], as(m));
    lend(copies[1], as(m));  // both due in 3 days
    change(record(copies[1]).lend, [&](Lend& l) { l.returnDate = daysFromToday(5); });
    std::vector<std::string> asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](const std::string& q) {
            asked.push_back(q);
            return yes;
        };
    };
    // No: every copy of the category gets the date of the loan that raised the question.
    kavorTDateTime applied = setReturnDate(rows, "漫畫", daysFromToday(1), answer(false), now());
    EXPECT_EQ(asked, std::vector<std::string>{earlierDueQuestion});
    EXPECT_DOUBLE_EQ(applied.stamp, daysFromToday(5).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(5).stamp);
    EXPECT_EQ(rows.lines[1].due, "19/12");
    // Yes: asked once, all moved.
    asked.clear();
    applied = setReturnDate(rows, "漫畫", daysFromToday(1), answer(true), now());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_DOUBLE_EQ(applied.stamp, daysFromToday(1).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[0]).stamp, daysFromToday(1).stamp);
    EXPECT_DOUBLE_EQ(dueOf(copies[1]).stamp, daysFromToday(1).stamp);
    // Later: nothing to ask.
    asked.clear();
    setReturnDate(rows, "漫畫", daysFromToday(6), answer(false), now());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(rows.lines[0].due, "20/12");
}

}  // namespace
