#include "SalesFixture.h"

#include "sales/SalesCounter.h"

#include <gtest/gtest.h>

using CounterRules = SalesTest;

TEST(SalesCounterRules, PricesChangeAndTexts) {
    EXPECT_FLOAT_EQ(discountedPrice(100, 0), 100);
    EXPECT_FLOAT_EQ(discountedPrice(100, 90), 90);
    // As the line shows it (8.91 shows 8.9), kept as a 4-byte real.
    EXPECT_EQ(discountedPrice(9.9f, 90), 8.9f);
    EXPECT_EQ(discountedPrice(19.95f, 0), 20.f);
    // The rate of the price an older file keeps as it shows: 85 % of 9.9, 95 % of 12.3.
    EXPECT_EQ(discountedPrice(9.95f, 85), 8.4f);
    EXPECT_EQ(discountedPrice(12.25f, 95), 11.7f);

    struct Cover {
        double received, due;
        bool covers;
    } covers[] = {{100, 100, true}, {99.99, 100, true}, {0.99, 1, true}, {99.98, 100, false}, {0, 0.02, false}};
    for (const auto& c : covers) EXPECT_EQ(receivedCovers(c.received, c.due), c.covers) << c.received << " " << c.due;

    EXPECT_EQ(displayReceiveLine("100", "0"), "RECEIVE: 100        CHANGE: 0");
    EXPECT_EQ(displayReceiveLine("123456789012", "5"), "RECEIVE: 123456789012CHANGE: 5");
}

TEST_F(CounterRules, BarcodesNameAnIssueOrARentalCopy) {
    auto s = issue(title("A"), 1, 3, "S1");
    auto item = addItem("火影");
    auto sub = addSubItem(item, 4);
    auto free = addBook(sub, "R1");
    auto lent = addBook(sub, "R2");
    auto removed = addBook(sub, "R3");
    {
        Lend l;
        l.book = lent;
        insert(l);
        dbCursor<Book> b(dbCursorForUpdate);
        b.at(removed);
        b->removed = true;
        b.update();
    }
    struct Case {
        std::string barcode;
        ScannedBarcode::Kind kind;
    } cases[] = {{"S1", ScannedBarcode::Issue},         {"R1", ScannedBarcode::FreeCopy},
                 {"R2", ScannedBarcode::LentCopy},      {"R3", ScannedBarcode::RemovedCopy},
                 {"X", ScannedBarcode::Unknown},        {"s1", ScannedBarcode::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(scanBarcode(c.barcode).kind, c.kind) << c.barcode;
    EXPECT_EQ(scanBarcode("S1").issue, s);
    EXPECT_EQ(scanBarcode("R1").copy, free);
}

TEST_F(CounterRules, ASoldRentalCopyBecomesATitleOfItsOwn) {
    auto comics = addCategory("漫畫");
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.at(comics);
        c->purchase = 3;
        c->sale = 8.5f;
        c.update();
    }
    Item i;
    i.name = "火影";
    i.publisher = "集英社";
    i.author = "岸本";
    i.category = comics;
    auto item = insert(i);
    auto sub = addSubItem(item, 4);
    auto first = addBook(sub, "R1");
    auto second = addBook(sub, "R2");

    auto sold = sellRentalCopy(first);
    SaleSubItem s = record(sold);
    EXPECT_EQ(s.no, 4);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.barcode, "R1");
    EXPECT_FLOAT_EQ(s.purchasePrice, 3);
    EXPECT_FLOAT_EQ(s.salePrice, 8.5f);
    SaleItem t = record(s.saleItem);
    EXPECT_EQ(std::make_tuple(t.name, t.publisher, t.author, t.category), std::make_tuple("火影", "集英社", "岸本", comics));
    EXPECT_FLOAT_EQ(t.salePrice, 8.5f);
    EXPECT_TRUE(record(first).removed);
    EXPECT_FALSE(record(second).removed);
    // Every sold copy makes a title of its own, even of the same series.
    EXPECT_NE(record(sellRentalCopy(second)).saleItem, s.saleItem);
    EXPECT_EQ(count<SaleItem>(), 2);
    // The issue's barcode is found before the removed copy's.
    EXPECT_EQ(scanBarcode("R1").issue, sold);
}

TEST_F(CounterRules, ALineTakesStockAndJoinsTheRowOfItsIssue) {
    setClock(2026, 5, 6, 11, 0);
    auto members = addMemberCategory("普通");
    auto ann = addMember(7, "陳大文", members);
    auto comics = addCategory("漫畫");
    auto a = issue(title("A", comics), 3, 5, "A1", 40, 100);
    auto b = issue(title("B"), 1, 2, "B1", 20, 50);

    SaleLineInput in{a, 2, 90, ann, 7, {}};
    SaleLineOutcome first = addSaleLine(in);
    EXPECT_EQ(first.kind, SaleLineOutcome::Added);
    EXPECT_EQ(std::make_tuple(first.category, first.name, first.no), std::make_tuple("漫畫", "A", "3"));
    EXPECT_FLOAT_EQ(first.price, 90);
    Sale stored = record(first.sale);
    EXPECT_EQ(std::make_tuple(stored.count, stored.member, stored.memberId, stored.saleSubItem),
              std::make_tuple(int2(2), ann, 7, a));
    EXPECT_DOUBLE_EQ(stored.transDate.stamp, kavorTDateTime::now().stamp);
    EXPECT_EQ(record(a).count, 3);

    SaleLineOutcome other = addSaleLine({b, 1, 0, {}, 7, {first.sale}});
    EXPECT_EQ(record(other.sale).memberId, nonMemberId);  // no member: no number
    EXPECT_FLOAT_EQ(other.price, 50);

    // Row 1 is the newest: the issue's row is found below it; the stock left is checked.
    SaleLineOutcome again = addSaleLine({a, 3, 90, ann, 7, {other.sale, first.sale}});
    EXPECT_EQ(again.kind, SaleLineOutcome::Merged);
    EXPECT_EQ(again.row, 2);
    EXPECT_EQ(again.count, 5);
    EXPECT_EQ(record(first.sale).count, 5);
    EXPECT_EQ(record(a).count, 0);
    EXPECT_EQ(addSaleLine({a, 1, 90, ann, 7, {other.sale, first.sale}}).kind, SaleLineOutcome::Short);
    EXPECT_EQ(count<Sale>(), 2);
}

TEST_F(CounterRules, CountsThatWouldLeaveTheirFieldAreRefused) {
    auto full = issue(title("A"), 1, 32767, "A1");
    SaleLineOutcome big = addSaleLine({full, 32767, 0, {}, nonMemberId, {}});
    ASSERT_EQ(big.kind, SaleLineOutcome::Added);
    issue(title("B"), 1, 5, "B1");
    {
        dbCursor<SaleSubItem> c(dbCursorForUpdate);
        c.at(full);
        c->count = 10;
        c.update();
    }
    // The sale's count would pass 32767.
    EXPECT_EQ(addSaleLine({full, 1, 0, {}, nonMemberId, {big.sale}}).kind, SaleLineOutcome::OutOfRange);
    EXPECT_EQ(record(big.sale).count, 32767);
    EXPECT_EQ(record(full).count, 10);
    // A negative quantity gives stock back, but never past the field.
    auto high = issue(title("C"), 1, 32767, "C1");
    EXPECT_EQ(addSaleLine({high, -1, 0, {}, nonMemberId, {}}).kind, SaleLineOutcome::OutOfRange);
    EXPECT_EQ(record(high).count, 32767);
}
