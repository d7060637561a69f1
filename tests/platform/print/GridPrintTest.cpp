#include "platform/print/GridPrint.h"
#include "platform/print/PrintRender.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A plain grid of texts, one fixed heading row.
struct TableGrid : PrintGridModel {
    std::vector<std::vector<std::string>> rows;  // rows[r][c]
    std::vector<int> widths;
    int height = 96;  // one inch, 2540 units
    int fixed = 1;

    int rowCount() const override { return static_cast<int>(rows.size()); }
    int columnCount() const override { return static_cast<int>(widths.size()); }
    int fixedRowCount() const override { return fixed; }
    std::string cellText(int c, int r) const override { return rows[r][c]; }
    int columnWidth(int c) const override { return widths[c]; }
    int rowHeight(int) const override { return height; }

    static TableGrid numbered(int dataRows) {
        TableGrid g;
        g.widths = {96, 48};
        g.rows.push_back({"名稱", "數量"});
        for (int i = 1; i <= dataRows; ++i) g.rows.push_back({"項目" + std::to_string(i), std::to_string(i)});
        return g;
    }
};

// The texts of the boxes on a page, by row top.
std::vector<std::string> columnTexts(const PrintDocument& doc, int page, double x) {
    std::vector<std::string> out;
    for (const auto& it : doc.items(page))
        if (it.kind == PrintItemKind::TextBox && std::abs(it.x1 - x) < 1e-6) out.push_back(it.text);
    return out;
}

// A page of 100 mm by 100 mm without margins or captions, so that the body
// ends at 10000 units.
void smallPage(PrintDocument& doc) { doc.setCustomPageSize(100, 100); }

}  // namespace

TEST(GridPrint, CellsAreBoxesAtTheirColumnsAndRows) {
    PrintDocument doc;
    GridPrinter gp(doc);
    TableGrid g = TableGrid::numbered(2);
    g.widths = {96, 0, 48, -1, 24};
    for (auto& r : g.rows) r = {r[0], "hidden", r[1], "hidden", "x"};
    gp.grid = &g;
    gp.cellFont.size = 9;
    gp.fixedFont.size = 11;
    double bottom = gp.gridToPage(60, 130, PrintUnit::Pixels);

    const auto& items = doc.items(1);
    ASSERT_EQ(items.size(), 9u);  // three columns shown, hidden ones take no room
    const double left = 60 * 2540.0 / 96, top = 130 * 2540.0 / 96;
    EXPECT_NEAR(items[0].x1, left, 1e-6);
    EXPECT_NEAR(items[0].y1, top, 1e-6);
    EXPECT_NEAR(items[0].x2, left + 2540, 1e-6);
    EXPECT_EQ(items[0].text, "名稱");
    EXPECT_DOUBLE_EQ(items[0].font.size, 11);  // fixed-cell font
    EXPECT_NEAR(items[1].x1, left + 2540, 1e-6);  // the zero-width column is skipped
    EXPECT_EQ(items[1].text, "數量");
    EXPECT_NEAR(items[2].x1, left + 2540 + 1270, 1e-6);
    EXPECT_EQ(items[3].text, "項目1");
    EXPECT_DOUBLE_EQ(items[3].font.size, 9);
    EXPECT_NEAR(items[3].y1, top + 2540, 1e-6);
    for (const auto& it : items) {
        EXPECT_EQ(it.hAlign, HAlign::Left);
        EXPECT_EQ(it.vAlign, VAlign::Top);
        EXPECT_NE(it.text, "hidden");
    }
    EXPECT_NEAR(bottom, top + 3 * 2540, 1e-6);
}

TEST(GridPrint, RowsBreakAtTheCutOffAndTheFixedRowHeadsEveryPage) {
    // Rows of 2540 units; the body ends at 10000 and the cut-off is 500, so
    // a row may end at 9500 at most. Starting at 1880 the third row ends
    // exactly there; one unit lower it goes to the next page.
    struct Case {
        double topUnits;
        int rowsOnFirstPage;  // heading included
    } cases[] = {{1880, 3}, {1881, 2}, {0, 3}};
    for (const auto& c : cases) {
        PrintDocument doc;
        smallPage(doc);
        GridPrinter gp(doc);
        TableGrid g = TableGrid::numbered(5);
        gp.grid = &g;
        gp.options = gmFixedRowPerPage;
        gp.bottomCutOff = 500;
        gp.gridToPage(0, c.topUnits, PrintUnit::Units);

        auto first = columnTexts(doc, 1, 0);
        ASSERT_EQ(static_cast<int>(first.size()), c.rowsOnFirstPage) << c.topUnits;
        EXPECT_EQ(first[0], "名稱");
        // Every continuation page starts with the heading row at the body's top.
        int shown = c.rowsOnFirstPage - 1;
        for (int p = 2; p <= doc.pageCount(); ++p) {
            auto texts = columnTexts(doc, p, 0);
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[0], "名稱") << "page " << p;
            EXPECT_EQ(texts[1], "項目" + std::to_string(shown + 1));
            EXPECT_NEAR(doc.items(p)[0].y1, 0, 1e-6);
            shown += static_cast<int>(texts.size()) - 1;
        }
        EXPECT_EQ(shown, 5) << c.topUnits;
        EXPECT_EQ(doc.currentPage(), doc.pageCount());
    }
}

TEST(GridPrint, WithoutTheOptionTheHeadingIsPrintedOnce) {
    PrintDocument doc;
    smallPage(doc);
    GridPrinter gp(doc);
    TableGrid g = TableGrid::numbered(5);
    gp.grid = &g;
    gp.gridToPage(0, 0, PrintUnit::Units);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(columnTexts(doc, 2, 0), (std::vector<std::string>{"項目3", "項目4", "項目5"}));
}

TEST(GridPrint, HooksDrawCellsAndPlaceContinuationPages) {
    PrintDocument doc;
    smallPage(doc);
    doc.setMargins(5, 5, 5, 5, PrintUnit::Millimetres);
    GridPrinter gp(doc);
    TableGrid g = TableGrid::numbered(4);
    gp.grid = &g;
    gp.options = gmFixedRowPerPage;
    gp.cellPen.color = qRgb(255, 255, 255);
    std::vector<int> newPages;
    gp.onNewPage = [&](GridNewPage& np) {
        newPages.push_back(np.page);
        EXPECT_DOUBLE_EQ(np.top, 500);  // the top margin, before the hook moves it
        np.top = 1500;
    };
    int fixedCells = 0;
    gp.onDrawCell = [&](GridCellDraw& cell) {
        EXPECT_EQ(cell.canvas.pen.color, qRgb(255, 255, 255));
        if (cell.fixed) ++fixedCells;
        // The last column right-aligned and centred, as a report does it.
        if (cell.col == 1)
            cell.canvas.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units,
                                HAlign::Right, VAlign::Center);
        else
            cell.canvas.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units);
    };
    gp.gridToPage(5, 5, PrintUnit::Millimetres);

    ASSERT_EQ(doc.pageCount(), 2);  // 500 + 3 rows fit below 9000; the rest go on
    EXPECT_EQ(newPages, std::vector<int>{2});
    EXPECT_EQ(fixedCells, 4);  // two columns, on two pages
    const auto& p2 = doc.items(2);
    EXPECT_NEAR(p2[0].y1, 1500, 1e-6);
    EXPECT_EQ(p2[0].text, "名稱");
    for (const auto& it : p2) EXPECT_EQ(it.hAlign, std::abs(it.x1 - 500) < 1e-6 ? HAlign::Left : HAlign::Right);
}

TEST(GridPrint, SeveralGridsFollowEachOtherFromTheCurrentPage) {
    PrintDocument doc;
    smallPage(doc);
    GridPrinter gp(doc);
    TableGrid a = TableGrid::numbered(4), b = TableGrid::numbered(1);
    b.rows[1] = {"乙", "9"};
    gp.grid = &a;
    gp.gridToPage(0, 0, PrintUnit::Units);
    EXPECT_EQ(doc.currentPage(), 2);
    doc.newPage();
    gp.grid = &b;
    gp.gridToPage(0, 0, PrintUnit::Units);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(columnTexts(doc, 3, 0), (std::vector<std::string>{"名稱", "乙"}));
}

TEST(GridPrint, GridLinesAndShadedFixedCellsByOption) {
    PrintDocument doc;
    GridPrinter gp(doc);
    TableGrid g = TableGrid::numbered(1);
    gp.grid = &g;
    gp.options = gmGridLines | gmFixed3D;
    gp.gridToPage(0, 0, PrintUnit::Units);
    int outlines = 0, shades = 0;
    for (const auto& it : doc.items(1)) {
        if (it.kind != PrintItemKind::Rectangle) continue;
        if (it.brush.filled)
            ++shades;
        else
            ++outlines;
    }
    EXPECT_EQ(outlines, 4);
    EXPECT_EQ(shades, 2);  // the heading row only
}

TEST(GridPrint, ARowTallerThanThePageStillPrintsOnce) {
    PrintDocument doc;
    doc.setCustomPageSize(20, 100);
    GridPrinter gp(doc);
    TableGrid g = TableGrid::numbered(2);
    gp.grid = &g;
    gp.options = gmFixedRowPerPage;
    gp.gridToPage(0, 0, PrintUnit::Units);
    EXPECT_EQ(doc.pageCount(), 3);  // one row per page, no endless pages
}

TEST(PrintPdf, ChineseTextsComeBackFromThePdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PrintDocument doc;
    doc.setMargins(5, 5, 5, 5, PrintUnit::Millimetres);
    doc.footer.right = "共 {NUMPAGES} 頁 / 第 {PAGE} 頁";
    doc.canvas().font.size = 18;
    doc.canvas().textOut(20, 10, "卡沃書店", PrintUnit::Millimetres);
    GridPrinter gp(doc);
    TableGrid g = TableGrid::numbered(80);
    g.height = 20;
    g.rows[1][0] = "租借銷售系統";
    g.rows[80][0] = "會員總套票";
    gp.grid = &g;
    gp.options = gmFixedRowPerPage;
    gp.bottomCutOff = 500;
    gp.gridToPage(60, 130, PrintUnit::Pixels);
    ASSERT_EQ(doc.pageCount(), 2);

    const std::string pdf = dir.filePath("grid.pdf").toStdString();
    ASSERT_TRUE(writePdf(doc, pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext drops the blanks between ideographs; compare without blanks.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(' ');
    const QStringList pages = text.split('\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("卡沃書店"));
    EXPECT_TRUE(pages[0].contains("租借銷售系統"));
    EXPECT_TRUE(pages[0].contains("共2頁/第1頁"));
    EXPECT_TRUE(pages[1].contains("名稱"));  // the heading again on page 2
    EXPECT_TRUE(pages[1].contains("會員總套票"));
    EXPECT_TRUE(pages[1].contains("第2頁"));

    // A range writes only its pages; an unwritable path or no page fails.
    ASSERT_TRUE(writePdf(doc, pdf, pageRange(doc, 2, 9)));
    p.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\b")));
    EXPECT_FALSE(writePdf(doc, dir.filePath("missing/x.pdf").toStdString()));
    EXPECT_FALSE(writePdf(doc, pdf, pageRange(doc, 3, 5)));
}
