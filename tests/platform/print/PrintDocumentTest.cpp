#include "platform/os/Clock.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrintFont.h"
#include "platform/print/PrintUnits.h"
#include "platform/forms/LogFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>


TEST(PrintUnits, ConversionsTruncateTowardZero) {
    struct Case {
        double value;
        PrintUnit from, to;
        int expected;
    } cases[] = {
        {25.4, PrintUnit::Millimetres, PrintUnit::Pixels, 96},   // an inch, exactly
        {210, PrintUnit::Millimetres, PrintUnit::Pixels, 793},   // 793.7
        {60, PrintUnit::Pixels, PrintUnit::Units, 1587},         // 1587.5
        {50, PrintUnit::Pixels, PrintUnit::Millimetres, 13},     // 13.2
        {1999, PrintUnit::Units, PrintUnit::Millimetres, 19},
        {-1999, PrintUnit::Units, PrintUnit::Millimetres, -19},  // toward zero, not down
        {-60, PrintUnit::Pixels, PrintUnit::Units, -1587},
        {2.54, PrintUnit::Millimetres, PrintUnit::Units, 254},   // 253.99999... is noise
        {20, PrintUnit::Pixels, PrintUnit::Units, 529},          // a receipt's 5.3 mm column
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncMeasure(c.value, c.from, c.to), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(convertMeasure(96, PrintUnit::Pixels, PrintUnit::Units), 2540.0);
}

TEST(PrintUnits, TruncationGivesAWholeNumberForAnyValue) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int> cases[] = {
        {std::nan(""), 0},        {inf, INT_MAX},           {-inf, INT_MIN},
        {1e300, INT_MAX},         {-1e300, INT_MIN},        {2147483647.9, INT_MAX},
        {-2147483648.9, INT_MIN}, {123456.7, 123456},       {-7.9, -7},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(truncTowardZero(value), expected) << value;
}

TEST(PrintFont, FromStoredLogFontAndColour) {
    LogFont lf;
    lf.height = -19;
    lf.weight = 700;
    lf.charSet = 136;
    lf.faceName = "細明體";
    PrintFont f = fontFromLogFont(lf.toBytes(), clBlack);
    EXPECT_EQ(f.face, "細明體");
    EXPECT_DOUBLE_EQ(f.size, 14.25);  // 19 pixels at 96 per inch
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    EXPECT_EQ(f.charset, 136);
    EXPECT_EQ(f.color, qRgb(0, 0, 0));

    LogFont tr;
    tr.height = -13;
    tr.faceName = "Times New Roman";
    tr.italic = tr.underline = 1;
    PrintFont g = fontFromLogFont(tr.toBytes(), clRed);
    EXPECT_EQ(g.face, "Times New Roman");
    EXPECT_FALSE(g.bold);
    EXPECT_TRUE(g.italic);
    EXPECT_TRUE(g.underline);
    EXPECT_EQ(g.color, qRgb(255, 0, 0));  // stored colours are BGR
}

TEST(PrintFont, MingFacesDrawWithTheInstalledCjkFontAndWidthsScale) {
    PrintFont ming;
    ming.face = "細明體";
    EXPECT_EQ(qfontInUnits(ming).family(), drawingFamily("新細明體"));
    EXPECT_NE(qfontInUnits(ming).family().toStdString(), "細明體");

    PrintFont small;
    small.size = 10;
    PrintFont big = small;
    big.size = 20;
    double w1 = textWidthUnits(small, "租借銷售系統");
    double w2 = textWidthUnits(big, "租借銷售系統");
    EXPECT_GT(w1, 0);
    EXPECT_NEAR(w2 / w1, 2.0, 0.02);
    EXPECT_DOUBLE_EQ(textWidthUnits(small, ""), 0.0);
}

TEST(PrintDocument, PaperSizesOrientationAndCustomPages) {
    struct Case {
        PaperSize paper;
        double w, h;
    } cases[] = {
        {PaperSize::A3, 297, 420},       {PaperSize::A4, 210, 297},       {PaperSize::A5, 148, 210},
        {PaperSize::A6, 105, 148},       {PaperSize::B5, 182, 257},       {PaperSize::C5, 162, 229},
        {PaperSize::Letter, 215.9, 279.4}, {PaperSize::Legal, 215.9, 355.6},
    };
    PrintDocument doc;
    for (const auto& c : cases) {
        doc.setPaperSize(c.paper);
        EXPECT_DOUBLE_EQ(doc.pageWidth(PrintUnit::Millimetres), c.w);
        EXPECT_DOUBLE_EQ(doc.pageHeight(PrintUnit::Millimetres), c.h);
    }
    EXPECT_EQ(paperNames(), (std::vector<std::string>{"A3", "A4", "A5", "A6", "B5", "C5", "Letter", "Legal"}));

    doc.setPaperSize(PaperSize::A4);
    doc.setOrientation(PageOrientation::Landscape);
    EXPECT_DOUBLE_EQ(doc.pageWidth(PrintUnit::Millimetres), 297);
    EXPECT_DOUBLE_EQ(doc.pageHeight(PrintUnit::Units), 21000);
    doc.setOrientation(PageOrientation::Portrait);

    doc.setCustomPageSize(120, 80);  // height first
    EXPECT_EQ(doc.paperSize(), PaperSize::Custom);
    EXPECT_DOUBLE_EQ(doc.pageWidth(PrintUnit::Millimetres), 80);
    EXPECT_DOUBLE_EQ(doc.pageHeight(PrintUnit::Millimetres), 120);
    EXPECT_EQ(truncMeasure(doc.pageWidth(PrintUnit::Units), PrintUnit::Units, PrintUnit::Pixels), 302);
}

TEST(PrintDocument, PagesAndTheCanvasDrawOnTheCurrentPage) {
    PrintDocument doc;
    PageCanvas& c = doc.canvas();
    c.font.size = 12;
    c.textOut(10, 20, "第一頁", PrintUnit::Millimetres);
    doc.newPage();
    c.pen.color = qRgb(255, 255, 255);
    c.line(50, 100, 743, 100, PrintUnit::Pixels);
    c.textBox(0, 0, 30, 10, "右", PrintUnit::Millimetres, HAlign::Right, VAlign::Center);
    c.brush = PrintBrush{qRgb(0, 0, 0), true};
    c.rectangle(1, 1, 2, 3, PrintUnit::Millimetres);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    c.draw(10, 5, logo, 1, PrintUnit::Millimetres);

    ASSERT_EQ(doc.pageCount(), 2);
    ASSERT_EQ(doc.items(1).size(), 1u);
    const PrintItem& t = doc.items(1)[0];
    EXPECT_EQ(t.kind, PrintItemKind::Text);
    EXPECT_EQ(t.text, "第一頁");
    EXPECT_DOUBLE_EQ(t.x1, 1000);
    EXPECT_DOUBLE_EQ(t.y1, 2000);
    EXPECT_DOUBLE_EQ(t.font.size, 12);
    EXPECT_NEAR(t.x2 - t.x1, c.textWidth("第一頁", PrintUnit::Units), 1e-9);

    const auto& p2 = doc.items(2);
    ASSERT_EQ(p2.size(), 4u);
    EXPECT_EQ(p2[0].kind, PrintItemKind::Line);
    EXPECT_EQ(p2[0].pen.color, qRgb(255, 255, 255));
    EXPECT_NEAR(p2[0].x2, 743 * 2540.0 / 96, 1e-9);
    EXPECT_EQ(p2[1].hAlign, HAlign::Right);
    EXPECT_EQ(p2[1].vAlign, VAlign::Center);
    EXPECT_TRUE(p2[2].brush.filled);
    EXPECT_EQ(p2[3].kind, PrintItemKind::Picture);
    EXPECT_NEAR(p2[3].x2 - p2[3].x1, 40 * 2540.0 / 96, 1e-9);  // one picture pixel per print pixel

    // advancePage moves to an existing next page before it appends one.
    doc.setCurrentPage(1);
    doc.advancePage();
    EXPECT_EQ(doc.currentPage(), 2);
    doc.advancePage();
    EXPECT_EQ(doc.pageCount(), 3);

    doc.clear();
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.items(1).empty());
    EXPECT_THROW(doc.items(2), std::out_of_range);
}

TEST(PrintDocument, FooterFieldsAreFilledOnEveryPage) {
    setTestClock(LocalTime{2026, 12, 14, 10, 0, 0, 0});
    PrintDocument doc;
    doc.setMargins(5, 5, 5, 5, PrintUnit::Millimetres);
    doc.footer.left = "{DATE}";
    doc.footer.right = "共 {NUMPAGES} 頁 / 第 {PAGE} 頁";
    doc.footer.font.color = qRgb(128, 128, 128);
    doc.newPage();
    doc.newPage();

    auto items = doc.pageItems(2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "2026/12/14");
    EXPECT_EQ(items[0].hAlign, HAlign::Left);
    EXPECT_EQ(items[1].text, "共 3 頁 / 第 2 頁");
    EXPECT_EQ(items[1].hAlign, HAlign::Right);
    EXPECT_EQ(items[1].font.color, qRgb(128, 128, 128));
    // The band ends at the bottom margin and the body ends above it.
    EXPECT_NEAR(items[1].y2, 29200, 1e-6);
    EXPECT_LT(doc.contentBottom(), items[1].y1);
    EXPECT_DOUBLE_EQ(doc.contentTop(), 500);  // the header has no captions

    doc.footer.visible = false;
    EXPECT_TRUE(doc.pageItems(1).empty());
    EXPECT_DOUBLE_EQ(doc.contentBottom(), 29200);
    setTestClock(std::nullopt);
}
