#include "PickerFixture.h"

#include "catalogue/BookFile.h"
#include "common/KavExcel.h"
#include "platform/text/Cp950.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<std::string> fields(const SeriesCopyRecord& r) {
    return {r.name, r.issue, r.barcode, r.publisher, r.author, std::to_string(r.line)};
}

}  // namespace

// ----- reading comma-separated text --------------------------------------------------

TEST(SeriesCopyText, LinesFieldsAndWhereTheReadingStops) {
    using F = std::vector<std::vector<std::string>>;
    struct Case {
        std::string text;
        F records;
        SeriesCopyReading::Stop stop;
        int stopLine;
    } cases[] = {
        {"A,1, b2 ,P,Au\r\nB,2,C3,,\n", {{"A", "1", "B2", "P", "Au", "1"}, {"B", "2", "C3", "", "", "2"}},
         SeriesCopyReading::AtEnd, 0},
        {" A , 3 ,x,P ,  Au", {{" A ", " 3 ", "X", "P ", "  Au", "1"}}, SeriesCopyReading::AtEnd, 0},
        {"A,1,x,p,a\r\n\r\n  \r\n", {{"A", "1", "X", "p", "a", "1"}}, SeriesCopyReading::AtEnd, 0},
        {"A,1,x,p,a\r\n\x1A" "B,1,y,p,a\r\n", {{"A", "1", "X", "p", "a", "1"}}, SeriesCopyReading::AtEnd, 0},
        {"A,1,x,p,a\r\nA,5\r\nB,1,y,p,a\r\n", {{"A", "1", "X", "p", "a", "1"}}, SeriesCopyReading::Unreadable, 2},
        {"A,5,  \r\n", {}, SeriesCopyReading::Unreadable, 1},
        {"A,5,x\r\n", {}, SeriesCopyReading::Unreadable, 1},
        {"A,5,x,p,a,extra\r\n", {}, SeriesCopyReading::Unreadable, 1},
        {"A,1,x,p,a\r\n\r\nB,1,y,p,a\r\n", {{"A", "1", "X", "p", "a", "1"}}, SeriesCopyReading::Unreadable, 2},
        {"", {}, SeriesCopyReading::AtEnd, 0},
    };
    for (const auto& c : cases) {
        SeriesCopyReading got = parseSeriesCopyText(c.text);
        F records;
        for (const auto& r : got.records) records.push_back(fields(r));
        EXPECT_EQ(records, c.records) << c.text;
        EXPECT_EQ(got.stop, c.stop) << c.text;
        EXPECT_EQ(got.stopLine, c.stopLine) << c.text;
    }
}

TEST(SeriesCopyText, BigFiveTextAndLongLinesCutWithoutSplittingACharacter) {
    std::string line = toCp950("火影忍者,12,a1,集英社,岸本") + "\r\n";
    SeriesCopyReading got = parseSeriesCopyText(line);
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(fields(got.records[0]), (std::vector<std::string>{"火影忍者", "12", "A1", "集英社", "岸本", "1"}));

    // 254 bytes, then a two-byte character across the 255th byte.
    std::string head = toCp950("名,1,b,p,") + std::string(245, 'x');
    ASSERT_EQ(head.size(), 254u);
    std::string text = head + toCp950("作者") + "\r\nB,1,c,p,a\r\n";
    got = parseSeriesCopyText(text);
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(got.records[0].author, std::string(245, 'x'));
    EXPECT_EQ(got.stop, SeriesCopyReading::TooLong);
    EXPECT_EQ(got.stopLine, 1);
}

// ----- export ---------------------------------------------------------------------------

class SeriesCopies : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        comics = addCategory("漫畫", 12, 30, 3);
        {
            dbCursor<Category> c(dbCursorForUpdate);
            c.at(comics);
            c->position = 5;
            c->coupon = 1.5f;
            c->punishCoupon = 0.5f;
            c.update();
        }
        novels = addCategory("小說");
    }

    // The picker's own show, scripted before the dialogs it opens: the
    // category entry is chosen and the key pressed.
    static void expectPicker(ModalScript& script, int categoryEntry, int key) {
        script.expectForm<TSearchBookForm>([categoryEntry, key](TSearchBookForm& p) {
            if (categoryEntry >= 0) chooseItem(p.category, categoryEntry);
            pressKey(p.grid, key);
            return p.isShowingModal() ? mrCancel : mrNone;  // mrNone: it closed itself
        });
    }

    // The copies of the series of that name: issue number, copy number, barcode.
    std::vector<std::tuple<int, int, std::string>> copiesOf(const std::string& name) {
        std::vector<std::tuple<int, int, std::string>> out;
        dbCursor<Item> item;
        dbQuery q;
        q = "name=", name;
        if (item.select(q) == 0) return out;
        kavorCursor<SubItem> issue;
        kavorCursor<Book> book;
        for (const auto& s : item->subItems) {
            SubItem* i = issue.at(s);
            for (const auto& b : i->books) {
                Book* copy = book.at(b);
                out.emplace_back(i->no, copy->no, copy->barcode);
            }
        }
        return out;
    }

    dbReference<Category> comics, novels;
};

TEST_F(SeriesCopies, ExportWritesEveryCopyOfEveryListedRowInBigFive) {
    auto naruto = series("火影,忍者", comics, "集英", "岸本,齊", {});
    auto two = addSubItem(naruto, 2);
    addBook(two, "B,1");
    auto removed = addBook(two, "B2");
    {
        dbCursor<Book> b(dbCursorForUpdate);
        b.at(removed);
        b->removed = true;
        b.update();
    }
    addBook(addSubItem(naruto, 1), "A1");
    series("三國", novels, "遠流", "", {3});

    TSearchBookForm f;
    ModalScript script;
    expectPicker(script, -1, Qt::Key_F3);
    script.expectSaveFile(path("copies.csv"));
    script.expectMessage("3資料已成功輸出到" + path("copies.csv"));
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
    std::string expected = "火影忍者,2,B1,集英,岸本齊\r\n"
                           "火影忍者,2,B2,集英,岸本齊\r\n"
                           "火影忍者,1,A1,集英,岸本齊\r\n";
    EXPECT_EQ(readFile("copies.csv"), toCp950(expected));

    // In a list the hidden id finds the series, once per row: three new copies, three rows.
    f.runSearch();
    script.expectTextInput("由幾多日前為新貨:", "0");
    f.newBookAction->execute();
    ASSERT_EQ(f.grid->rowCount(), 4);
    script.expectSaveFile(path("copies.csv"));
    script.expectQuestion("檔案存在, 取代它嗎?", true);
    script.expectMessage("9資料已成功輸出到" + path("copies.csv"));
    f.exportAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(readFile("copies.csv"), toCp950(expected + expected + expected));
}

TEST_F(SeriesCopies, ExcelExportImportsBackIntoTheSameCatalogueAsRefusals) {
    auto s = series("火影", comics, "集英", "岸本", {});
    addBook(addSubItem(s, 7), "A1");
    addBook(addSubItem(s, 8), "A2");
    database.commit();

    TSearchBookForm f;
    ModalScript script;
    expectPicker(script, -1, Qt::Key_F3);
    script.expectSaveFile(path("copies.xls"));
    script.expectMessage("2資料已成功輸出到" + path("copies.xls"));
    f.ShowModal();
    {
        TKavExcel book(path("copies.xls"));
        ASSERT_TRUE(book.opened());
        const XlsSheet& sheet = book.workbook->sheets[0];
        ASSERT_NE(sheet.cell(0, 1), nullptr);
        EXPECT_EQ(sheet.cell(0, 1)->kind, XlsCell::Kind::Number);
        EXPECT_EQ(sheet.cell(0, 1)->number, 7);
        ASSERT_NE(sheet.cell(1, 2), nullptr);
        EXPECT_EQ(sheet.cell(1, 2)->kind, XlsCell::Kind::Text);
        EXPECT_EQ(sheet.cell(1, 2)->text, "A2");
        EXPECT_EQ(book.GetCell(1, 3), "");
    }

    expectPicker(script, 1, Qt::Key_F4);
    script.expectOpenFile(path("copies.xls"), [](const FileDialogRequest& r) {
        EXPECT_FALSE(r.save);
        EXPECT_TRUE(r.mustExist);
        EXPECT_EQ(r.filter, "Excel File|*.xls|Comma 分隔檔案|*.csv");
    });
    script.expectMessage("第 '1' 行條碼 'A1' 已存在.");
    script.expectMessage("第 '2' 行條碼 'A2' 已存在.");
    script.expectMessage("0資料已成功由" + path("copies.xls") + "輸入.");
    script.expectMessage("2資料無法輸入.");
    EXPECT_EQ(f.ShowModal(), mrYes);
    script.verifyAllShown();
    EXPECT_EQ(count<Book>(), 2);
}

// ----- import ---------------------------------------------------------------------------

TEST_F(SeriesCopies, ImportCreatesSeriesIssuesAndCopiesAndCommits) {
    auto sanguo = series("三國", novels, "遠流", "羅", {});
    auto one = addSubItem(sanguo, 1);
    addBook(one, "S1");
    Book third;
    third.subItem = one;
    third.barcode = "S3";
    third.no = 3;
    insert(third);
    {
        dbCursor<Book> b(dbCursorForUpdate);  // the first copy keeps number 1
        b.select("barcode='S1'");
        b->no = 1;
        b.update();
    }
    database.commit();
    setClock(2026, 12, 14, 15, 30, 0);

    writeFile("in.csv", toCp950("火影忍者,5,ab1,集英,岸本\r\n"
                                "火影忍者,5, n2 ,集英,岸本\r\n"
                                "三國,1,S4,其他,其他\r\n"
                                "三國,1,ab1,x,y\r\n"
                                "空條碼,2,,出版,作者\r\n"
                                "空條碼,2,  ,出版,作者\r\n"));
    TSearchBookForm f;
    ModalScript script;
    expectPicker(script, 1, Qt::Key_F4);
    script.expectOpenFile(path("in.csv"));
    script.expectMessage("第 '4' 行條碼 'AB1' 已存在.");
    script.expectMessage("5資料已成功由" + path("in.csv") + "輸入.");
    script.expectMessage("1資料無法輸入.");
    EXPECT_EQ(f.ShowModal(), mrYes);
    script.verifyAllShown();
    // The picker searched again with its category: the series of 漫畫.
    EXPECT_EQ(gridColumn(f.grid, "名稱"), (std::vector<std::string>{"火影忍者", "空條碼"}));

    database.rollback();  // the import committed
    dbCursor<Item> item;
    dbQuery q;
    q = "name='火影忍者'";
    ASSERT_EQ(item.select(q), 1);
    EXPECT_EQ(item->category, comics);
    EXPECT_EQ(item->publisher, "集英");
    EXPECT_EQ(item->author, "岸本");
    EXPECT_EQ(item->price, 12);
    EXPECT_EQ(item->deposit, 30);
    EXPECT_EQ(item->punish, 3);
    EXPECT_EQ(item->coupon, 1.5f);
    EXPECT_EQ(item->punishCoupon, 0.5f);
    using C = std::vector<std::tuple<int, int, std::string>>;
    EXPECT_EQ(copiesOf("火影忍者"), (C{{5, 1, "AB1"}, {5, 2, "N2"}}));
    EXPECT_EQ(copiesOf("三國"), (C{{1, 1, "S1"}, {1, 3, "S3"}, {1, 4, "S4"}}));
    EXPECT_EQ(copiesOf("空條碼"), (C{{2, 1, ""}, {2, 2, ""}}));

    dbCursor<Book> b;
    b.select("barcode='AB1'");
    EXPECT_EQ(b->enterDate.stamp, kavorTDateTime::today().stamp);  // a new issue's first copy
    EXPECT_EQ(b->position, 5);
    EXPECT_FALSE(b->removed);
    b.select("barcode='N2'");
    EXPECT_NEAR(b->enterDate.stamp, makeDateTime(2026, 12, 14, 15, 30, 0).stamp, 1e-6);
    b.select("barcode='S4'");
    EXPECT_EQ(b->position, 5);  // from the chosen category, the series keeps its own
    item.select("name='三國'");
    EXPECT_EQ(item->category, novels);
    EXPECT_EQ(item->publisher, "遠流");

}

TEST_F(SeriesCopies, ImportFromExcelReadsRowsUpToTheFirstBlankName) {
    {
        TKavExcel book(path("in.xls"));
        book.SetCell(1, 1, "  火影  ");
        book.SetCell(2, 1, 5);
        book.SetCell(3, 1, "'b7");
        book.SetCell(4, 1, "集英");
        book.SetCell(5, 1, "岸本");
        book.SetCell(2, 2, 6);
        book.SetCell(1, 3, "三國");
        book.SetCell(2, 3, 1);
        ASSERT_TRUE(book.Save(path("in.xls")));
    }
    TSearchBookForm f;
    ModalScript script;
    expectPicker(script, 1, Qt::Key_F4);
    script.expectOpenFile(path("in.xls"));
    script.expectMessage("1資料已成功由" + path("in.xls") + "輸入.");
    EXPECT_EQ(f.ShowModal(), mrYes);
    script.verifyAllShown();
    EXPECT_EQ(copiesOf("火影"), (std::vector<std::tuple<int, int, std::string>>{{5, 1, "B7"}}));
    EXPECT_EQ(count<Item>(), 1);
}

TEST_F(SeriesCopies, AnUnreadableLineEndsTheImportNamedAndCounted) {
    struct Case {
        std::string text;
        std::vector<std::string> messages;
        std::vector<std::string> imported;
    } cases[] = {
        {"A,1,X1,p,a\r\nB,x,X2,p,a\r\nC,1,X3,p,a\r\n",
         {"第 '2' 行期數 'x' 錯誤, 輸入停止.", "1資料已成功由@輸入.", "1資料無法輸入."},
         {"A"}},
        {"A,32767,X1,p,a\r\nB,32768,X2,p,a\r\n",
         {"第 '2' 行期數 '32768' 錯誤, 輸入停止.", "1資料已成功由@輸入.", "1資料無法輸入."},
         {"A"}},
        {"A,-1,X1,p,a\r\n", {"第 '1' 行期數 '-1' 錯誤, 輸入停止.", "0資料已成功由@輸入.", "1資料無法輸入."}, {}},
        {"A,0,X1,p,a\r\nB,5\r\nC,1,X3,p,a\r\n",
         {"第 '2' 行無法讀取, 輸入停止.", "1資料已成功由@輸入.", "1資料無法輸入."},
         {"A"}},
        {"A,1,X1,p," + std::string(300, 'a') + "\r\nB,1,X2,p,a\r\n",
         {"第 '1' 行超過 255 字元, 輸入停止.", "1資料已成功由@輸入."},
         {"A"}},
        {"", {"0資料已成功由@輸入."}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "in" + std::to_string(++n) + ".csv";
        writeFile(name, c.text);
        TSearchBookForm f;
        ModalScript script;
        expectPicker(script, 1, Qt::Key_F4);
        script.expectOpenFile(path(name));
        for (std::string m : c.messages) {
            if (auto at = m.find('@'); at != std::string::npos) m.replace(at, 1, path(name));
            script.expectMessage(m);
        }
        EXPECT_EQ(f.ShowModal(), mrYes) << c.text;
        script.verifyAllShown();
        database.rollback();
        std::vector<std::string> names;
        dbCursor<Item> items;
        if (items.select() > 0) do
                names.push_back(items->name);
            while (items.next());
        EXPECT_EQ(names, c.imported) << c.text;
        dbCursor<Item> all(dbCursorForUpdate);
        if (all.select() > 0) all.removeAllSelected();
        database.commit();
    }
}

TEST_F(SeriesCopies, OfTwoIssuesOfOneNumberOnlyTheFirstGetsTheCopy) {
    auto s = series("火影", comics, "", "", {});
    auto first = addSubItem(s, 3);
    auto second = addSubItem(s, 3);
    writeFile("in.csv", toCp950("火影,3,Z1,p,a\r\n"));
    TSearchBookForm f;
    ModalScript script;
    expectPicker(script, 1, Qt::Key_F4);
    script.expectOpenFile(path("in.csv"));
    script.expectMessage("1資料已成功由" + path("in.csv") + "輸入.");
    f.ShowModal();
    script.verifyAllShown();
    dbCursor<SubItem> issue;
    EXPECT_EQ(issue.at(first)->books.length(), 1);
    EXPECT_EQ(issue.at(second)->books.length(), 0);
    EXPECT_EQ(count<Item>(), 1);
}

TEST_F(SeriesCopies, AFileThatCannotBeReadChangesNothingAndKeepsThePickerOpen) {
    series("火影", comics, "", "", {1});
    database.commit();
    writeFile("bad.xls", "not a workbook");
    writeFile("in.txt", "A,1,X,p,a\r\n");
    TSearchBookForm f;
    f.runSearch();
    f.category->setItemIndex(1);
    ModalScript script;
    script.expectOpenFile(path("in.txt"));
    script.expectMessage("檔案名稱必須以 .xls 或 .csv 結尾.");
    script.expectOpenFile(path("bad.xls"));
    script.expectMessage(TKavExcel(path("bad.xls")).errorText());
    script.expectOpenFile(path("gone.csv"));
    script.expectMessage("無法開啟檔案 " + path("gone.csv") + ".");
    for (int i = 0; i < 3; ++i) f.importAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(f.modalResult(), mrNone);
    EXPECT_EQ(f.grid->rowCount(), 2);  // the grid was left as it was
    EXPECT_EQ(count<Item>(), 1);
    EXPECT_EQ(count<Book>(), 0);
}

TEST_F(SeriesCopies, ImportNeedsACategory) {
    TSearchBookForm f;
    f.show();
    ModalScript script;
    script.expectMessage("先選擇類別.");
    pressKey(f.name, Qt::Key_F4);
    script.verifyAllShown();
    EXPECT_EQ(f.focusWidget(), f.category);
}
