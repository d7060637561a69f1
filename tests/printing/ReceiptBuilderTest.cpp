#include "platform/forms/StringGrid.h"
#include "platform/os/CupsSandbox.h"
#include "platform/print/PrintPrinters.h"
#include "platform/print/PrintRender.h"
#include "printing/CounterReceipt.h"
#include "printing/Jpeg.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include "Run.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using Rows = std::vector<std::vector<std::string>>;

double mm(double units) { return units / 100.0; }
double pxToMm(double px) { return px * 25.4 / 96.0; }

// A counter grid: row 0 its heading row, then the given rows from column 0.
std::unique_ptr<StringGrid> counterGrid(const Rows& items, int columns = 9) {
    auto g = std::make_unique<StringGrid>();
    g->setColCount(columns);
    g->setRowCount(static_cast<int>(items.size()) + 1);
    for (int r = 0; r < static_cast<int>(items.size()); ++r)
        for (int c = 0; c < static_cast<int>(items[r].size()); ++c) g->setCell(c, r + 1, items[r][c]);
    return g;
}

const PrintItem* findText(const PrintDocument& doc, const std::string& text, int page = 1) {
    for (const auto& it : doc.items(page))
        if ((it.kind == PrintItemKind::Text || it.kind == PrintItemKind::TextBox) && it.text == text) return &it;
    return nullptr;
}

std::vector<const PrintItem*> ofKind(const PrintDocument& doc, PrintItemKind kind, int page = 1) {
    std::vector<const PrintItem*> out;
    for (const auto& it : doc.items(page))
        if (it.kind == kind) out.push_back(&it);
    return out;
}

std::string pdfText(const std::string& pdf) { return runTool("pdftotext -layout '" + pdf + "' -"); }

#define EXPECT_AT(doc, text, xMm, yMm)                       \
    do {                                                     \
        const PrintItem* it_ = findText(doc, text);          \
        ASSERT_NE(it_, nullptr) << (text);                   \
        EXPECT_NEAR(mm(it_->x1), (xMm), 1e-6) << (text);     \
        EXPECT_NEAR(mm(it_->y1), (yMm), 1e-6) << (text);     \
    } while (0)

class Receipts : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        setTestPrinters(TestPrinters{{"Office", "Roll"}, 0});
        setPrintSpooler([this](const PrintDocument& doc, const std::string& printer, const std::vector<int>& pages) {
            jobs.push_back({printer, pages, doc.paperSize(), doc.paperWidthMm(), doc.paperHeightMm()});
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        ShopDatabaseTest::TearDown();
    }
    struct Job {
        std::string printer;
        std::vector<int> pages;
        PaperSize paper;
        double widthMm, heightMm;
    };
    std::vector<Job> jobs;
    PrintDocument doc;
};

}  // namespace

TEST(ReceiptName, WrapsAtBlanksAndNeverSplitsACharacter) {
    struct Case {
        const char* name;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"ABCDEFGHIJ KLMN", 10, {"ABCDEFGHIJ", "KLMN"}},
        {"ABC DEFGHIJKLMN", 10, {"ABC", "DEFGHIJKLM", "N"}},
        {"ABCDEFGHIJKLMNOPQRSTU", 10, {"ABCDEFGHIJ", "KLMNOPQRST", "U"}},
        {"ABCDEFGHIJ", 10, {"ABCDEFGHIJ"}},
        {"魔法少年之旅程", 10, {"魔法少年之", "旅程"}},
        {" ABCDEFGHIJK", 10, {"", "ABCDEFGHIJ", "K"}},
        {"", 10, {""}},
        // A cut at nine bytes would split the fifth character.
        {"魔法少年之旅", 9, {"魔法少年", "之旅"}},
        {"AB魔法少年之", 9, {"AB魔法少", "年之"}},
        {"魔法少年 之旅程", 9, {"魔法少年", "之旅程"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapReceiptName(c.name, c.width), c.lines) << c.name << " / " << c.width;
}

TEST(ReceiptName, MemoLinesSplitAtEveryKindOfBreak) {
    EXPECT_EQ(memoLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(memoLines("a\r\n"), std::vector<std::string>{"a"});
    EXPECT_EQ(memoLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(memoLines("").empty());
}

TEST_F(Receipts, RollHeadingTableAndDateLineStandWhereTheLayoutSays) {
    RollLayout layout = rollLayoutDesign();
    layout.charCount = 10;
    RollReceipt roll(doc, layout);
    auto grid = counterGrid({{"", "", "ABCDEFGHIJ KLMN", "5", "23/12", "", "15", "2"},
                             {"", "", "魔法", "7", "24/12", "", "0", "2"}});
    roll.prepareReceipt(*grid, "2024/03/07 14:05:09", ReceiptKind::Lend);

    EXPECT_NEAR(doc.paperWidthMm(), 80, 1e-9);
    EXPECT_AT(doc, "卡沃科技公司", 17, 1);
    EXPECT_AT(doc, "Kavor Technology Company", 7, 7);
    EXPECT_AT(doc, "收據", 27, 13);
    EXPECT_EQ(findText(doc, "收據")->font.size, 18);  // 24 pixels
    EXPECT_TRUE(findText(doc, "收據")->font.bold);
    EXPECT_AT(doc, "日期: 2024/03/07 14:05:09", 2, 22);
    EXPECT_EQ(findText(doc, "日期: 2024/03/07 14:05:09")->font.size, 10);

    EXPECT_EQ(roll.table.cells, (Rows{{"名稱", "期", "交還", "款項"},
                                      {"ABCDEFGHIJ", "5", "23/12", "15/2"},
                                      {"KLMN", "", "", ""},
                                      {"魔法", "7", "24/12", "2"}}));
    // Row 3, the issue column: 2 mm + 160 px across, 28 mm + 3 rows of 15 px down.
    const PrintItem* issue = findText(doc, "7");
    ASSERT_NE(issue, nullptr);
    EXPECT_NEAR(mm(issue->x1), 2 + pxToMm(160), 1e-6);
    EXPECT_NEAR(mm(issue->y1), 28 + pxToMm(45), 1e-6);
    EXPECT_EQ(issue->hAlign, HAlign::Left);
    const PrintItem* amount = findText(doc, "15/2");
    EXPECT_EQ(amount->hAlign, HAlign::Right);
    EXPECT_EQ(amount->vAlign, VAlign::Center);
    EXPECT_NEAR(mm(amount->x2), 2 + pxToMm(265), 1e-6);

    // One rule above the heading row and one below the last row, cell by cell.
    auto rules = ofKind(doc, PrintItemKind::Line);
    ASSERT_EQ(rules.size(), 8u);
    const double bottom = 28 + pxToMm(60);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mm(rules[i]->y1), 28, 1e-6);
        EXPECT_NEAR(mm(rules[4 + i]->y1), bottom, 1e-6);
    }
    EXPECT_EQ(roll.tableBottom, static_cast<int>(bottom * 100));
    EXPECT_EQ(roll.tableLeftMm, 2);
    EXPECT_EQ(roll.tableTopMm, 28);
    EXPECT_TRUE(jobs.empty());
}

TEST_F(Receipts, RollAmountColumnOfEachKind) {
    struct Case {
        ReceiptKind kind;
        std::vector<std::string> row;
        std::vector<std::string> expected;
    } cases[] = {
        {ReceiptKind::Lend, {"", "", "A", "1", "05/01", "", "0", "2"}, {"名稱", "期", "交還", "款項", "A", "1", "05/01", "2"}},
        {ReceiptKind::Lend, {"", "", "A", "1", "05/01", "", "15", "0"}, {"名稱", "期", "交還", "款項", "A", "1", "05/01", "15"}},
        {ReceiptKind::Lend, {"", "", "A", "1", "05/01", "", "15", "2"}, {"名稱", "期", "交還", "款項", "A", "1", "05/01", "15/2"}},
        {ReceiptKind::Sale, {"", "", "A", "1", "", "3", "45"}, {"名稱", "期", "數量", "金額", "A", "1", "3", "45"}},
        {ReceiptKind::Return, {"", "", "A", "1", "", "07/01", "", "", "1"}, {"名稱", "期", "過期", "罰款", "A", "1", "07/01", "1"}},
        {ReceiptKind::Return, {"", "", "A", "1", "", "07/01", "", "10", ""}, {"名稱", "期", "過期", "罰款", "A", "1", "07/01", "10"}},
        {ReceiptKind::Return, {"", "", "A", "1", "", "07/01", "", "10", "1"}, {"名稱", "期", "過期", "罰款", "A", "1", "07/01", "10/1"}},
    };
    for (const auto& c : cases) {
        RollReceipt roll(doc, rollLayoutDesign());
        auto grid = counterGrid({c.row});
        roll.prepareReceipt(*grid, "", c.kind);
        ASSERT_EQ(roll.table.rowCount(), 2);
        std::vector<std::string> got = roll.table.cells[0];
        got.insert(got.end(), roll.table.cells[1].begin(), roll.table.cells[1].end());
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(receiptKind(7), ReceiptKind::Return);
}

TEST_F(Receipts, RollColumnNarrowerThanSixMillimetresPrintsNothing) {
    RollLayout layout = rollLayoutDesign();
    layout.productWidth = 20;  // 5.3 mm
    RollReceipt roll(doc, layout);
    auto grid = counterGrid({{"", "", "A", "12", "05/01", "", "5", "0"}});
    roll.prepareReceipt(*grid, "", ReceiptKind::Lend);
    EXPECT_EQ(findText(doc, "12"), nullptr);
    EXPECT_EQ(findText(doc, "期"), nullptr);
    EXPECT_EQ(ofKind(doc, PrintItemKind::Line).size(), 6u);  // three columns, two rules each
    // The columns after it keep their places.
    EXPECT_NEAR(mm(findText(doc, "05/01")->x1), 2 + pxToMm(180), 1e-6);
}

TEST_F(Receipts, RollCounterLinesFooterAndPageLength) {
    struct Case {
        double pageWidth;
        double size;
        double labelOffset;
    } cases[] = {{80, 10, 22}, {60, 10, 22}, {59.5, 8, 15}};
    for (const auto& c : cases) {
        RollLayout layout = rollLayoutDesign();
        layout.pageWidth = c.pageWidth;
        PrintDocument d;
        RollReceipt roll(d, layout);
        auto grid = counterGrid({{"", "", "A", "1", "05/01", "", "5", "0"}});
        roll.prepareReceipt(*grid, "", ReceiptKind::Lend);
        roll.addCounterLines({"15", "20", "5", {"會員: 12", "總套票: 0", "套票餘額: 3"}});

        // The table ends at 28 mm + 2 rows of 15 px = 35.9 mm: lines from 40 mm.
        const double right = 2 + pxToMm(265);
        const PrintItem* label = findText(d, "應收:");
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(mm(label->x1), right - c.labelOffset, 1e-6);
        EXPECT_NEAR(mm(label->y1), 40, 1e-6);
        EXPECT_TRUE(label->font.bold);
        EXPECT_EQ(label->font.size, c.size);
        const PrintItem* amount = findText(d, "20");
        EXPECT_NEAR(mm(amount->x2), right, 1e-6);
        EXPECT_NEAR(mm(amount->y1), 45, 1e-6);
        EXPECT_AT(d, "找贖:", right - c.labelOffset, 50);
        EXPECT_AT(d, "會員: 12", 2, 40);
        EXPECT_FALSE(findText(d, "會員: 12")->font.bold);
        EXPECT_EQ(findText(d, "會員: 12")->font.size, c.size);
        EXPECT_AT(d, "套票餘額: 3", 2, 50);
        // The footer 10 mm below the last line, 4 mm apart; the page ends 5 mm below.
        EXPECT_AT(d, "       歡迎再次光臨", 13, 60);
        EXPECT_AT(d, "** THANK YOU - COME AGAIN **", 13, 64);
        EXPECT_EQ(findText(d, "** THANK YOU - COME AGAIN **")->font.size, 8.25);  // 11 pixels
        EXPECT_NEAR(d.paperHeightMm(), 73, 1e-9);
        EXPECT_NEAR(d.paperWidthMm(), c.pageWidth, 1e-6);
    }
}

TEST_F(Receipts, RollFooterPlacesAndAnEmptyGrid) {
    RollLayout layout = rollLayoutDesign();
    layout.footLeft = 0;
    RollReceipt roll(doc, layout);
    auto empty = counterGrid({});
    roll.prepareReceipt(*empty, "d", ReceiptKind::Sale);
    EXPECT_EQ(roll.tableBottom, 2800);
    EXPECT_TRUE(ofKind(doc, PrintItemKind::TextBox).empty());
    EXPECT_TRUE(ofKind(doc, PrintItemKind::Line).empty());
    CounterLines lines{"0", "0", "0", {"會員: ", "總數量: 0"}};
    lines.footFrom = 20;
    roll.addCounterLines(lines);
    EXPECT_AT(doc, "應收:", 2 + pxToMm(265) - 22, 33);
    EXPECT_EQ(findText(doc, "       歡迎再次光臨"), nullptr);
    EXPECT_NEAR(doc.paperHeightMm(), 33 + 20 + 5, 1e-9);

    // Lines without a table start at the layout's table edge.
    PrintDocument d;
    RollReceipt bare(d, rollLayoutDesign());
    bare.addCounterLines({"1", "1", "0", {"會員: 3"}});
    EXPECT_AT(d, "會員: 3", 2, 5);
    EXPECT_NEAR(d.paperWidthMm(), 80, 1e-9);
}

TEST_F(Receipts, RollHeadingLinesWithTopZeroAreLeftOut) {
    RollLayout layout = rollLayoutDesign();
    layout.english.top = 0;
    layout.title.top = -3;
    RollReceipt roll(doc, layout);
    auto grid = counterGrid({});
    roll.prepareReceipt(*grid, "", ReceiptKind::Lend);
    EXPECT_NE(findText(doc, "卡沃科技公司"), nullptr);
    EXPECT_EQ(findText(doc, "Kavor Technology Company"), nullptr);
    EXPECT_EQ(findText(doc, "收據"), nullptr);
}

TEST_F(Receipts, PageTableHasTheLayoutsRowCount) {
    struct Case {
        int row;
        int items;
        int tableRows;
        int fixedRows;
    } cases[] = {{10, 12, 11, 1}, {10, 3, 11, 1}, {0, 2, 1, 0}, {-3, 2, 1, 0}};
    for (const auto& c : cases) {
        PageLayout layout = pageLayoutDesign();
        layout.row = c.row;
        PrintDocument d;
        PageReceipt page(d, layout);
        Rows items;
        for (int i = 1; i <= c.items; ++i)
            items.push_back({"", "漫畫", "書" + std::to_string(i), std::to_string(i), "10", "1", "10"});
        auto grid = counterGrid(items);
        page.prepareReceipt(*grid, "x", ReceiptKind::Sale);
        ASSERT_EQ(page.table.rowCount(), c.tableRows) << c.row;
        EXPECT_EQ(page.table.fixedRows, c.fixedRows);
        EXPECT_EQ(page.table.cells[0],
                  (std::vector<std::string>{"類別", "名稱", "期", "金額", "數量", "總金額"}));
        for (int r = 1; r < c.tableRows; ++r) {
            const auto& cells = page.table.cells[static_cast<std::size_t>(r)];
            if (r <= c.items)
                EXPECT_EQ(cells, (std::vector<std::string>{"漫畫", "書" + std::to_string(r), std::to_string(r), "10",
                                                            "1", "10"}));
            else
                EXPECT_EQ(cells, std::vector<std::string>(6));
        }
        // Every cell has its vertical rules; the heading row is boxed; the
        // last row is closed below.
        const double top = 50, rowMm = pxToMm(20);
        const double bottom = top + rowMm * c.tableRows;
        int verticals = 0, atTop = 0, atHeadBottom = 0, atBottom = 0;
        for (const PrintItem* l : ofKind(d, PrintItemKind::Line)) {
            if (l->x1 == l->x2) ++verticals;
            else if (std::abs(mm(l->y1) - top) < 1e-6) ++atTop;
            else if (std::abs(mm(l->y1) - (top + rowMm)) < 1e-6) ++atHeadBottom;
            if (l->x1 != l->x2 && std::abs(mm(l->y1) - bottom) < 1e-6) ++atBottom;
        }
        EXPECT_EQ(verticals, 2 * 6 * c.tableRows);
        EXPECT_EQ(atTop, 6);
        EXPECT_EQ(atBottom, c.tableRows == 1 ? 12 : 6);
        if (c.tableRows > 1) {
            EXPECT_EQ(atHeadBottom, 6);
        }
        EXPECT_EQ(page.tableBottom, static_cast<int>(bottom * 100 + 1e-6));
    }
}

TEST_F(Receipts, PageColumnsOfEachKindAreLeftThenRightAligned) {
    struct Case {
        ReceiptKind kind;
        std::vector<std::string> headings;
        std::vector<int> widths;
    } cases[] = {
        {ReceiptKind::Lend, {"類別", "名稱", "期", "交還", "按金", "租金", "套票"}, {50, 250, 50, 90, 90, 90, 90}},
        {ReceiptKind::Sale, {"類別", "名稱", "期", "金額", "數量", "總金額"}, {50, 340, 50, 90, 90, 90}},
        {ReceiptKind::Return, {"類別", "名稱", "期", "租借", "交還", "過期", "罰款", "罰票"},
         {50, 210, 50, 80, 80, 80, 80, 80}},
    };
    for (const auto& c : cases) {
        PrintDocument d;
        PageReceipt page(d, pageLayoutDesign());
        auto grid = counterGrid({{"", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"}});
        page.prepareReceipt(*grid, "", c.kind);
        EXPECT_EQ(page.table.cells[0], c.headings);
        EXPECT_EQ(page.table.widths, c.widths);
        double x = 10;
        for (std::size_t col = 0; col < c.headings.size(); ++col) {
            const PrintItem* h = findText(d, c.headings[col]);
            const PrintItem* cell = findText(d, "c" + std::to_string(col + 1));
            ASSERT_NE(cell, nullptr);
            const HAlign align = col < 3 ? HAlign::Left : HAlign::Right;
            EXPECT_EQ(h->hAlign, align) << c.headings[col];
            EXPECT_EQ(cell->hAlign, align);
            EXPECT_NEAR(mm(cell->x1), x, 1e-6);
            x += pxToMm(c.widths[col]);
        }
    }
}

TEST_F(Receipts, PageHeadingBlocksLogoAndCounterLines) {
    PageLayout layout = pageLayoutDesign();
    layout.image = QImage(40, 20, QImage::Format_RGB32);
    layout.image.fill(Qt::red);
    PageReceipt page(doc, layout);
    auto grid = counterGrid({{"", "漫畫", "魔法少年", "3", "06/01", "20", "5", "0"}});
    page.prepareReceipt(*grid, "2024/03/07 14:05:09", ReceiptKind::Lend);

    EXPECT_NEAR(doc.paperWidthMm(), 210, 1e-9);
    EXPECT_NEAR(doc.paperHeightMm(), 145, 1e-9);
    auto pictures = ofKind(doc, PrintItemKind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(mm(pictures[0]->x1), 10, 1e-6);
    EXPECT_NEAR(mm(pictures[0]->y1), 5, 1e-6);
    EXPECT_NEAR(mm(pictures[0]->x2), 10 + pxToMm(40), 1e-6);  // one picture pixel, one print pixel
    EXPECT_AT(doc, "卡沃科技公司", 85, 10);
    EXPECT_AT(doc, "台北市中正區重慶南路一段 122 號 3 樓", 60, 25);
    EXPECT_AT(doc, "電話: (02) 2311-5678  電郵: service@kavor.com.tw  網址: www.kavor.com.tw", 60, 29);
    EXPECT_AT(doc, "會員注意事項:", 10, 120);
    EXPECT_AT(doc, "(3) 本公司保留拒絕退換個別貨品之權利", 10, 132);
    EXPECT_AT(doc, "收據", 100, 35);
    EXPECT_AT(doc, "日期: 2024/03/07 14:05:09", 10, 45);
    EXPECT_EQ(findText(doc, "日期: 2024/03/07 14:05:09")->font.size, 12);

    page.addCounterLines({"1,234.5", "2000", "765.5", {"會員: 12", "套票餘額: 3"}});
    // The table ends at 50 mm + 11 rows of 20 px = 108.2 mm.
    EXPECT_AT(doc, "應收:", 160, 113);
    EXPECT_AT(doc, "找贖:", 160, 123);
    const PrintItem* total = findText(doc, "1,234.5");
    EXPECT_TRUE(total->font.bold);
    EXPECT_NEAR(mm(total->x1), 190 - static_cast<int>(mm(total->x2 - total->x1)), 1e-6);
    EXPECT_AT(doc, "會員: 12", 110, 113);
    EXPECT_AT(doc, "套票餘額: 3", 110, 118);
    EXPECT_FALSE(findText(doc, "會員: 12")->font.bold);

    PageLayout none = pageLayoutDesign();
    none.address.top = 0;
    none.footTop = 0;
    PrintDocument d;
    PageReceipt bare(d, none);
    bare.prepareReceipt(*grid, "", ReceiptKind::Lend);
    EXPECT_EQ(findText(d, "會員注意事項:"), nullptr);
    EXPECT_EQ(findText(d, "台北市中正區重慶南路一段 122 號 3 樓"), nullptr);
    EXPECT_TRUE(ofKind(d, PrintItemKind::Picture).empty());
}

TEST_F(Receipts, EachLayoutPrintsOnItsPrinterAndTheRollSetsTheApplicationsPrinter) {
    CounterReceipt roll(0);
    ASSERT_TRUE(roll.isRoll());
    roll.addCounterLines({"1", "1", "0", {}});
    EXPECT_TRUE(roll.print());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office");  // the current printer when the layout was made
    EXPECT_EQ(jobs[0].paper, PaperSize::Custom);
    EXPECT_NEAR(jobs[0].widthMm, 80, 1e-9);

    dbCursor<ReceiptSetup> setup(dbCursorForUpdate);
    CounterReceipt page(1);
    ASSERT_EQ(setup.select(), 1);
    setup->printer = 1;
    setup.update();
    CounterReceipt chosen(2);
    EXPECT_FALSE(chosen.isRoll());
    setCurrentPrinterIndex(0);
    EXPECT_TRUE(chosen.print());
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].printer, "Roll");
    EXPECT_EQ(jobs[1].paper, PaperSize::A4);
    EXPECT_EQ(currentPrinterIndex(), 0);
    EXPECT_NEAR(chosen.document().paperHeightMm(), 145, 1e-9);  // back to the layout's page

    // A printer that takes no job is told.
    setPrintSpooler([](const PrintDocument&, const std::string&, const std::vector<int>&) { return false; });
    ModalScript script;
    script.expectPlainMessage("列印失敗.");
    EXPECT_FALSE(chosen.print());
    script.verifyAllShown();
}

TEST_F(Receipts, FirstUseInsertsTheDesignLayoutIntoTheOpenTransaction) {
    setTestPrinters(TestPrinters{{"Office", "Roll"}, 1});
    {
        CounterReceipt roll(0);
        CounterReceipt page(1);
    }
    dbCursor<POSReceiptSetup> pos;
    ASSERT_EQ(pos.select(), 1);
    EXPECT_EQ(pos->chinese, "卡沃科技公司");
    EXPECT_EQ(pos->foot, "       歡迎再次光臨\r\n** THANK YOU - COME AGAIN **");
    EXPECT_EQ(pos->pageWidth, 80.0f);
    EXPECT_EQ(pos->tableLeft, 2);
    EXPECT_EQ(pos->charCount, 25);
    EXPECT_EQ(pos->printer, 1);
    EXPECT_EQ(pos->chineseFont.length(), 60);
    const LogFont title = LogFont::fromBytes(std::string(reinterpret_cast<const char*>(pos->titleFont.data()), 60));
    EXPECT_EQ(title.faceName, "細明體");
    EXPECT_EQ(title.height, -24);
    EXPECT_EQ(title.weight, 700);
    EXPECT_EQ(title.charSet, 136);
    EXPECT_EQ(static_cast<TColor>(pos->titleColor), clWindowText);
    dbCursor<ReceiptSetup> page;
    ASSERT_EQ(page.select(), 1);
    EXPECT_EQ(page->row, 10);
    EXPECT_EQ(page->pageHeight, 145.0f);
    EXPECT_TRUE(page->image.empty());
    EXPECT_EQ(page->printer, 1);

    // A second builder reads the record; nothing was committed.
    CounterReceipt again(0);
    EXPECT_EQ(count<POSReceiptSetup>(), 1);
    database.rollback();
    EXPECT_EQ(count<POSReceiptSetup>(), 0);
    EXPECT_EQ(count<ReceiptSetup>(), 0);
}

TEST_F(Receipts, StoredLayoutsComeBackAsStored) {
    RollLayout roll = rollLayoutDesign();
    roll.pageWidth = 57.5;
    roll.chinese.font = layoutFont(22, false, true);
    roll.chinese.font.color = clRed;
    roll.charCount = 5;
    saveRollLayout(roll);
    RollLayout back = loadRollLayout();
    EXPECT_EQ(back.charCount, 10);  // a width below 10 is stored as 10
    back.charCount = 5;
    EXPECT_EQ(back, roll);

    dbCursor<POSReceiptSetup> pos(dbCursorForUpdate);
    ASSERT_EQ(pos.select(), 1);
    for (auto [stored, loaded] : {std::pair{9, 9}, {8, 10}, {-5, 10}, {40, 40}}) {
        pos->charCount = static_cast<int1>(stored);
        pos.update();
        EXPECT_EQ(loadRollLayout().charCount, loaded) << stored;
    }

    PageLayout page = pageLayoutDesign();
    page.image = QImage(24, 16, QImage::Format_RGB32);
    page.image.fill(qRgb(0, 0, 255));
    page.row = -4;
    savePageLayout(page);
    PageLayout pageBack = loadPageLayout();
    EXPECT_EQ(pageBack.row, -4);  // shown as stored, built as 0
    ASSERT_EQ(pageBack.image.size(), QSize(24, 16));
    EXPECT_NEAR(qBlue(pageBack.image.pixel(12, 8)), 255, 8);
    dbCursor<ReceiptSetup> setup(dbCursorForUpdate);
    ASSERT_EQ(setup.select(), 1);
    ASSERT_GT(setup->image.length(), 2);
    EXPECT_EQ(static_cast<unsigned char>(setup->image[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(setup->image[1]), 0xD8);

    page.image = QImage();
    savePageLayout(page);
    ASSERT_EQ(setup.select(), 1);
    EXPECT_TRUE(setup->image.empty());

    setup->image = dbArray<int1>({1, 2, 3});
    setup.update();
    EXPECT_THROW(loadPageLayout(), JpegError);
}

TEST_F(Receipts, ARollReceiptPdfGivesItsChineseTextBack) {
    CounterReceipt receipt(0);
    auto grid = counterGrid({{"", "", "魔法少年之旅程第二部", "12", "23/12", "", "15", "0"}});
    receipt.prepare(*grid, "2024/03/07 14:05:09", ReceiptKind::Lend);
    receipt.addCounterLines({"15", "20", "5", {"會員: 12", "總套票: 0"}});
    const std::string pdf = path("receipt.pdf");
    ASSERT_TRUE(writePdf(receipt.document(), pdf));
    const std::string text = pdfText(pdf);
    for (const char* expected : {"卡沃科技公司", "收據", "日期: 2024/03/07 14:05:09", "魔法少年之旅程第二部", "交還", "款項",
                                 "應收:", "找贖:", "會員: 12", "歡迎再次光臨"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(Receipts, AReceiptSentToAPrintQueueArrives) {
    setPrintSpooler(nullptr);
    setTestPrinters(std::nullopt);
    CupsSandbox cups;
    ASSERT_TRUE(cups.start({{"Office"}, {"Roll"}}));
    ASSERT_EQ(systemPrinters(), (std::vector<std::string>{"Office", "Roll"}));
    RollLayout layout = rollLayoutDesign();
    layout.printer = 1;
    saveRollLayout(layout);
    CounterReceipt receipt(0);
    auto grid = counterGrid({{"", "", "魔法少年", "12", "23/12", "", "15", "0"}});
    receipt.prepare(*grid, "2024/03/07 14:05:09", ReceiptKind::Lend);
    receipt.addCounterLines({"15", "20", "5", {"會員: 12"}});
    ASSERT_TRUE(receipt.print());
    EXPECT_EQ(cups.completedJobs("Roll", 1).size(), 1u);
    EXPECT_TRUE(cups.allJobs("Office").empty());
    const std::string text = pdfText(cups.output("Roll"));
    for (const char* expected : {"卡沃科技公司", "魔法少年", "會員: 12"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The roll's own page: 80 mm by 73 mm, in whole points.
    EXPECT_NE(runTool("pdfinfo '" + cups.output("Roll") + "'").find("Page size:       227 x 207 pts"), std::string::npos);
}
