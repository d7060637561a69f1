#include "PickerFixture.h"

#include "catalogue/BookLists.h"
#include "common/Globals.h"
#include "common/KavExcel.h"
#include "common/TimeForm.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Cp950.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// ----- popular copies --------------------------------------------------------------

TEST(PopularRanking, RunsTakeTheFirstSmallestSlotAndTiesKeepSlotOrder) {
    const oid_t A = 10, B = 20, C = 30, D = 40;
    auto runs = [](std::initializer_list<std::pair<oid_t, int>> list) {
        std::vector<oid_t> out;
        for (auto [copy, n] : list) out.insert(out.end(), static_cast<std::size_t>(n), copy);
        return out;
    };
    using Slots = std::vector<std::pair<oid_t, int>>;
    struct Case {
        std::vector<oid_t> loans;
        int n;
        Slots expected;
    } cases[] = {
        {runs({{A, 5}, {B, 3}, {C, 5}}), 2, {{A, 5}, {C, 5}}},
        {runs({{A, 5}, {B, 3}, {C, 5}}), 1, {{A, 5}}},  // C's 5 does not beat A's 5
        {runs({{A, 1}, {B, 2}}), 10, {{B, 2}, {A, 1}}},  // fewer lent copies than slots
        {runs({{A, 2}, {B, 4}, {C, 3}, {D, 4}}), 3, {{D, 4}, {B, 4}, {C, 3}}},  // D took A's slot 0
        {{}, 5, {}},
        {runs({{A, 3}}), 0, {}},
    };
    for (const auto& c : cases) {
        Slots got;
        for (const PopularSlot& s : rankPopularCopies(c.loans, c.n))
            if (s.count > 0) got.emplace_back(s.copy, s.count);
        EXPECT_EQ(got, c.expected) << "n=" << c.n;
    }
}

class Lists : public PickerTest {
protected:
    // One copy in issue `no` of the series.
    dbReference<Book> copy(dbReference<Item> s, int no, const std::string& barcode) {
        return addBook(addSubItem(s, no), barcode);
    }
    void lend(dbReference<Book> book, kavorTDateTime when, int times = 1) {
        for (int i = 0; i < times; ++i) {
            LendHistory h;
            h.book = book;
            h.lendDate = when;
            insert(h);
        }
    }
};

TEST_F(Lists, PopularListsTheMostLentCopiesOfThePeriod) {
    auto comics = addCategory("漫畫");
    auto novels = addCategory("小說");
    auto naruto = series("火影", comics, "集英", "岸本");
    auto a = copy(naruto, 1, "A");
    auto b = copy(naruto, 2, "B");
    auto c = copy(series("三國", novels, "遠流", "羅"), 9, "C");
    // Written out of copy order; the list walks them by copy.
    lend(c, makeDateTime(2026, 12, 14, 9, 0, 0), 3);
    lend(a, makeDateTime(2026, 11, 14, 0, 0, 0), 5);  // 30 days back, at 00:00: inside
    lend(b, makeDateTime(2026, 12, 1, 12, 0, 0), 3);
    lend(c, makeDateTime(2026, 11, 13, 23, 59, 59), 2);  // the day before: outside
    lend(b, makeDateTime(2026, 11, 20, 12, 0, 0), 1);

    TSearchBookForm f;
    f.category->setItemIndex(0);
    ModalScript script;
    script.expectForm<TTimeForm>([](TTimeForm& d) {
        EXPECT_EQ(d.category->items(), (std::vector<std::string>{"所有", "漫畫", "小說"}));
        EXPECT_EQ(d.category->itemIndex(), 0);
        EXPECT_DOUBLE_EQ(d.from->stamp(), makeDateTime(2026, 11, 14, 0, 0, 0).stamp);
        EXPECT_DOUBLE_EQ(d.to->stamp(), makeDateTime(2026, 12, 14, 10, 0, 0).stamp);
        EXPECT_EQ(d.total->text(), "10");
        d.total->setText("2");
        return mrOk;
    });
    f.popular->execute();
    script.verifyAllShown();
    EXPECT_TRUE(f.listMode);
    EXPECT_EQ(f.cellText(4, 0), "次數");
    ASSERT_EQ(f.grid->rowCount(), 3);
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"火影", "集英", "岸本", "1", "5", id(naruto)}));
    EXPECT_EQ(row(f, 2), (std::vector<std::string>{"火影", "集英", "岸本", "2", "4", id(naruto)}));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共2資料.");

    // One category, and a period that ends on a date.
    script.expectForm<TTimeForm>([](TTimeForm& d) {
        d.category->setItemIndex(2);
        d.to->setStamp(makeDateTime(2026, 12, 14, 0, 0, 0).stamp);  // still the whole day
        return mrOk;
    });
    f.popular->execute();
    script.verifyAllShown();
    ASSERT_EQ(f.grid->rowCount(), 2);
    EXPECT_EQ(row(f, 1)[0], "三國");
    EXPECT_EQ(row(f, 1)[4], "3");
}

TEST_F(Lists, PopularWithoutLoansOrWithABadCountLeavesTheGridAsItWas) {
    auto s = series("火影", {}, "", "", {});
    lend(copy(s, 1, "A"), makeDateTime(2026, 1, 1, 0, 0, 0));  // long before the period
    TSearchBookForm f;
    f.runSearch();
    ModalScript script;
    script.expectForm<TTimeForm>([](TTimeForm&) { return mrOk; });
    script.expectMessage("沒有資料.");
    script.expectForm<TTimeForm>([](TTimeForm& d) {
        d.total->setText("0");
        return mrOk;
    });
    script.expectMessage("列出數量必須是 1 或以上.");
    script.expectForm<TTimeForm>([](TTimeForm& d) {
        d.total->setText("十");
        return mrOk;
    });
    script.expectError("'十' 不是有效的整數.");
    script.expectForm<TTimeForm>([](TTimeForm&) { return mrCancel; });
    for (int i = 0; i < 4; ++i) f.popular->execute();
    script.verifyAllShown();
    EXPECT_FALSE(f.listMode);
    EXPECT_EQ(f.grid->rowCount(), 2);
    EXPECT_EQ(f.cellText(4, 0), "類別");
}

TEST(MissingIssues, TheFirstGapOrRepeatFromTheTop) {
    struct Case {
        std::vector<int> numbers;
        std::string expected;
    } cases[] = {
        {{1, 2, 3}, ""},     {{2, 4}, "2-4"},      {{3, 3}, "3-3"},   {{5, 6, 7}, ""},
        {{7, 4, 2}, "4-7"},  {{1, 9, 2, 3}, "3-9"}, {{}, "沒有"},      {{0}, ""},
        {{1, 2, 2, 3}, "2-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(missingIssueText(c.numbers), c.expected) << ::testing::PrintToString(c.numbers);
}

TEST_F(Lists, MissingIssueListAndItsEmptyCase) {
    TSearchBookForm f;
    ModalScript script;
    script.expectMessage("沒有資料.");
    f.miss->execute();
    script.verifyAllShown();
    EXPECT_TRUE(f.listMode);  // stays in list mode with the heading row only
    EXPECT_EQ(f.grid->rowCount(), 1);

    auto comics = addCategory("漫畫");
    series("完整", comics, "P", "A", {1, 2, 3});
    auto gap = series("有缺", comics, "P", "A", {4, 2});
    auto none = series("空", {}, "", "", {});
    series("由五", comics, "", "", {5, 6});
    f.miss->execute();
    ASSERT_EQ(f.grid->rowCount(), 3);
    EXPECT_EQ(f.grid->fixedRows(), 1);
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"有缺", "P", "A", "2-4", "漫畫", id(gap)}));
    EXPECT_EQ(row(f, 2), (std::vector<std::string>{"空", "", "", "沒有", "Error", id(none)}));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共2資料.");
}

TEST_F(Lists, NewCopiesFromTheLimitDayNewestFirst) {
    auto s = series("火影", {}, "集英", "岸本");
    auto issue = addSubItem(s, 7);
    auto add = [&](const std::string& barcode, kavorTDateTime entered, int no, bool removed,
                   dbReference<SubItem> of = {}) {
        Book b;
        b.subItem = of.isNull() ? issue : of;
        b.barcode = barcode;
        b.no = static_cast<int2>(no);
        b.enterDate = entered;
        b.removed = removed;
        insert(b);
    };
    add("OLD", makeDateTime(2026, 12, 13, 23, 59, 59), 1, false);
    add("TODAY", makeDateTime(2026, 12, 14, 0, 0, 0), 2, false);
    add("NOW", makeDateTime(2026, 12, 14, 9, 0, 0), 3, true);
    // Copies whose issue or series is gone are not listed.
    add("NO ISSUE", makeDateTime(2026, 12, 14, 9, 0, 0), 4, false, dbReference<SubItem>(999999));
    SubItem orphan;
    orphan.no = 1;
    add("NO SERIES", makeDateTime(2026, 12, 14, 9, 0, 0), 5, false, insert(orphan));

    TSearchBookForm f;
    ModalScript script;
    script.expectTextInput("由幾多日前為新貨:", "0");
    f.newBookAction->execute();
    ASSERT_EQ(f.grid->rowCount(), 3);
    EXPECT_EQ(f.cellText(4, 0), "貨號");
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"火影", "集英", "岸本", "7", "3", id(s)}));
    EXPECT_EQ(row(f, 2)[4], "2");

    script.expectTextInput("由幾多日前為新貨:", "1");
    f.newBookAction->execute();
    EXPECT_EQ(f.grid->rowCount(), 4);

    script.expectTextInput("由幾多日前為新貨:", "-1");
    script.expectMessage("沒有資料.");
    f.newBookAction->execute();
    EXPECT_EQ(f.grid->rowCount(), 1);
    script.verifyAllShown();
}

// ----- print and save ---------------------------------------------------------------

class PickerOutput : public Lists {
protected:
    void SetUp() override {
        Lists::SetUp();
        setTestPrinters(TestPrinters{{"Office"}, 0});
        shopName = "卡沃書店";
        auto comics = addCategory("漫畫");
        naruto = series("火影,忍者", comics, "集英", "岸本", {1, 2});
        series("三國", {}, "遠流", "", {});
    }
    void TearDown() override {
        setTestPrinters(std::nullopt);
        shopName.clear();
        Lists::TearDown();
    }
    dbReference<Item> naruto;
};

TEST_F(PickerOutput, PrintHeadsThePagesWithTheFiltersAndPrintsTheVisibleColumns) {
    TSearchBookForm f;
    f.name->setText("  ");
    f.author->setText("岸");
    f.runSearch();
    const std::string id = PickerTest::id(naruto);
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        std::vector<std::string> texts;
        for (const PrintItem& it : p.GmPreview1->document().items(1)) texts.push_back(it.text);
        for (const char* t : {"卡沃書店", "貨庫列表", "類別: 所有 作者: 岸", "火影,忍者", "1-2", "漫畫"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), id), texts.end());  // the hidden column
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "三國"), texts.end());
        return mrCancel;
    });
    f.printAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(f.grid->cell(3, 1), "1-2");  // the texts were written into the grid
}

TEST_F(PickerOutput, ALongPrintIsConfirmedFirst) {
    TSearchBookForm f;
    f.listMode = true;
    f.grid->setRowCount(10001);  // the heading and 10000 data rows
    ModalScript script;
    script.expectConfirm("列印資料很多, 可能需要等有久, 繼續嗎?", false);
    f.printAction->execute();
    script.verifyAllShown();
}

TEST_F(PickerOutput, SaveWritesEveryRowWithTheHiddenIdAsCommaSeparatedText) {
    TSearchBookForm f;
    f.runSearch();
    ModalScript script;
    script.expectSaveFile(path("list.csv"), [](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Excel File|*.xls|Comma 分隔檔案|*.csv");
        EXPECT_EQ(r.defaultExt, "xls");
    });
    script.expectMessage("2資料已成功存到" + path("list.csv"));
    f.saveAction->execute();
    script.verifyAllShown();
    dbCursor<Item> sanguo;
    sanguo.select("name='三國'");
    std::string expected = "名稱,出版社,作者,(期數),類別,ID\r\n"
                           "火影忍者,集英,岸本,(1-2),漫畫," + id(naruto) + "\r\n"
                           "三國,遠流,,(沒有),Error," + std::to_string(sanguo.currentOid()) + "\r\n";
    EXPECT_EQ(readFile("list.csv"), toCp950(expected));
    EXPECT_TRUE(f.ProgressBar1->isHidden());

    // An existing file is replaced only when the user agrees.
    writeFile("list.csv", "old");
    script.expectSaveFile(path("list.csv"));
    script.expectQuestion("檔案存在, 取代它嗎?", false);
    f.saveAction->execute();
    EXPECT_EQ(readFile("list.csv"), "old");
    script.expectSaveFile(path("list.csv"));
    script.expectQuestion("檔案存在, 取代它嗎?", true);
    script.expectMessage("2資料已成功存到" + path("list.csv"));
    f.saveAction->execute();
    EXPECT_EQ(readFile("list.csv"), toCp950(expected));
    script.verifyAllShown();
}

TEST_F(PickerOutput, SaveAsExcelKeepsEveryCellAText) {
    TSearchBookForm f;
    f.runSearch();
    ModalScript script;
    script.expectSaveFile(path("list.xls"));
    script.expectMessage("2資料已成功存到" + path("list.xls"));
    f.saveAction->execute();
    script.verifyAllShown();
    TKavExcel book(path("list.xls"));
    ASSERT_TRUE(book.opened());
    EXPECT_EQ(book.GetCell(1, 1), "名稱");
    EXPECT_EQ(book.GetCell(1, 2), "火影,忍者");
    EXPECT_EQ(book.GetCell(4, 2), "1-2");
    EXPECT_EQ(book.GetCell(6, 2), id(naruto));
    const XlsCell* cell = book.workbook->sheets[0].cell(1, 5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, XlsCell::Kind::Text);
}

TEST_F(PickerOutput, AnUnknownEndingOrAnUnwritableFileIsReportedAndLeavesFilesAlone) {
    TSearchBookForm f;
    f.runSearch();
    writeFile("list.XLS", "keep");
    ModalScript script;
    script.expectSaveFile(path("list.XLS"));
    script.expectMessage("檔案名稱必須以 .xls 或 .csv 結尾.");
    f.saveAction->execute();
    EXPECT_EQ(readFile("list.XLS"), "keep");

    std::string missing = path("no/such/folder/list.csv");
    script.expectSaveFile(missing);
    script.expectMessage("無法寫入檔案 " + missing + ": 找不到檔案或資料夾.");
    f.saveAction->execute();
    script.verifyAllShown();
}
