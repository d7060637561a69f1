#include "catalogue/CatalogueRules.h"
#include "catalogue/HouseForm.h"

#include "platform/text/Convert.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using CatalogueRules = ShopDatabaseTest;

TEST(IssueGridOrder, HighestFirstAndEqualNumbersKeepListOrder) {
    EXPECT_EQ(issueGridOrder({3, 10, 1}), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(issueGridOrder({5, 7, 5, 7, 6}), (std::vector<int>{1, 3, 4, 0, 2}));
    EXPECT_EQ(issueGridOrder({}), std::vector<int>{});
}

TEST(TopRowShowing, ScrollsOnlyWhenTheRowIsOutOfView) {
    struct Case {
        int row, top, visible, expected;
    } cases[] = {
        {5, 1, 10, 1},   // in view
        {12, 1, 10, 3},  // below: it becomes the last visible row
        {2, 6, 10, 2},   // above: it becomes the top row
        {11, 1, 10, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(topRowShowing(c.row, c.top, c.visible), c.expected) << c.row;
}

TEST(BatchBarcode, ZeroPaddedToTheWidthOfTheFirstNumber) {
    EXPECT_EQ(batchBarcode("V", 1, 4), "V0001");
    EXPECT_EQ(batchBarcode("V", 12, 1), "V12");
    EXPECT_EQ(batchBarcode("V", 8, 1), "V8");
    EXPECT_EQ(batchBarcode("AB", -5, 4), "AB-005");
    BatchSettings s;
    s.prefix = std::string(79, 'X');
    s.first = 1;
    s.last = 9999;
    s.width = 4;
    EXPECT_TRUE(batchBarcodesFit(s));  // 83 characters
    s.last = 10000;
    EXPECT_FALSE(batchBarcodesFit(s));
}

TEST(ParseDateTimeText, ShortDateWithOptionalTime) {
    EXPECT_EQ(parseDateTimeText("2026/12/14").stamp, makeDateTime(2026, 12, 14, 0, 0, 0).stamp);
    EXPECT_EQ(parseDateTimeText("2026/3/2 9:30").stamp, makeDateTime(2026, 3, 2, 9, 30, 0).stamp);
    EXPECT_NEAR(parseDateTimeText(" 2026/03/02 09:30:15 ").stamp, makeDateTime(2026, 3, 2, 9, 30, 15).stamp, 1e-9);
    for (const char* bad : {"", "2026-12-14", "2026/13/01", "2026/02/30", "2026/1/1 25:00", "明天"})
        EXPECT_THROW(parseDateTimeText(bad), EConvertError) << bad;
}

TEST_F(CatalogueRules, CopyNumbersFollowTheHighestIncludingRemovedCopies) {
    auto issue = addSubItem(addItem("海賊王"), 1);
    EXPECT_EQ(nextCopyNo(issue), 1);
    addCopy(issue, "A1", 3);
    addCopy(issue, "A2", 3);
    auto fourth = addCopy(issue, "A4", 3);
    {
        dbCursor<Book> b(dbCursorForUpdate);
        b.at(fourth);
        b->no = 4;
        b->removed = true;
        b.update();
    }
    auto fifth = addCopy(issue, "A5", 7);
    dbCursor<Book> b;
    b.at(fifth);
    EXPECT_EQ(b->no, 5);
    EXPECT_EQ(b->position, 7);
    EXPECT_EQ(b->enterDate, kavorTDateTime::today());
    EXPECT_FALSE(b->removed);
}

TEST_F(CatalogueRules, NewIssueTurnsEveryRequestIntoAHoldAndKeepsTheRequests) {
    auto item = addItem("海賊王");
    auto a = addMember(21, "甲");
    auto b = addMember(22, "乙");
    for (auto m : {a, b}) {
        Request r;
        r.member = m;
        r.item = item;
        insert(r);
    }
    auto issue = addIssueWithCopy(item, 5, "P5", 2);
    dbCursor<SubItem> s;
    s.at(issue);
    EXPECT_EQ(s->no, 5);
    ASSERT_EQ(s->holds.length(), 2);
    ASSERT_EQ(s->books.length(), 1);
    dbCursor<Hold> h;
    EXPECT_EQ(h.at(s->holds[0])->member, a);
    EXPECT_EQ(h->position, 1);
    EXPECT_EQ(h->holdDate, kavorTDateTime::today());
    EXPECT_EQ(h.at(s->holds[1])->member, b);
    EXPECT_EQ(h->position, 2);
    EXPECT_EQ(count<Request>(), 2);
    // A copy of an existing issue makes no holds.
    addCopy(issue, "P5-2", 2);
    EXPECT_EQ(count<Hold>(), 2);
}

TEST_F(CatalogueRules, IssueLendingsNewestFirstWithEqualDatesInCollectedOrder) {
    auto issue = addSubItem(addItem("龍珠"), 1);
    auto c1 = addBook(issue, "D1");
    auto c2 = addBook(issue, "D2");
    auto lent = [&](dbReference<Book> book, int day, float price) {
        LendHistory h;
        h.book = book;
        h.lendDate = makeDateTime(2026, 3, day, 10, 0, 0);
        h.price = price;
        insert(h);
    };
    lent(c1, 2, 1);
    lent(c1, 9, 2);
    lent(c2, 5, 3);
    lent(c2, 9, 4);
    std::vector<float> prices;
    for (const auto& l : issueLendings(issue)) prices.push_back(l.price);
    EXPECT_EQ(prices, (std::vector<float>{2, 4, 3, 1}));
}

TEST_F(CatalogueRules, ShelfMoveChecksPositionsThenMovesTheCopy) {
    auto copy = addBook(addSubItem(addItem("A"), 1), "S1");
    struct Case {
        const char* from;
        const char* to;
        const char* barcode;
        const char* message;
    } refused[] = {
        {"0", "0", "S1", "由和到位置不可以相等."},
        {"101", "3", "S1", "由位置必須在0至100之間."},
        {"0", "-1", "S1", "到位置必須在0至100之間."},
        {"A", "3", "S1", "位置必須在0至100之間."},
        {"0", "3B", "S1", "位置必須在0至100之間."},
        {"0", "3", "NONE", "找不到條碼."},
        {"5", "3", "S1", "這貨品原位置是在0"},
    };
    for (const Case& c : refused) {
        ShelfMove m = moveCopyToShelf(c.from, c.to, c.barcode);
        EXPECT_FALSE(m.moved) << c.message;
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.notFound, std::string(c.message) == "找不到條碼.");
    }
    EXPECT_TRUE(moveCopyToShelf("0", "100", "S1").moved);
    dbCursor<Book> b;
    EXPECT_EQ(b.at(copy)->position, 100);
    EXPECT_EQ(moveCopyToShelf("0", "100", "S1").message, "這貨品原位置是在100");
}

TEST(SeriesToSave, StoresTheTypedValuesOrRefusesWithTheFirstFault) {
    Item stored;
    stored.name = "舊";
    stored.price = 9;
    stored.subItems = {dbReference<SubItem>(7)};  // the links stay as stored
    const SeriesInput good{dbReference<Item>(5), dbReference<Category>(3), "海賊王", "JUMP", "尾田",
                           "20", "2.25", "1", "0.5", "2"};
    struct Case {
        const char* name;
        std::function<void(SeriesInput&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"accepted", [](SeriesInput&) {}, ""},
        {"no series", [](SeriesInput& in) { in.item = {}; }, "錯誤."},
        {"an amount is no number", [](SeriesInput& in) { in.coupon = "1O"; },
         "請選擇類別, 然後按[Enter]鍵, 或輸入各項目的價值."},
        {"an empty amount", [](SeriesInput& in) { in.punish = ""; }, "請選擇類別, 然後按[Enter]鍵, 或輸入各項目的價值."},
        {"an amount a real4 cannot keep as it shows", [](SeriesInput& in) { in.deposit = "1048576.2"; }, "數值錯誤."},
        {"a coupon count beyond any", [](SeriesInput& in) { in.coupon = "12345678901234567"; }, "數值錯誤."},
        {"no category", [](SeriesInput& in) { in.category = {}; }, "請選擇類別."},
        {"amounts before the category", [](SeriesInput& in) {
             in.category = {};
             in.price = "x";
         },
         "請選擇類別, 然後按[Enter]鍵, 或輸入各項目的價值."},
    };
    for (const Case& c : cases) {
        SeriesInput in = good;
        c.change(in);
        SeriesSave save = seriesToSave(in, stored);
        EXPECT_EQ(save.message, c.message) << c.name;
    }

    Item expected = stored;
    expected.category = dbReference<Category>(3);
    expected.name = "海賊王";
    expected.publisher = "JUMP";
    expected.author = "尾田";
    expected.deposit = 20;
    expected.price = 2.3f;  // as it shows
    expected.coupon = 1;
    expected.punishCoupon = 0.5f;
    expected.punish = 2;
    EXPECT_EQ(seriesToSave(good, stored).record, expected);

    // Amounts an older file keeps (two decimals, beyond what may be typed)
    // are stored back as they are while their boxes show them; a changed
    // one is judged.
    Item older = stored;
    older.deposit = 2000000;
    older.price = 9.95f;
    SeriesInput untouched = good;
    untouched.deposit = "2000000";
    untouched.price = "9.9";
    const SeriesSave kept = seriesToSave(untouched, older);
    EXPECT_EQ(kept.message, "");
    EXPECT_EQ(kept.record.deposit, 2000000);
    EXPECT_EQ(kept.record.price, 9.95f);
    untouched.deposit = "2000001";
    EXPECT_EQ(seriesToSave(untouched, older).message, "數值錯誤.");
}
