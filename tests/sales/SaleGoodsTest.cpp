#include "SalesFixture.h"

#include "platform/text/Convert.h"
#include "sales/SaleGoods.h"

#include <gtest/gtest.h>

using SaleGoods = SalesTest;

TEST(SaleTypedNumbers, IssueNumbersQuantitiesAndPrices) {
    struct IssueCase {
        std::string text;
        std::optional<int> value;
    } issues[] = {{"1", 1}, {"32767", 32767}, {"0", {}}, {"32768", {}}, {"1A", {}}, {"", {}}, {" 5", {}}, {"-1", {}},
                    {"000007", 7}, {"00000000032768", {}}};
    for (const auto& c : issues) EXPECT_EQ(typedIssueNumber(c.text), c.value) << c.text;

    struct QuantityCase {
        std::string text;
        TypedQuantity::Kind kind;
        int value;
    } quantities[] = {
        {"", TypedQuantity::Blank, 0},       {"  ", TypedQuantity::Blank, 0},     {"3", TypedQuantity::Number, 3},
        {"-3", TypedQuantity::Number, -3},   {"0", TypedQuantity::Number, 0},     {"32767", TypedQuantity::Number, 32767},
        {"32768", TypedQuantity::Bad, 0},    {"-32768", TypedQuantity::Number, -32768},
        {"-32769", TypedQuantity::Bad, 0},   {"1.5", TypedQuantity::Bad, 0},      {"abc", TypedQuantity::Bad, 0},
    };
    for (const auto& c : quantities) {
        TypedQuantity q = typedQuantity(c.text);
        EXPECT_EQ(q.kind, c.kind) << c.text;
        if (q.kind == TypedQuantity::Number) {
            EXPECT_EQ(q.value, c.value) << c.text;
        }
    }

    struct PriceCase {
        std::string text;
        double stored;
        std::string message;
        double value;
    } prices[] = {{"0", 5, "", 0},
                  {"12.5", 0, "", 12.5},
                  {"12.25", 0, "", 12.3},  // as it shows
                  {"1048576", 0, "", 1048576},
                  {"-0.5", 0, "金額不能少於零.", 0},
                  {"1048576.2", 0, "數值錯誤.", 0},
                  {"1e39", 0, "數值錯誤.", 0},
                  {"-1e308", 0, "數值錯誤.", 0},
                  // A box still showing the stored price keeps it, unjudged.
                  {"9.9", 9.95f, "", 9.95f},
                  {"2000000", 2000000, "", 2000000},
                  {"-0.5", -0.5, "", -0.5},
                  {"2000001", 2000000, "數值錯誤.", 0}};
    for (const auto& c : prices) {
        const TypedAmount p = typedPrice(c.text, c.stored);
        EXPECT_EQ(p.message, c.message) << c.text;
        if (p) {
            EXPECT_EQ(p.value, c.value) << c.text;
        }
    }
    EXPECT_THROW(typedPrice("1x", 0), EConvertError);
}

TEST_F(SaleGoods, TitleTextsForTheLists) {
    auto comics = addCategory("漫畫");
    auto a = title("A", comics);
    issue(a, 1500, 4);
    issue(a, 1200, -1);
    auto b = title("B");
    issue(b, 7, 2);
    auto c = title("C");
    struct Case {
        dbReference<SaleItem> ref;
        std::string range, stock, category;
    } cases[] = {{a, "1200-1500", "3", "漫畫"}, {b, "7-7", "2", ""}, {c, "沒有", "沒有", ""}};
    for (const auto& k : cases) {
        SaleItem t = record(k.ref);
        EXPECT_EQ(saleIssueRangeText(t), k.range) << t.name;
        EXPECT_EQ(saleStockText(t), k.stock) << t.name;
        EXPECT_EQ(saleCategoryText(t), k.category) << t.name;
    }
}

TEST_F(SaleGoods, CategoryTotalsAddEveryIssueOfEveryTitle) {
    auto comics = addCategory("漫畫");
    auto novels = addCategory("小說");
    addCategory("雜誌");
    auto a = title("A", comics);
    issue(a, 1, 3);
    issue(a, 2, 4);
    issue(title("B", comics), 1, -2);
    issue(title("C", novels), 1, 9);
    issue(title("D"), 1, 100);  // no category: in no total
    EXPECT_EQ(texts(categoryStockRows()), (Texts{{"漫畫", "5"}, {"小說", "9"}, {"雜誌", "0"}}));
}

TEST_F(SaleGoods, IssueGridHighestNumberFirstWithTheListIndex) {
    auto t = title("A");
    issue(t, 2, 5, "B2", 10, 15.5f);
    issue(t, 10, 1, "B10", 8, 12);
    issue(t, 2, 0, "", 0, 0);  // an equal number keeps its list order
    EXPECT_EQ(texts(saleIssueRows(record(t))), (Texts{{"10", "B10", "8", "12", "1", "1"},
                                                       {"2", "B2", "10", "15.5", "5", "0"},
                                                       {"2", "", "0", "0", "0", "2"}}));
}

TEST_F(SaleGoods, StockInRaisesTheIssueOfThatNumberOrAddsOne) {
    setClock(2026, 3, 4, 10, 30);
    auto t = title("A");
    auto two = issue(t, 2, 5, "OLD", 10, 15);

    StockInOutcome out = stockIn(t, {2, 3, "NEW", 12, 18});
    EXPECT_EQ(out.kind, StockInOutcome::Raised);
    EXPECT_EQ(out.issue, two);
    EXPECT_EQ(out.index, 0);
    EXPECT_EQ(out.count, 8);
    SaleSubItem s = record(two);
    EXPECT_EQ(s.barcode, "NEW");  // a new barcode replaces the old one
    EXPECT_FLOAT_EQ(s.purchasePrice, 12);
    EXPECT_FLOAT_EQ(s.salePrice, 18);

    out = stockIn(t, {2, -3, "", 12, 18});  // a correction; an empty barcode leaves none
    EXPECT_EQ(out.count, 5);
    EXPECT_EQ(record(two).barcode, "");

    out = stockIn(t, {7, 4, "B7", 6, 9});
    EXPECT_EQ(out.kind, StockInOutcome::Added);
    EXPECT_EQ(out.index, 1);
    EXPECT_EQ(issuesOf(t), (std::vector<std::tuple<int, int, std::string>>{{2, 5, ""}, {7, 4, "B7"}}));

    dbCursor<Purchase> p;
    ASSERT_EQ(p.select("order by transDate.stamp"), 3);
    std::vector<std::tuple<int, float, oid_t>> purchases;
    do {
        purchases.emplace_back(p->count, p->price, p->saleSubItem.getOid());
        EXPECT_DOUBLE_EQ(p->transDate.stamp, kavorTDateTime::now().stamp);
    } while (p.next());
    EXPECT_EQ(purchases, (std::vector<std::tuple<int, float, oid_t>>{
                             {3, 12.f, two.getOid()}, {-3, 12.f, two.getOid()}, {4, 6.f, out.issue.getOid()}}));
}

TEST_F(SaleGoods, StockInRefusalsWriteNothing) {
    auto t = title("A");
    auto other = title("B");
    issue(t, 1, 5, "MINE");
    issue(t, 2, 32760, "FULL");
    issue(other, 1, 0, "THEIRS");
    struct Case {
        dbReference<SaleItem> ref;
        StockInLine line;
        StockInOutcome::Kind kind;
    } cases[] = {
        {t, {1, 0, "", 1, 1}, StockInOutcome::Zero},
        {{}, {1, 1, "", 1, 1}, StockInOutcome::NoTitle},
        {t, {1, 1, "THEIRS", 1, 1}, StockInOutcome::BarcodeTaken},  // another title's
        {t, {3, 1, "MINE", 1, 1}, StockInOutcome::BarcodeTaken},    // another issue of this title
        {t, {2, 8, "FULL", 1, 1}, StockInOutcome::CountOutOfRange},
    };
    for (const auto& c : cases) EXPECT_EQ(stockIn(c.ref, c.line).kind, c.kind) << c.line.barcode;
    EXPECT_EQ(count<Purchase>(), 0);
    EXPECT_EQ(issuesOf(t), (std::vector<std::tuple<int, int, std::string>>{{1, 5, "MINE"}, {2, 32760, "FULL"}}));
    // The issue's own barcode is no refusal.
    EXPECT_EQ(stockIn(t, {2, 7, "FULL", 1, 1}).count, 32767);
}

TEST_F(SaleGoods, RemovingTakesThePurchasesAndSalesOfTheIssue) {
    auto t = title("A");
    auto one = issue(t, 1);
    auto two = issue(t, 2);
    purchase(one, 3, 10);
    purchase(two, 4, 10);
    sale(one, 1, 20);
    sale(two, 2, 20);

    removeIssue(one);
    EXPECT_FALSE(exists(one));
    EXPECT_TRUE(exists(t));
    EXPECT_EQ(count<Purchase>(), 1);
    EXPECT_EQ(count<Sale>(), 1);

    removeTitle(t);
    EXPECT_FALSE(exists(t));
    EXPECT_FALSE(exists(two));
    EXPECT_EQ(count<Purchase>(), 0);
    EXPECT_EQ(count<Sale>(), 0);
}

TEST_F(SaleGoods, PurchaseAndSaleListsOfAnIssue) {
    auto t = title("火影");
    auto s = issue(t, 5);
    auto other = issue(t, 6);
    purchase(s, 3, 20, 46000.5);
    purchase(s, -1, 9.9f, 46001.5);
    purchase(other, 100, 1, 46002);
    auto members = addMemberCategory("普通");
    auto ann = addMember(12, "陳大文", members);
    auto bob = addMember(3, "李小明", members);
    sale(s, 3, 20, {}, 46000);
    sale(s, 1, 15, ann, 46001);
    sale(s, 2, 17.5f, bob, 46002);

    RecordList<PurchaseCol> p = issuePurchaseList(s, "火影");
    EXPECT_EQ(texts(p.rows), (Texts{{"2025/12/10", "9.9", "-1", "-9.9"},
                                                             {"2025/12/09", "20", "3", "60"}}));
    // The purchase total is count x price in the general form, to the digits a stored price holds.
    EXPECT_EQ(p.title, "火影第5期2個採購記錄 -- 總數量: 2 總金額: 50.1");

    RecordList<IssueSaleCol> l = issueSaleList(s, "火影");
    EXPECT_EQ(texts(l.rows), (Texts{{"2025/12/11", "3", "李小明", "5", "2", "17.5"},
                                                             {"2025/12/10", "12", "陳大文", "5", "1", "15"},
                                                             {"2025/12/09", "---", "非會員", "5", "3", "20"}}));
    // Rows show the unit price; the total is 3 x 20 + 15 + 2 x 17.5.
    EXPECT_EQ(l.title, "火影第5期3個銷售記錄 -- 總數量: 6 總金額: 110");

    EXPECT_TRUE(issueSaleList(other, "火影").rows.empty());
}

TEST_F(SaleGoods, LowStockListsTheIssuesBelowTheLimitLowestFirst) {
    auto comics = addCategory("漫畫");
    auto novels = addCategory("小說");
    auto a = title("A", comics);
    issue(a, 1, 0, "", 2.5f);
    issue(a, 2, 5);
    auto b = title("B", novels);
    issue(b, 3, -2, "", 4, 6);

    LowStock all = lowStock(1, "");
    EXPECT_EQ(texts(all.rows), (Texts{{"B", "3", "-2", "4", "6", "-8"}, {"A", "1", "0", "2.5", "0", "0"}}));
    EXPECT_EQ(lowStockStatus(all), "共2資料   總數量: -2   總成本: -8");

    LowStock comicsOnly = lowStock(1, "漫畫");
    EXPECT_EQ(comicsOnly.rows.size(), 1u);
    LowStock none = lowStock(-2, "");
    EXPECT_EQ(none.count, 0);
    LowStock filteredAway = lowStock(0, "漫畫");  // one issue below the limit, of another category
    EXPECT_EQ(filteredAway.count, 1);
    EXPECT_EQ(lowStockStatus(filteredAway), "共0資料   總數量: 0   總成本: 0");
}
