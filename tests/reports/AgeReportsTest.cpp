#include "reports/AgeReports.h"

#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

kavorTDateTime day(int y, int m, int d) { return makeDateTime(y, m, d, 0, 0, 0); }

// Today is 14 December 2026. Copies c1 to c7 and sale issues s1 to s5 of
// various ages; F for the old and slow reports is 1 December 2025.
class AgeReports : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        auto comics = addCategory("漫畫");
        Item i;
        i.name = "海賊王";
        i.publisher = "集英";
        i.author = "尾田";
        i.category = comics;
        series = insert(i);
        copyOn("c1", day(2025, 6, 1));
        auto c2 = copyOn("c2", day(2025, 6, 1));
        auto c3 = copyOn("c3", day(2025, 3, 1));
        copyOn("c4", day(2026, 11, 14));
        copyOn("c5", day(2026, 11, 15));
        auto c6 = copyOn("c6", day(2025, 1, 1), true);
        copyOn("c7", F);
        lentOn(c2, day(2026, 3, 1));
        lentOn(c3, day(2025, 10, 1));
        lentOn(c6, day(2024, 10, 1));
        Lend out;  // c3 is out now
        out.book = c3;
        out.lendDate = day(2026, 12, 10);
        insert(out);

        SaleItem t;
        t.name = "公仔";
        t.publisher = "萬代";
        t.author = "設計";
        t.category = comics;
        title = insert(t);
        auto s1 = issue(1, 3), s4 = issue(4, 1), s5 = issue(5, 1), s3 = issue(3, 0);
        issue(2, 2);  // never sold nor bought
        trade<Sale>(s1, day(2025, 5, 1));
        trade<Purchase>(s1, day(2025, 2, 1));
        trade<Sale>(s3, day(2024, 1, 1));
        trade<Purchase>(s4, F);
        trade<Sale>(s5, day(2026, 1, 1));
        database.commit();
    }
    dbReference<Book> copyOn(const std::string& barcode, kavorTDateTime entered, bool removed = false) {
        Book b;
        b.subItem = addSubItem(series, ++issues);
        b.no = static_cast<int2>(issues);
        b.barcode = barcode;
        b.enterDate = entered;
        b.removed = removed;
        return insert(b);
    }
    void lentOn(dbReference<Book> b, kavorTDateTime when) {
        LendHistory h;
        h.book = b;
        h.lendDate = when;
        h.returnDate = when + 3;
        insert(h);
    }
    dbReference<SaleSubItem> issue(int no, int stock) {
        SaleSubItem s;
        s.saleItem = title;
        s.no = static_cast<int2>(no);
        s.count = static_cast<int2>(stock);
        s.barcode = "S" + std::to_string(no);
        return insert(s);
    }
    template <class T>
    void trade(dbReference<SaleSubItem> s, kavorTDateTime when) {
        T t;
        t.saleSubItem = s;
        t.transDate = when;
        t.count = 1;
        insert(t);
    }
    static Rows barcodes(const ReportTable& t) {
        Rows out;
        for (const auto& row : t.rows) out.push_back(row[6]);
        return out;
    }

    const kavorTDateTime F = day(2025, 12, 1);
    dbReference<Item> series;
    dbReference<SaleItem> title;
    int issues = 0;
};

TEST_F(AgeReports, NewGoodsAreEnteredAfterTheDay) {
    // Preset: today less 30 days. Entered exactly then is not new.
    ReportTable t = newGoodsReport(day(2026, 11, 14));
    EXPECT_EQ(t.kind, ReportKind::NewGoods);
    EXPECT_EQ(t.leftCols, 7);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (Rows{"漫畫", "海賊王", "集英", "尾田", "5", "5", "c5", "15/11"}));
    EXPECT_EQ(std::string(t.columns[7].heading), "入貨");
    EXPECT_EQ(t.columns[7].width, 50);
    EXPECT_EQ(t.summary, "新貨報表 總數: 1 入貨日期 2026/11/14 後");
    EXPECT_EQ(barcodes(newGoodsReport(day(2025, 5, 1))), (Rows{"c5", "c4", "c7", "c1", "c2"}));
}

TEST_F(AgeReports, OldGoodsAreEnteredBeforeTheDay) {
    ReportTable t = oldGoodsReport(F);
    EXPECT_EQ(t.kind, ReportKind::OldGoods);
    EXPECT_EQ(barcodes(t), (Rows{"c3", "c1", "c2"}));  // oldest first; removed c6 never
    EXPECT_EQ(t.rows[0][7], "2025/03/01");
    EXPECT_EQ(t.columns[2].width, 80);
    EXPECT_EQ(t.summary, "舊貨報表 總數: 3 入貨日期 2025/12/01 前");
}

TEST_F(AgeReports, SlowLendingTakesTheLaterOfEntryAndLastFinishedLoan) {
    ReportTable t = slowLendingReport(F);
    EXPECT_EQ(t.kind, ReportKind::SlowLending);
    // c3 is out now, but its last finished loan is before F; c1 never went out.
    EXPECT_EQ(barcodes(t), (Rows{"c3", "c1"}));
    EXPECT_EQ(t.rows[0][7], "2025/10/01");
    EXPECT_EQ(t.rows[1][7], "2025/06/01");
    EXPECT_EQ(std::string(t.columns[7].heading), "最近租借");
    EXPECT_EQ(t.summary, "滯租報表 總數: 2 租借日期 2025/12/01 前");
    EXPECT_EQ(slowLendingReport(std::nullopt).outcome, ReportOutcome::NoData);
}

TEST_F(AgeReports, SlowSellingNeedsStockAndAnOldLastTrade) {
    ReportTable t = slowSellingReport(F);
    EXPECT_EQ(t.kind, ReportKind::SlowSelling);
    // s2 never traded, s3 out of stock, s4 bought exactly at F, s5 sold since.
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (Rows{"漫畫", "公仔", "萬代", "設計", "1", "3", "S1", "2025/05/01"}));
    EXPECT_EQ(t.summary, "滯銷報表 總數: 1 銷售日期 2025/12/01 前");
    EXPECT_EQ(slowSellingReport(std::nullopt).outcome, ReportOutcome::NoData);
    EXPECT_EQ(slowSellingReport(day(2024, 1, 1)).outcome, ReportOutcome::NoData);
}

}  // namespace
