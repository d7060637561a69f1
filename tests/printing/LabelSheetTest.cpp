// Label sheets: the cells and their codes, the settings file, the screen.
#include "platform/print/PrintPrinters.h"
#include "printing/BarCodeForm.h"
#include "printing/LabelSheet.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

namespace {

double mm(double units) { return units / 100.0; }

std::vector<const PrintItem*> texts(const PrintDocument& doc, int page = 1) {
    std::vector<const PrintItem*> out;
    for (const auto& it : doc.items(page))
        if (it.kind == PrintItemKind::Text) out.push_back(&it);
    return out;
}

std::vector<std::string> codes(const PrintDocument& doc, int page = 1) {
    std::vector<std::string> out;
    for (const PrintItem* t : texts(doc, page))
        if (t->text != "卡沃科技公司" && !t->text.empty()) out.push_back(t->text);
    return out;
}

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

class LabelSheets : public ShopFolderTest {
protected:
    void SetUp() override {
        ShopFolderTest::SetUp();
        setTestPrinters(TestPrinters{{"Office", "Label", "Roll"}, 2});
        setPrintSpooler([this](const PrintDocument& doc, const std::string& printer, const std::vector<int>& pages) {
            printed.push_back(printer);
            for (int p : pages) printedCodes.push_back(codes(doc, p));
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        ShopFolderTest::TearDown();
    }

    // Draws one page of the settings on A4 with a code symbol as the screen keeps it.
    PrintDocument& page(const LabelSettings& s, LabelRun run = {}) {
        if (run.prefix.empty() && run.number == 0) run = {s.prefix, s.start};
        doc.clear();
        doc.setPaperSize(PaperSize::A4);
        symbol.SetTyp(labelFormatType(s.codeFormat));
        symbol.SetHeight(labelBarPixels(s.barHeight));
        symbol.SetShowText(bcoCode);
        symbol.SetShowTextPosition(stpBottomCenter);
        result = drawLabelPage(doc, s, LabelFonts{}, symbol, run, nullptr);
        lastRun = run;
        return doc;
    }

    PrintDocument doc;
    TZqBarcode symbol;
    LabelPageResult result;
    LabelRun lastRun;
    std::vector<std::string> printed;
    std::vector<std::vector<std::string>> printedCodes;
};

}  // namespace

TEST_F(LabelSheets, DesignSheetOnA4HasFiveByFifteenCellsNumberedInRows) {
    LabelSettings s;
    s.printString = true;
    page(s);
    EXPECT_EQ(codes(doc), numbered(1000, 1074));
    // Text line 1 stands at each cell's corner plus (5, 0) mm: the last
    // column starts at 162.4 mm and the last row at 271 mm.
    auto lines = texts(doc);
    std::vector<const PrintItem*> firstLines;
    for (const PrintItem* t : lines)
        if (t->text == "卡沃科技公司") firstLines.push_back(t);
    ASSERT_EQ(firstLines.size(), 75u);
    EXPECT_NEAR(mm(firstLines[0]->x1), 15, 1e-6);
    EXPECT_NEAR(mm(firstLines[0]->y1), 5, 1e-6);
    EXPECT_NEAR(mm(firstLines[74]->x1), 167.4, 1e-6);
    EXPECT_NEAR(mm(firstLines[74]->y1), 271, 1e-6);
    EXPECT_EQ(firstLines[0]->font.face, "細明體");
    EXPECT_TRUE(firstLines[0]->font.bold);
    // The symbol of the last cell: 10 mm across and 5 mm down in its cell, in
    // whole page pixels; its text centred under the bars.
    symbol.SetText("1074");
    const int width = symbol.GetWidth();
    const PrintItem* last = lines[lines.size() - 4];  // before the cell's three text lines
    ASSERT_EQ(last->text, "1074");
    const int left = static_cast<int>((162.4 + 10) * 96 / 25.4);
    const int top = static_cast<int>((271 + 5) * 96 / 25.4);
    const int tw = static_cast<int>(std::nearbyint((last->x2 - last->x1) * 96 / 2540));
    EXPECT_NEAR(last->x1 * 96 / 2540, left + (width - tw) / 2, 1e-6);
    EXPECT_NEAR(last->y1 * 96 / 2540, top + 37 + 1, 1e-6);  // 10 mm bars are 37 page pixels
    EXPECT_EQ(lastRun.number, 1075);
}

TEST_F(LabelSheets, CodesOfTheRun) {
    struct Case {
        std::string prefix;
        int start, digits, format;
        std::vector<std::string> codes;
        std::string error;
    } cases[] = {
        {"A", 98, 2, 0, {"A98", "A99", "B01", "B02"}, ""},
        {"A", 98, 0, 0, {"A", "A", "A", "A"}, ""},
        {"", 9, 1, 0, {"9", "1", "2", "3"}, ""},
        {"123", 45, 4, 5, {"0000012300457", "0000012300464", "0000012300471", "0000012300488"}, ""},
        {"12", 3, 2, 6, {"00012034", "00012041", "00012058", "00012065"}, ""},
        {"", 10, 0, 7, {"000000000000", "000000000000", "000000000000", "000000000000"}, ""},
        {"A1", 1, 2, 5, {}, "EAN13 條碼的首字串必須是數字."},
        {"X", 1, 2, 6, {}, "EAN8 條碼的首字串必須是數字."},
        {"X", 1, 2, 7, {}, "UPC_A 條碼的首字串必須是數字."},
        {"X", 1, 2, 4, {}, "Code 25 條碼的首字串必須是數字."},
        {"1234567890", 1, 4, 5, {"1234567890005", "1234567890005", "1234567890005", "1234567890005"}, ""},
    };
    for (const auto& c : cases) {
        LabelRun run{c.prefix, c.start};
        std::vector<std::string> got;
        std::string error;
        for (int i = 0; i < 4 && error.empty(); ++i) {
            LabelCode code = nextLabelCode(run, c.digits, c.format);
            error = code.error;
            if (error.empty()) got.push_back(code.text);
            ++run.number;
        }
        EXPECT_EQ(got, c.codes) << c.prefix << " " << c.start;
        EXPECT_EQ(error, c.error) << c.prefix << " " << c.start;
    }
}

TEST_F(LabelSheets, CellsBeyondThePageAndTextLinesWithNegativeOffsetsAreLeftOut) {
    LabelSettings s;
    s.columns = 4;
    s.rows = 1;
    s.leftMargin = 10;
    s.cellWidth = 65;  // cells at 10, 75, 140 and 205 mm of 210: all start on the page
    s.printString = true;
    s.lines = {"一", "二", "三"};
    s.lineAcross = {0, -1, 2};
    s.lineDown = {0, 3, -0.5};
    page(s);
    std::vector<std::string> symbols, lines;
    for (const PrintItem* t : texts(doc)) (t->text == "一" || t->text == "二" || t->text == "三" ? lines : symbols).push_back(t->text);
    EXPECT_EQ(symbols, numbered(1000, 1003));
    EXPECT_EQ(lines, std::vector<std::string>(4, "一"));
    s.cellWidth = 66;  // the fourth cell starts at 208 mm, on the page
    s.columns = 5;     // the fifth at 274 mm is not drawn
    page(s);
    EXPECT_EQ(lastRun.number, 1004);
    for (const PrintItem* t : texts(doc))
        if (t->text == "一") {
            EXPECT_NEAR(std::fmod(mm(t->x1) - 10, 66), 0, 1e-6);
        }

    // A sheet whose cells have no size draws its first cell once.
    s.cellWidth = 0;
    s.cellHeight = -3;
    s.columns = 2000000000;
    s.rows = 2000000000;
    page(s);
    EXPECT_EQ(lastRun.number, 1001);
}

TEST_F(LabelSheets, SettingsFileRoundTripsAndKeepsWhatItDoesNotUse) {
    LabelSettings s;
    s.prefix = "卡A";
    s.start = 123456;
    s.increment = -2;
    s.displayText = false;
    s.barHeight = 12;
    s.paper = customPaper;
    s.pageHeight = 100.5;
    s.pageWidth = 60.25;
    s.pages = 3;
    s.cellWidth = 33.3;
    s.columns = 7;
    s.rows = 9;
    s.digits = 6;
    s.codeFormat = 3;
    s.lines = {"一行", "第二行", std::string(100, 'x')};
    s.lineAcross = {1, 2, 3};
    s.printString = true;
    s.printer = 1;
    s.block[40] = 0xAB;  // reserved bytes come back as read
    s.block[158] = 0xCD;
    LabelFonts fonts;
    fonts.lines[2] = LabelFonts::font(-20, true, "標楷體");
    ASSERT_TRUE(writeLabelFile(path("KavBarcode.cfg"), s, fonts));
    const std::string bytes = readFile("KavBarcode.cfg");
    ASSERT_EQ(bytes.size(), 832u);
    std::int32_t start;
    std::memcpy(&start, bytes.data() + 24, 4);
    EXPECT_EQ(start, 123456);
    EXPECT_EQ(bytes.substr(0, 3), "\xA5\x64" "A");  // Big5
    EXPECT_EQ(bytes[156], 3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[40]), 0xAB);
    EXPECT_EQ(bytes.substr(452, 80), std::string(80, 'x'));  // a full field has no NUL
    EXPECT_EQ(bytes[532], 0);

    LabelFonts back;
    LabelFontsRead read;
    auto loaded = readLabelFile(path("KavBarcode.cfg"), back, read);
    ASSERT_TRUE(loaded);
    s.lines[2] = std::string(80, 'x');
    EXPECT_EQ(loaded->prefix, "卡A");
    EXPECT_EQ(loaded->start, 123456);
    EXPECT_EQ(loaded->increment, -2);
    EXPECT_FALSE(loaded->displayText);
    EXPECT_EQ(loaded->pageWidth, 60.25);
    EXPECT_EQ(loaded->lines, s.lines);
    EXPECT_EQ(loaded->codeFormat, 3);
    EXPECT_EQ(loaded->printer, 1);
    EXPECT_EQ(loaded->block, labelBlock(s));
    EXPECT_EQ(back.lines[2], fonts.lines[2]);
    EXPECT_TRUE(read.code && read.lines[2]);
}

TEST_F(LabelSheets, ADamagedOrShortFileLoadsWhatItCan) {
    LabelSettings s;
    s.start = 77;
    LabelFonts fonts;
    fonts.code = LabelFonts::font(-15, true, "Arial");
    ASSERT_TRUE(writeLabelFile(path("full.cfg"), s, fonts));
    std::string bytes = readFile("full.cfg");

    // Out of the lists: format 9, paper 12; a digit count of 99 and a bar height of 0.
    std::string bad = bytes;
    bad[156] = 9;
    bad[44] = 12;
    bad[152] = 99;
    bad[36] = 0;
    // The second font record damaged.
    const std::int32_t height = 0x7fffffff;
    std::memcpy(bad.data() + 592 + 60, &height, 4);
    writeFile("bad.cfg", bad);
    LabelFonts f;
    LabelFontsRead read;
    auto loaded = readLabelFile(path("bad.cfg"), f, read);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->codeFormat, 0);
    EXPECT_EQ(loaded->paper, 1);
    EXPECT_EQ(loaded->digits, 40);
    EXPECT_EQ(loaded->barHeight, 1);
    EXPECT_TRUE(read.code);
    EXPECT_FALSE(read.lines[0]);
    EXPECT_EQ(f.lines[0], LabelFonts{}.lines[0]);

    // Short files: the block as far as it goes, the rest zero; whole font records only.
    struct Short {
        std::size_t size;
        int start, increment, columns;
        bool codeFont;
    } shorts[] = {{0, 0, 0, 0, false}, {30, 77, 1, 0, false}, {591, 77, 1, 5, false}, {700, 77, 1, 5, true}};
    for (const auto& c : shorts) {
        writeFile("short.cfg", bytes.substr(0, c.size));
        LabelFonts sf;
        LabelFontsRead sr;
        auto l = readLabelFile(path("short.cfg"), sf, sr);
        ASSERT_TRUE(l) << c.size;
        EXPECT_EQ(l->start, c.start) << c.size;
        EXPECT_EQ(l->increment, c.increment) << c.size;
        EXPECT_EQ(l->columns, c.columns) << c.size;
        EXPECT_EQ(sr.code, c.codeFont) << c.size;
        EXPECT_FALSE(sr.lines[0]) << c.size;
        EXPECT_EQ(sf.code.height, c.codeFont ? -15 : -11) << c.size;
    }
    EXPECT_FALSE(readLabelFile(path("missing.cfg"), f, read));
}

TEST_F(LabelSheets, ANumberNoSheetCouldHoldReadsAsItsDesignValue) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        const char* what;
        bool custom;                   // on a custom page of 100 x 50 mm, else on A4
        std::size_t offset;
        double value;                  // written as the field's type
        std::function<double(const LabelSettings&)> field;
        double read;
    };
    auto f = [](auto member) { return [member](const LabelSettings& s) { return double(s.*member); }; };
    auto across = [](std::size_t i) { return [i](const LabelSettings& s) { return s.lineAcross[i]; }; };
    auto down = [](std::size_t i) { return [i](const LabelSettings& s) { return s.lineDown[i]; }; };
    const Case cases[] = {
        {"page height NaN", true, 48, nan, f(&LabelSettings::pageHeight), 297},
        {"page width 1e308", true, 56, 1e308, f(&LabelSettings::pageWidth), 210},
        {"page width 0", true, 56, 0, f(&LabelSettings::pageWidth), 210},
        {"page width a metre", true, 56, 1000, f(&LabelSettings::pageWidth), 1000},
        {"top margin infinite", false, 72, inf, f(&LabelSettings::topMargin), 5},
        {"left margin past the page", false, 80, 211, f(&LabelSettings::leftMargin), 10},
        {"left margin before it", false, 80, -210, f(&LabelSettings::leftMargin), -210},
        {"bottom margin past the custom page", true, 96, 51, f(&LabelSettings::bottomMargin), 5},
        {"cell height NaN", false, 104, nan, f(&LabelSettings::cellHeight), 19},
        {"cell width wider than A4", false, 112, 211, f(&LabelSettings::cellWidth), 38.1},
        {"cell width negative", false, 112, -1, f(&LabelSettings::cellWidth), 38.1},
        {"cell width of the whole page", false, 112, 210, f(&LabelSettings::cellWidth), 210},
        {"cell width of no size", false, 112, 0, f(&LabelSettings::cellWidth), 0},
        {"barcode across -1e200", false, 272, -1e200, f(&LabelSettings::horizontal), 10},
        {"barcode down NaN", false, 280, nan, f(&LabelSettings::vertical), 5},
        {"line 2 across infinite", false, 544, inf, across(1), 5},
        {"line 1 across -1 (left out)", false, 536, -1, across(0), -1},
        {"line 3 down below A4", false, 576, -298, down(2), 6},
        {"cells across 2^31 - 1", false, 120, 2147483647, f(&LabelSettings::columns), 5},
        {"cells across -3", false, 120, -3, f(&LabelSettings::columns), 5},
        {"cells across 33 (495 cells)", false, 120, 33, f(&LabelSettings::columns), 33},
        {"cells across 34 (510 cells)", false, 120, 34, f(&LabelSettings::columns), 5},
        {"cells down 100 (500 cells)", false, 136, 100, f(&LabelSettings::rows), 100},
        {"cells down 101 (505 cells)", false, 136, 101, f(&LabelSettings::rows), 15},
        {"cells down 501", false, 136, 501, f(&LabelSettings::rows), 15},
        {"pages 10^9", false, 64, 1e9, f(&LabelSettings::pages), 1},
        {"pages -1", false, 64, -1, f(&LabelSettings::pages), 1},
        {"pages none", false, 64, 0, f(&LabelSettings::pages), 0},
    };
    const std::set<std::size_t> wholeNumbers = {64, 120, 136};
    for (const auto& c : cases) {
        LabelSettings s;
        if (c.custom) {
            s.paper = customPaper;
            s.pageWidth = 100;
            s.pageHeight = 50;
        }
        ASSERT_TRUE(writeLabelFile(path("damaged.cfg"), s, LabelFonts{}));
        std::string bytes = readFile("damaged.cfg");
        if (wholeNumbers.count(c.offset)) {
            const auto n = static_cast<std::int32_t>(c.value);
            std::memcpy(bytes.data() + c.offset, &n, sizeof n);
        } else {
            std::memcpy(bytes.data() + c.offset, &c.value, sizeof c.value);
        }
        writeFile("damaged.cfg", bytes);
        LabelFonts fonts;
        LabelFontsRead read;
        auto loaded = readLabelFile(path("damaged.cfg"), fonts, read);
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(c.field(*loaded), c.read) << c.what;
        EXPECT_EQ(loaded->paper, c.custom ? customPaper : 1) << c.what;
    }
}

TEST_F(LabelSheets, ScreenLoadsPreviewsAndFallsBackToItsDefaults) {
    LabelSettings s;
    s.printer = 9;  // past the printer list
    s.paper = 6;    // Letter
    s.prefix = "AB";
    s.start = 5;
    s.digits = 3;
    ASSERT_TRUE(writeLabelFile(path("KavBarcode.cfg"), s, LabelFonts{}));
    TBarCodeForm f;
    EXPECT_EQ(f.caption(), "卡沃條碼列印系統");
    f.loadSettings("KavBarcode.cfg");
    EXPECT_EQ(f.printer->itemIndex(), 2);  // the default printer
    EXPECT_EQ(f.pageSize->itemIndex(), 6);
    EXPECT_EQ(f.pageHeight->text(), "279.4");
    EXPECT_EQ(f.pageWidth->text(), "215.9");
    EXPECT_TRUE(f.pageHeight->isReadOnly());
    f.refreshClick();
    const PrintDocument& doc = f.GmPreview1->document();
    EXPECT_EQ(doc.paperSize(), PaperSize::Letter);
    EXPECT_EQ(codes(doc).front(), "AB005");
    EXPECT_FALSE(f.firstLabel().isNull());
    EXPECT_EQ(f.firstLabel().height(), static_cast<int>(19 * 1123 / 297));

    // A file with the code's text unticked: no text under the bars until it is ticked.
    s.displayText = false;
    ASSERT_TRUE(writeLabelFile(path("plain.cfg"), s, LabelFonts{}));
    TBarCodeForm plain;
    plain.loadSettings("plain.cfg");
    EXPECT_FALSE(plain.displayText->isChecked());
    plain.refreshClick();
    EXPECT_TRUE(codes(plain.GmPreview1->document()).empty());
    clickButton(plain.displayText);
    plain.refreshClick();
    EXPECT_EQ(codes(plain.GmPreview1->document()).front(), "AB005");

    // No file: A4 and Code 128B with the design fields.
    TBarCodeForm fresh;
    chooseItem(fresh.codeFormat, 3);
    chooseItem(fresh.pageSize, 0);
    fresh.loadSettings("missing.cfg");
    EXPECT_EQ(fresh.pageSize->itemIndex(), 1);
    EXPECT_EQ(fresh.codeFormat->itemIndex(), 0);
    EXPECT_EQ(fresh.pageHeight->text(), "297");
    EXPECT_EQ(fresh.value->text(), "1000");

    // Custom paper leaves the size fields editable; A4 afterwards fills them.
    chooseItem(fresh.pageSize, customPaper);
    EXPECT_FALSE(fresh.pageHeight->isReadOnly());
    typeInto(fresh.pageHeight, "120");
    fresh.refreshClick();
    EXPECT_NEAR(fresh.GmPreview1->document().paperHeightMm(), 120, 1e-9);
    chooseItem(fresh.pageSize, 1);
    EXPECT_EQ(fresh.pageHeight->text(), "297");
    EXPECT_EQ(fresh.pageWidth->text(), "210");
    chooseItem(fresh.pageSize, 7);
    EXPECT_EQ(fresh.GmPreview1->document().paperSize(), PaperSize::Legal);
    typeInto(fresh.barcodeText, "ＡＢ１");  // full-width forms are their ASCII ones
    fresh.refreshClick();
    EXPECT_EQ(codes(fresh.GmPreview1->document()).front(), "AB11000");
}

TEST_F(LabelSheets, ScreenStopsOnALongStartNumberAndARefusedPrefix) {
    TBarCodeForm f;
    f.loadSettings("missing.cfg");
    ModalScript script;
    typeInto(f.value, "12345");
    script.expectPlainMessage("'開始數值'的長度不能長過'長度'值.");
    f.refreshClick();
    EXPECT_TRUE(codes(f.GmPreview1->document()).empty());

    typeInto(f.value, "1");
    typeInto(f.barcodeText, "A1");
    script.expectPlainMessage("條碼的首字串必須是數字.");
    chooseItem(f.codeFormat, 5);  // EAN13
    EXPECT_EQ(f.barcodeText->text(), "");
    typeInto(f.barcodeText, "A1");
    script.expectPlainMessage("EAN13 條碼的首字串必須是數字.");
    f.refreshClick();
    EXPECT_EQ(f.barcodeText->text(), "");
    EXPECT_TRUE(f.GmPreview1->document().items(1).empty());

    // A symbol the component refuses (Code 93 has no "@").
    chooseItem(f.codeFormat, 3);
    typeInto(f.barcodeText, "@");
    script.expectPlainMessage("條碼的首字串必須是數字.");
    f.refreshClick();
    EXPECT_EQ(f.barcodeText->text(), "@");
    // A prefix moved on past the set ("%" to "&") fails on a later cell: the run stops there.
    typeInto(f.barcodeText, "%");
    typeInto(f.length, "1");
    typeInto(f.value, "9");
    script.expectPlainMessage("條碼的首字串必須是數字.");
    f.refreshClick();
    EXPECT_EQ(codes(f.GmPreview1->document()), std::vector<std::string>{"%9"});
    script.verifyAllShown();
}

TEST_F(LabelSheets, PrintingContinuesTheNumberingAcrossPagesAndTheNextPrint) {
    TBarCodeForm f;
    f.loadSettings("missing.cfg");
    chooseItem(f.printer, 1);
    typeInto(f.pageNo, "3");
    f.printClick();
    ASSERT_EQ(printed, std::vector<std::string>{"Label"});
    ASSERT_EQ(printedCodes.size(), 3u);
    EXPECT_EQ(printedCodes[0], numbered(1000, 1074));
    EXPECT_EQ(printedCodes[2], numbered(1150, 1224));
    EXPECT_EQ(f.value->text(), "1225");
    // The preview shows the next sheet.
    EXPECT_EQ(codes(f.GmPreview1->document()).front(), "1225");

    // Closing keeps the moved start for the next time.
    f.FormClose();
    f.saveSettings("KavBarcode.cfg");
    TBarCodeForm again;
    again.loadSettings("KavBarcode.cfg");
    EXPECT_EQ(again.value->text(), "1225");
    EXPECT_EQ(again.pageNo->text(), "3");

    // The first label can be kept as a bitmap.
    again.refreshClick();
    ModalScript script;
    script.expectSaveFile(path("label.bmp"), [](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Bitmaps (*.bmp)|*.bmp");
        EXPECT_EQ(r.defaultExt, "bmp");
    });
    clickButton(again.BitBtn3);
    script.verifyAllShown();
    QImage saved(QString::fromStdString(path("label.bmp")));
    EXPECT_EQ(saved.size(), again.firstLabel().size());
}

TEST_F(LabelSheets, APrintNoPrinterTakesLeavesTheSeriesWhereItWas) {
    setPrintSpooler([](const PrintDocument&, const std::string&, const std::vector<int>&) { return false; });
    TBarCodeForm f;
    f.loadSettings("missing.cfg");
    typeInto(f.pageNo, "2");
    ModalScript script;
    script.expectPlainMessage("列印失敗.");
    f.printClick();
    script.verifyAllShown();
    EXPECT_EQ(f.value->text(), "1000");
    EXPECT_EQ(codes(f.GmPreview1->document()).front(), "1000");
    EXPECT_EQ(f.GmPreview1->document().pageCount(), 1);
}

TEST_F(LabelSheets, AFieldHoldingNoNumberKeepsTheScreenOpenAndTheBlockAsItWas) {
    TBarCodeForm f;
    f.loadSettings("missing.cfg");
    ModalScript script;
    script.expectForm<TBarCodeForm>([&](TBarCodeForm& s) {
        typeInto(s.pageNo, "7");        // read before the cell width
        typeInto(s.cellWidth, "3,8");
        script.expectError("'3,8' 不是有效的數值.");
        clickButton(s.BitBtn1);
        EXPECT_TRUE(s.isShowingModal());
        EXPECT_EQ(s.settings().pages, 1);
        typeInto(s.cellWidth, "38");
        clickButton(s.BitBtn1);
    });
    f.ShowModal();
    script.verifyAllShown();
    EXPECT_EQ(f.settings().pages, 7);
    EXPECT_EQ(f.settings().cellWidth, 38);
}

TEST_F(LabelSheets, APrefixOrLineLongerThanItsFieldPrintsAsTheFileKeepsIt) {
    const std::string keptPrefix = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 bytes
    const std::string keptLine(79, 'x');                         // a character of 2 bytes does not fit the 80th
    auto firstTexts = [](const PrintDocument& doc) {
        std::vector<std::string> out;
        for (const PrintItem* t : texts(doc))
            if (!t->text.empty() && out.size() < 2) out.push_back(t->text);
        return out;  // the first cell's code, then its text line 2
    };
    TBarCodeForm f;
    f.loadSettings("missing.cfg");
    typeInto(f.barcodeText, keptPrefix + "YZ");
    typeInto(f.strings[0], "");
    typeInto(f.strings[1], keptLine + "一");
    clickButton(f.printString);
    f.refreshClick();
    const std::vector<std::string> expected{keptPrefix + "1000", keptLine};
    EXPECT_EQ(firstTexts(f.GmPreview1->document()), expected);
    f.FormClose();
    f.saveSettings("KavBarcode.cfg");
    TBarCodeForm again;
    again.loadSettings("KavBarcode.cfg");
    again.refreshClick();
    EXPECT_EQ(firstTexts(again.GmPreview1->document()), expected);
}

TEST_F(LabelSheets, ASizeNoPageCanHaveIsRefusedAndTheBlockStaysAsItWas) {
    TBarCodeForm f;
    f.loadSettings("missing.cfg");
    chooseItem(f.pageSize, customPaper);
    const auto sizes = [&] {
        const LabelSettings& s = f.settings();
        return std::vector<double>{s.pageHeight, s.cellWidth, s.horizontal, s.lineDown[2]};
    };
    const std::vector<double> before = sizes();
    ModalScript script;
    for (Edit* field : {f.pageHeight, f.cellWidth, f.horizontal, f.stringsV[2]}) {
        for (const char* typed : {"1e300", "-100000000"}) {
            const std::string kept = field->text();
            typeInto(field, typed);
            script.expectMessage("數值錯誤.");
            f.refreshClick();
            script.verifyAllShown();
            EXPECT_EQ(sizes(), before) << typed;
            EXPECT_TRUE(codes(f.GmPreview1->document()).empty()) << typed;
            typeInto(field, kept);
        }
    }
    // Closing asks the same: the screen stays open until the size is mended.
    script.expectForm<TBarCodeForm>([&](TBarCodeForm& s) {
        typeInto(s.cellHeight, "99999999.5");
        script.expectMessage("數值錯誤.");
        clickButton(s.BitBtn1);
        EXPECT_TRUE(s.isShowingModal());
        typeInto(s.cellHeight, "99999999");
        clickButton(s.BitBtn1);
    });
    f.ShowModal();
    script.verifyAllShown();
    EXPECT_EQ(f.settings().cellHeight, 99999999);
}
