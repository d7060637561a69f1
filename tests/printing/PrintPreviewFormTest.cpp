#include "common/KavExcel.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Cp950.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

double px(double units) { return units * 96.0 / 2540.0; }

// A grid with a heading row "欄0", "欄1", ... and data rows "r-c".
std::unique_ptr<StringGrid> makeGrid(int dataRows, const std::vector<int>& widths) {
    auto g = std::make_unique<StringGrid>();
    g->setFixedCols(0);
    g->setColCount(static_cast<int>(widths.size()));
    g->setRowCount(dataRows + 1);
    g->setFixedRows(dataRows > 0 ? 1 : 0);
    g->setDefaultRowHeight(20);
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(16);
    g->setFont(f);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        g->setColWidth(c, widths[c]);
        g->setCell(c, 0, "欄" + std::to_string(c));
        for (int r = 1; r <= dataRows; ++r) g->setCell(c, r, std::to_string(r) + "-" + std::to_string(c));
    }
    return g;
}

std::vector<const PrintItem*> boxes(const PrintDocument& doc, int page) {
    std::vector<const PrintItem*> out;
    for (const auto& it : doc.items(page))
        if (it.kind == PrintItemKind::TextBox) out.push_back(&it);
    return out;
}

struct Job {
    std::string printer;
    std::vector<int> pages;
};

class PreviewForm : public ShopFolderTest {
protected:
    void SetUp() override {
        ShopFolderTest::SetUp();
        setTestPrinters(TestPrinters{{"Office", "Receipt", "Label"}, 1});
        setPrintSpooler([this](const PrintDocument&, const std::string& printer, const std::vector<int>& pages) {
            jobs.push_back({printer, pages});
            return spoolerWorks;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        ShopFolderTest::TearDown();
    }
    std::vector<Job> jobs;
    bool spoolerWorks = true;
};

}  // namespace

TEST_F(PreviewForm, HeadingIsCentredWithItsRulesAndABlankThirdLineCountsAsNone) {
    struct Case {
        std::string third;
        int rule;
    } cases[] = {{"", 100}, {"   ", 100}, {"2026/12/01 - 2026/12/14", 120}};
    for (const auto& c : cases) {
        TPrintPreviewForm f;
        f.setHeading("卡沃書店", "會員列表", c.third);
        const auto& items = f.GmPreview1->document().items(1);
        const bool third = c.rule == 120;
        ASSERT_EQ(items.size(), third ? 5u : 4u);
        const std::pair<const char*, int> lines[] = {{"卡沃書店", 50}, {"會員列表", 75}, {c.third.c_str(), 100}};
        const double sizes[] = {18, 14, 12};
        for (int i = 0; i < (third ? 3 : 2); ++i) {
            const PrintItem& t = items[i];
            EXPECT_EQ(t.kind, PrintItemKind::Text);
            EXPECT_EQ(t.text, lines[i].first);
            EXPECT_EQ(t.font.face, "細明體");
            EXPECT_EQ(t.font.charset, 136);
            EXPECT_DOUBLE_EQ(t.font.size, sizes[i]);
            // x = (21000 - width) / 2 units, truncated, then truncated to print pixels.
            int tw = static_cast<int>(textWidthUnits(t.font, t.text));
            int x = static_cast<int>(px((21000 - tw) / 2));
            EXPECT_NEAR(px(t.x1), x, 1e-6) << t.text;
            EXPECT_NEAR(px(t.y1), lines[i].second, 1e-6);
        }
        const PrintItem& r1 = items[third ? 3 : 2];
        const PrintItem& r2 = items[third ? 4 : 3];
        EXPECT_EQ(r1.kind, PrintItemKind::Line);
        EXPECT_NEAR(px(r1.x1), 50, 1e-6);
        EXPECT_NEAR(px(r1.x2), 743, 1e-6);  // 793 pixels of A4 less 50
        EXPECT_NEAR(px(r1.y1), c.rule, 1e-6);
        EXPECT_NEAR(px(r2.y1), c.rule + 5, 1e-6);
    }
}

TEST_F(PreviewForm, NarrowKeyColumnAndHiddenColumnsTakeNoRoomAndTheGridKeepsItsWidths) {
    auto grid = makeGrid(2, {4, 5, 6, 64, 0});
    TPrintPreviewForm f;
    f.setGrid(60, 130, grid.get(), -1);
    EXPECT_EQ(grid->colWidth(0), 4);
    EXPECT_EQ(f.sourceGrid, grid.get());
    EXPECT_EQ(f.lastLeftCol, 4);

    auto cells = boxes(f.GmPreview1->document(), 1);
    ASSERT_EQ(cells.size(), 9u);  // columns 1, 2 and 3 of three rows
    EXPECT_EQ(cells[0]->text, "欄1");
    EXPECT_NEAR(px(cells[0]->x1), 60, 1e-6);
    EXPECT_NEAR(px(cells[0]->y1), 130, 1e-6);
    EXPECT_NEAR(px(cells[1]->x1), 65, 1e-6);
    EXPECT_NEAR(px(cells[2]->x1), 71, 1e-6);
    EXPECT_NEAR(px(cells[3]->y1), 150, 1e-6);
    for (const PrintItem* c : cells) {
        EXPECT_EQ(c->hAlign, HAlign::Left);  // -1: every column left
        EXPECT_EQ(c->vAlign, VAlign::Top);
        EXPECT_EQ(c->pen.color, qRgb(255, 255, 255));
        EXPECT_DOUBLE_EQ(c->font.size, 12);  // the grid's 16 pixels
    }
}

TEST_F(PreviewForm, ColumnsAfterTheLastLeftColumnAreRightAlignedHeadingsToo) {
    auto grid = makeGrid(1, {64, 64, 64, 64, 64, 64});
    TPrintPreviewForm f;
    f.setGrid(60, 130, grid.get(), 3);
    auto cells = boxes(f.GmPreview1->document(), 1);
    ASSERT_EQ(cells.size(), 12u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool right = i % 6 >= 4;
        EXPECT_EQ(cells[i]->hAlign, right ? HAlign::Right : HAlign::Left) << cells[i]->text;
        EXPECT_EQ(cells[i]->vAlign, right ? VAlign::Center : VAlign::Top) << cells[i]->text;
    }
}

TEST_F(PreviewForm, TheFixedRowHeadsEveryPageFifteenMillimetresDown) {
    auto grid = makeGrid(150, {64, 64});
    TPrintPreviewForm f;
    f.setHeading("卡沃書店", "列表", "");
    f.setGrid(60, 130, grid.get(), -1);
    const PrintDocument& doc = f.GmPreview1->document();
    ASSERT_GE(doc.pageCount(), 3);
    int dataRows = 0;
    for (int p = 1; p <= doc.pageCount(); ++p) {
        auto cells = boxes(doc, p);
        ASSERT_GE(cells.size(), 4u);
        EXPECT_EQ(cells[0]->text, "欄0") << "page " << p;
        if (p > 1) {
            EXPECT_NEAR(cells[0]->y1, 1500, 1e-6);
        }
        // Nothing reaches into the 5 mm above the footer.
        EXPECT_LE(cells.back()->y2, doc.contentBottom() - 500 + 1e-6);
        dataRows += static_cast<int>(cells.size()) / 2 - 1;
    }
    EXPECT_EQ(dataRows, 150);
    // Every page's footer.
    auto last = doc.pageItems(doc.pageCount());
    EXPECT_EQ(last[0].text, "2026/12/14");
    EXPECT_EQ(last[1].text, "共 " + std::to_string(doc.pageCount()) + " 頁 / 第 " + std::to_string(doc.pageCount()) + " 頁");
    EXPECT_EQ(last[1].font.color, qRgb(128, 128, 128));
}

TEST_F(PreviewForm, PagingButtonsAndStatusPanels) {
    auto grid = makeGrid(150, {64});
    TPrintPreviewForm f;
    f.setGrid(60, 130, grid.get(), -1);
    const int n = f.GmPreview1->pageCount();
    ASSERT_GE(n, 3);
    auto state = [&] {
        return std::vector<bool>{f.uFirst->isEnabled(), f.uPrevious->isEnabled(), f.uNext->isEnabled(),
                                 f.uLast->isEnabled()};
    };
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false}));
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm&) {
        EXPECT_EQ(f.StatusBar1->panelText(0), "總 " + std::to_string(n) + " 頁");
        EXPECT_EQ(f.toPage->text(), std::to_string(n));
        EXPECT_EQ(f.StatusBar1->panelText(1), "第 1 頁");
        EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true}));
        clickButton(f.uNext);
        EXPECT_EQ(f.GmPreview1->shownPage(), 2);
        EXPECT_EQ(state(), (std::vector<bool>{true, true, true, true}));
        clickButton(f.uLast);
        EXPECT_EQ(f.StatusBar1->panelText(1), "第 " + std::to_string(n) + " 頁");
        EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false}));
        clickButton(f.uPrevious);
        EXPECT_EQ(f.GmPreview1->shownPage(), n - 1);
        EXPECT_EQ(state(), (std::vector<bool>{true, true, true, true}));
        clickButton(f.uFirst);
        EXPECT_EQ(f.GmPreview1->shownPage(), 1);
        EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true}));
        clickButton(f.Button1);
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(PreviewForm, OnePageLeavesEveryPagingButtonDisabled) {
    auto grid = makeGrid(3, {64});
    TPrintPreviewForm f;
    f.setGrid(60, 130, grid.get(), -1);
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm&) {
        for (QPushButton* b : {f.uFirst, f.uPrevious, f.uNext, f.uLast}) EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(f.StatusBar1->panelText(0), "總 1 頁");
        return mrCancel;
    });
    f.ShowModal();
    script.verifyAllShown();
}

TEST_F(PreviewForm, PageBoxGoesToAPageOrSaysWhyNot) {
    auto grid = makeGrid(150, {64});
    TPrintPreviewForm f;
    f.setGrid(60, 130, grid.get(), -1);
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm&) {
        typeInto(f.fromPage, "0");
        pressKey(f.fromPage, Qt::Key_Return);
        EXPECT_EQ(f.fromPage->selectedText().toStdString(), "0");
        typeInto(f.fromPage, "99");
        pressKey(f.fromPage, Qt::Key_Return);
        typeInto(f.fromPage, "abc");
        pressKey(f.fromPage, Qt::Key_Return);  // not a number: nothing at all
        EXPECT_EQ(f.GmPreview1->shownPage(), 1);
        typeInto(f.fromPage, "2");
        pressKey(f.fromPage, Qt::Key_Return);
        EXPECT_EQ(f.GmPreview1->shownPage(), 2);
        EXPECT_EQ(f.StatusBar1->panelText(1), "第 2 頁");
        EXPECT_FALSE(f.uFirst->isEnabled());  // the buttons keep their states
        EXPECT_EQ(f.fromPage->selectedText().toStdString(), "2");
        return mrCancel;
    });
    script.expectMessage("頁數不能少過零.");
    script.expectMessage("頁數不能太過總頁數.");
    f.ShowModal();
    script.verifyAllShown();
}

TEST_F(PreviewForm, ZoomStepsByTenAndStopsAtTen) {
    TPrintPreviewForm f;
    EXPECT_EQ(f.GmPreview1->zoom(), 80);
    f.zoomInClick();
    EXPECT_EQ(f.GmPreview1->zoom(), 90);
    f.GmPreview1->setZoom(20);
    f.zoomOutClick();
    EXPECT_EQ(f.GmPreview1->zoom(), 10);
    f.zoomOutClick();
    EXPECT_EQ(f.GmPreview1->zoom(), 10);
    f.GmPreview1->setZoom(400);
    f.zoomInClick();
    EXPECT_EQ(f.GmPreview1->zoom(), 400);
}

TEST_F(PreviewForm, PrintsTheTypedRangeOnTheChosenPrinter) {
    auto grid = makeGrid(150, {64});
    TPrintPreviewForm f;
    EXPECT_EQ(f.printer->items(), (std::vector<std::string>{"Office", "Receipt", "Label"}));
    EXPECT_EQ(f.printer->itemIndex(), 1);  // the current printer
    f.setGrid(60, 130, grid.get(), -1);
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm&) {
        chooseItem(f.printer, 2);
        typeInto(f.fromPage, "2");
        typeInto(f.toPage, "3");
        clickButton(f.printButton);
        typeInto(f.fromPage, "3");
        typeInto(f.toPage, "1");
        clickButton(f.printButton);  // an empty range prints nothing
        typeInto(f.toPage, "x");
        clickButton(f.printButton);
        spoolerWorks = false;
        typeInto(f.toPage, "3");
        clickButton(f.printButton);
        return mrCancel;
    });
    script.expectError("'x' 不是有效的整數.");
    script.expectPlainMessage("列印失敗.");
    f.ShowModal();
    script.verifyAllShown();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].printer, "Label");
    EXPECT_EQ(jobs[0].pages, (std::vector<int>{2, 3}));
    EXPECT_EQ(currentPrinterIndex(), 2);  // stays the application's printer

    // Without printers the list stays empty.
    setTestPrinters(TestPrinters{});
    TPrintPreviewForm none;
    EXPECT_EQ(none.printer->count(), 0);
}

// ---- export ----

namespace {

struct Export : PreviewForm {
    // Runs the export command of a preview over `grid` with the script's answers.
    void exportGrid(StringGrid* grid, ModalScript& script) {
        TPrintPreviewForm f;
        if (grid) f.setGrid(60, 130, grid, -1);
        f.exportButtonClick();
        script.verifyAllShown();
    }
    std::unique_ptr<StringGrid> pricedGrid() {
        auto g = makeGrid(2, {4, 5, 6, 64});
        g->setCell(3, 1, "1,234");
        g->setCell(2, 2, "租借");
        return g;
    }
};

}  // namespace

TEST_F(Export, WithoutAGridTheCommandIsRefused) {
    ModalScript script;
    script.expectMessage("無法使用這功能.");
    exportGrid(nullptr, script);
}

TEST_F(Export, CommaSeparatedWritesTheWideColumnsInBig5WithoutCommas) {
    auto grid = pricedGrid();
    const std::string file = path("list.csv");
    ModalScript script;
    script.expectSaveFile(file, [](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Comma 分隔檔案|*.csv|Excel File|*.xls");
        EXPECT_EQ(r.defaultExt, "csv");
    });
    script.expectQuestion("2 個資料已成功輸出到" + file + ", 開啟嗎?", true);
    script.expectShellOpen(ModalScript::fileUrl(file));
    exportGrid(grid.get(), script);
    EXPECT_EQ(readFile("list.csv"), toCp950("欄2,欄3\r\n1-2,1234\r\n租借,2-3\r\n"));
}

TEST_F(Export, ExcelKeepsTheTextsAndPacksTheColumns) {
    auto grid = pricedGrid();
    const std::string file = path("list.xls");
    ModalScript script;
    script.expectSaveFile(file);
    script.expectQuestion("2 個資料已成功輸出到" + file + ", 開啟嗎?", false);
    exportGrid(grid.get(), script);
    TKavExcel book(file);
    ASSERT_TRUE(book.opened());
    EXPECT_EQ(book.GetCell(1, 1), "欄2");
    EXPECT_EQ(book.GetCell(2, 2), "1,234");
    EXPECT_EQ(book.GetCell(1, 3), "租借");
    EXPECT_EQ(book.GetCell(3, 1), "");
}

TEST_F(Export, AHeadingOnlyGridWritesOneLine) {
    auto grid = makeGrid(0, {64, 64});
    const std::string file = path("empty.csv");
    ModalScript script;
    script.expectSaveFile(file);
    script.expectQuestion("0 個資料已成功輸出到" + file + ", 開啟嗎?", false);
    exportGrid(grid.get(), script);
    EXPECT_EQ(readFile("empty.csv"), toCp950("欄0,欄1\r\n"));
}

TEST_F(Export, OtherEndingsCancelAndDeclinedReplacementsLeaveFilesAlone) {
    auto grid = pricedGrid();
    writeFile("old.CSV", "old");
    writeFile("old.csv", "old");
    struct Case {
        std::string name;
        std::optional<bool> replace;  // the question, when it is asked
    } cases[] = {{"old.CSV", std::nullopt}, {"new.txt", std::nullopt}, {"old.csv", false}};
    for (const auto& c : cases) {
        ModalScript script;
        script.expectSaveFile(path(c.name));
        if (c.replace) script.expectQuestion("檔案存在, 取代它嗎?", *c.replace);
        exportGrid(grid.get(), script);
    }
    {
        ModalScript script;
        script.expectSaveFile(std::nullopt);
        exportGrid(grid.get(), script);
    }
    EXPECT_EQ(readFile("old.CSV"), "old");
    EXPECT_EQ(readFile("old.csv"), "old");
    EXPECT_FALSE(std::filesystem::exists(path("new.txt")));
}

TEST_F(Export, AReplacedFileHoldsTheNewRows) {
    auto grid = pricedGrid();
    writeFile("old.csv", "a much longer old content that must not survive");
    ModalScript script;
    script.expectSaveFile(path("old.csv"));
    script.expectQuestion("檔案存在, 取代它嗎?", true);
    script.expectQuestion("2 個資料已成功輸出到" + path("old.csv") + ", 開啟嗎?", false);
    exportGrid(grid.get(), script);
    EXPECT_EQ(readFile("old.csv"), toCp950("欄2,欄3\r\n1-2,1234\r\n租借,2-3\r\n"));
}

TEST_F(Export, AFailedWriteIsReportedWithTheSystemsReasonAndNeverAnnouncedAsDone) {
    auto grid = pricedGrid();
    const std::pair<const char*, const char*> cases[] = {{"missing/list.csv", "無法寫入檔案 "},
                                                         {"missing/list.xls", "無法儲存 Excel 檔案 "}};
    for (const auto& [name, what] : cases) {
        ModalScript script;
        script.expectSaveFile(path(name));
        script.expectMessage(std::string("檔案輸出失敗.\n") + what + path(name) + ": 找不到檔案或資料夾.");
        exportGrid(grid.get(), script);
    }
}
