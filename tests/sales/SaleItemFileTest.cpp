#include "SalesFixture.h"

#include "catalogue/BookFile.h"
#include "common/KavExcel.h"
#include "platform/text/Cp950.h"
#include "sales/SaleItemFile.h"
#include "sales/SearchSaleForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> fields(const SaleGoodsRecord& r) {
    return {r.name,  r.publisher,     r.author,    r.no, r.barcode, r.count, r.purchasePrice, r.salePrice,
            r.complete ? "ok" : "cut", std::to_string(r.line)};
}

}  // namespace

TEST(SaleGoodsText, FieldsLinesAndWhereTheReadingStops) {
    using F = std::vector<std::vector<std::string>>;
    struct Case {
        std::string text;
        F records;
        SaleGoodsReading::Stop stop;
        int stopLine;
    } cases[] = {
        {" A ,P,Au,1, b1 ,3,2.5,4\r\nB,,,2,,0,0,0\n",
         {{" A ", "P", "Au", "1", " b1 ", "3", "2.5", "4", "ok", "1"}, {"B", "", "", "2", "", "0", "0", "0", "ok", "2"}},
         SaleGoodsReading::AtEnd, 0},
        // Fewer than eight fields, or a ninth: read, and refused by the import after its barcode check.
        {"A,P,Au,1,b,3,2.5\r\nA,P,Au,1,c,3,2.5,4,9\r\n",
         {{"A", "P", "Au", "1", "b", "3", "", "2.5", "cut", "1"}, {"A", "P", "Au", "1", "c", "3", "2.5", "4,9", "cut", "2"}},
         SaleGoodsReading::AtEnd, 0},
        {"A,P,Au,1,b,3,2,4\r\nA,P,Au,1\r\nB,P,Au,1,c,3,2,4\r\n", {{"A", "P", "Au", "1", "b", "3", "2", "4", "ok", "1"}},
         SaleGoodsReading::Unreadable, 2},
        {"A,P,Au,1,b,3,2,4\r\n\r\n \r\n", {{"A", "P", "Au", "1", "b", "3", "2", "4", "ok", "1"}},
         SaleGoodsReading::AtEnd, 0},
        {"A,P,Au,1,b,3,2,4\r\n\r\nB,P,Au,1,c,3,2,4\r\n", {{"A", "P", "Au", "1", "b", "3", "2", "4", "ok", "1"}},
         SaleGoodsReading::Unreadable, 2},
        {"A,P,Au,1,b,3,2,4\r\n\x1A" "B,P,Au,1,c,3,2,4\r\n", {{"A", "P", "Au", "1", "b", "3", "2", "4", "ok", "1"}},
         SaleGoodsReading::AtEnd, 0},
        {"", {}, SaleGoodsReading::AtEnd, 0},
    };
    for (const auto& c : cases) {
        SaleGoodsReading got = parseSaleGoodsText(c.text);
        F records;
        for (const auto& r : got.records) records.push_back(fields(r));
        EXPECT_EQ(records, c.records) << c.text;
        EXPECT_EQ(got.stop, c.stop) << c.text;
        EXPECT_EQ(got.stopLine, c.stopLine) << c.text;
    }

    // A line longer than 255 bytes is read whole, and the reading goes on after it.
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += "名";
    SaleGoodsReading got = parseSaleGoodsText(toCp950(longName + ",p,a,1,b,3,2,4.5\r\nB,p,a,1,c,3,2,4\r\n"));
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(fields(got.records[0]), (std::vector<std::string>{longName, "p", "a", "1", "b", "3", "2", "4.5", "ok", "1"}));
    EXPECT_EQ(got.records[1].name, "B");
    EXPECT_EQ(got.stop, SaleGoodsReading::AtEnd);
}

class SaleGoodsFile : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        comics = addCategory("漫畫");
        novels = addCategory("小說");
        auto t = title("火影,忍者", comics, "集英社", "岸本");
        issue(t, 2, 5, "B2", 10.5f, 15);
        issue(t, 1, -1, "", 8, 12.34f);
        title("沒有期", comics);
        database.commit();
    }

    // The picker as the stock-in screen shows it: the category entry chosen, then the key.
    static void expectPicker(ModalScript& script, int categoryEntry, int key) {
        script.expectForm<TSearchSaleForm>([categoryEntry, key](TSearchSaleForm& p) {
            if (categoryEntry >= 0) chooseItem(p.category, categoryEntry);
            pressKey(p.grid, key);
            return p.isShowingModal() ? mrCancel : mrNone;  // mrNone: it closed itself
        });
    }

    int exportTo(const std::string& file) {
        TSearchSaleForm picker;
        ModalScript script;
        expectPicker(script, -1, Qt::Key_F3);
        script.expectSaveFile(path(file));
        script.expectMessage("2資料已成功輸出到" + path(file));
        int result = picker.ShowModal();
        script.verifyAllShown();
        return result;
    }

    dbReference<Category> comics, novels;
};

TEST_F(SaleGoodsFile, ExportWritesEveryIssueInTheTitlesOrderInBigFive) {
    EXPECT_EQ(exportTo("goods.csv"), mrCancel);
    EXPECT_EQ(readFile("goods.csv"), toCp950("火影忍者,集英社,岸本,2,B2,5,10.5,15\r\n"
                                             "火影忍者,集英社,岸本,1,,-1,8,12.3\r\n"));

    exportTo("goods.xls");
    TKavExcel book(path("goods.xls"));
    ASSERT_TRUE(book.opened());
    std::vector<std::string> first, second;
    for (int c = 1; c <= 8; ++c) {
        first.push_back(book.GetCell(c, 1));
        second.push_back(book.GetCell(c, 2));
    }
    EXPECT_EQ(first, (std::vector<std::string>{"火影,忍者", "集英社", "岸本", "2", "B2", "5", "10.5", "15"}));
    EXPECT_EQ(second, (std::vector<std::string>{"火影,忍者", "集英社", "岸本", "1", "", "-1", "8", "12.3"}));
    EXPECT_EQ(book.GetCell(1, 3), "");
}

TEST_F(SaleGoodsFile, RoundTripIntoAnotherCategoryInBothFileKinds) {
    exportTo("goods.csv");
    exportTo("goods.xls");
    for (const std::string file : {"goods.csv", "goods.xls"}) {
        // The known barcode is refused; the issue without barcode comes in again.
        TSearchSaleForm picker;
        ModalScript script;
        expectPicker(script, 2, Qt::Key_F4);
        script.expectOpenFile(path(file));
        script.expectMessage("第 '1' 行條碼 'B2' 已存在.");
        script.expectMessage("1資料已成功由" + path(file) + "輸入.");
        script.expectMessage("1資料無法輸入.");
        EXPECT_EQ(picker.ShowModal(), mrYes);
        script.verifyAllShown();
        database.rollback();  // the import committed
        dbCursor<SaleItem> t;
        dbQuery q;
        // The comma-separated file lost the name's comma: a new title.
        q = "name=", std::string(file == "goods.csv" ? "火影忍者" : "火影,忍者");
        ASSERT_EQ(t.select(q), 1) << file;
        // A new title takes the chosen category; an existing one keeps its own.
        EXPECT_EQ(t->category, file == "goods.csv" ? novels : comics);
        EXPECT_EQ(issuesOf(t.currentId()).back(), (std::tuple<int, int, std::string>{1, -1, ""}));
        EXPECT_FLOAT_EQ(record(t->saleSubItems[t->saleSubItems.length() - 1]).salePrice, 12.3f);
    }
    EXPECT_EQ(count<Purchase>(), 0);  // imported counts are stock on hand
}

TEST_F(SaleGoodsFile, ImportMessagesCommitWhatCameBeforeAnUnreadableLine) {
    writeFile("in.csv", toCp950("新書,出版,作者,1,n1,3,2.25,4.25\r\n"  // prices taken as they show
                                "新書,,,2,b2,1,2,4\r\n"        // a known barcode (trimmed, upper-cased)
                                "新書,,,3,n3,x,2,4\r\n"        // a count that is no number
                                "新書,,,4,n4,1,2,4\r\n"));
    TSearchSaleForm picker;
    ModalScript script;
    expectPicker(script, 1, Qt::Key_F4);
    script.expectOpenFile(path("in.csv"));
    script.expectMessage("第 '2' 行條碼 'B2' 已存在.");
    script.expectMessage("第 '3' 行無法讀取, 輸入停止.");
    script.expectMessage("1資料已成功由" + path("in.csv") + "輸入.");
    script.expectMessage("2資料無法輸入.");
    EXPECT_EQ(picker.ShowModal(), mrYes);
    script.verifyAllShown();
    database.rollback();  // nothing is left pending
    dbCursor<SaleItem> t;
    dbQuery q;
    q = "name=", std::string("新書");
    ASSERT_EQ(t.select(q), 1);
    EXPECT_EQ(issuesOf(t.currentId()), (std::vector<std::tuple<int, int, std::string>>{{1, 3, "N1"}}));
    EXPECT_EQ(t->category, comics);
    EXPECT_EQ(t->publisher, "出版");
    EXPECT_EQ(t->purchasePrice, 2.3f);
    EXPECT_EQ(t->salePrice, 4.3f);
}

TEST_F(SaleGoodsFile, ImportStopsAtAMalformedLineOrACountThatDoesNotFit) {
    struct Case {
        std::string text;
        std::vector<std::string> messages;
        int newIssues;
    } cases[] = {
        {"X,,,1,a1,1,1,1\r\nX,,,2\r\nX,,,3,a3,1,1,1\r\n", {"第 '2' 行無法讀取, 輸入停止.", "1資料已成功由", "1資料無法輸入."}, 1},
        {"X,,,1,b1,1,1,1,9\r\n", {"第 '1' 行無法讀取, 輸入停止.", "0資料已成功由", "1資料無法輸入."}, 0},
        {"X,,,1,c1,32768,1,1\r\n", {"第 '1' 行無法讀取, 輸入停止.", "0資料已成功由", "1資料無法輸入."}, 0},
        {"X,,,1,d1,-32768,1,1\r\n", {"1資料已成功由"}, 1},
        // Prices no amount may be: refused by their line, never stored as inf.
        {"T,P,A,1,S9,1,1e308,1e39\r\n", {"第 '1' 行無法讀取, 輸入停止.", "0資料已成功由", "1資料無法輸入."}, 0},
        {"X,,,1,f1,1,1,1\r\nX,,,2,f2,1,1,1048576.2\r\n", {"第 '2' 行無法讀取, 輸入停止.", "1資料已成功由", "1資料無法輸入."}, 1},
        {"X,,,1,g1,1,-1048576,1048576\r\n", {"1資料已成功由"}, 1},
        // A line past 255 bytes comes in whole.
        {"X," + std::string(300, 'p') + ",,1,e1,1,1,7.5\r\nX,,,2,e2,1,1,1\r\n", {"2資料已成功由"}, 2},
        {"", {"0資料已成功由"}, 0},
    };
    for (const auto& c : cases) {
        writeFile("in.csv", c.text);
        const int before = count<SaleSubItem>();
        TSearchSaleForm picker;
        ModalScript script;
        expectPicker(script, 1, Qt::Key_F4);
        script.expectOpenFile(path("in.csv"));
        for (const std::string& m : c.messages)
            script.expectMessage(m.ends_with("資料已成功由") ? m + path("in.csv") + "輸入." : m);
        EXPECT_EQ(picker.ShowModal(), mrYes) << c.text;
        script.verifyAllShown();
        database.rollback();
        EXPECT_EQ(count<SaleSubItem>() - before, c.newIssues) << c.text;
    }
}

TEST_F(SaleGoodsFile, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    writeFile("bad.xls", "not a workbook");
    writeFile("goods.txt", "X,,,1,x1,1,1,1\r\n");
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {"bad.xls", "無法開啟 Excel 檔案 " + path("bad.xls") + ": 不是 Excel 97-2003 活頁簿 (.xls)."},
        {"missing.csv", "無法開啟檔案 " + path("missing.csv") + "."},
        {"goods.txt", fileEndingMessage},
    };
    for (const auto& c : cases) {
        TSearchSaleForm picker;
        ModalScript script;
        script.expectForm<TSearchSaleForm>([&](TSearchSaleForm& p) {
            chooseItem(p.category, 1);
            pressKey(p.grid, Qt::Key_F4);
            EXPECT_TRUE(p.isShowingModal()) << c.file;  // no success, no closing
            EXPECT_EQ(p.grid->rowCount(), 3) << c.file;
            return mrCancel;
        });
        script.expectOpenFile(path(c.file));
        script.expectMessage(c.message);
        EXPECT_EQ(picker.ShowModal(), mrCancel);
        script.verifyAllShown();
    }
    database.rollback();
    EXPECT_EQ(count<SaleItem>(), 2);
}

TEST_F(SaleGoodsFile, ImportNeedsACategoryAndIsOfferedOnlyWithTheActionPanel) {
    TSearchSaleForm picker;
    ModalScript script;
    expectPicker(script, -1, Qt::Key_F4);
    script.expectMessage("先選擇類別.");
    picker.ShowModal();

    // A screen with an order pending hides the panel: no import would commit it.
    picker.actionPanel->hide();
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) {
        chooseItem(p.category, 1);
        for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) pressKey(p.grid, key);
        EXPECT_FALSE(p.stockCheckMode);
        return mrCancel;
    });
    picker.ShowModal();
    script.verifyAllShown();
}
