#include "reports/ReportForm.h"

#include "reports/ReportChart.h"

#include "ReportShop.h"
#include "common/Globals.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Cp950.h"
#include "common/TimeForm.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class ReportScreen : public ReportShop {
protected:
    void SetUp() override {
        ReportShop::SetUp();
        shopName = "書店";
        editionCode = 0;
    }
    void TearDown() override {
        editionCode = 0;
        ReportShop::TearDown();
    }
    static std::vector<std::string> gridRow(const StringGrid& g, int row) {
        std::vector<std::string> out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cell(c, row));
        return out;
    }
    // The lend report of the calendar's day, by member.
    static void runLendReport(TReportForm& form, bool byMember = true) {
        ModalScript script;
        script.expectQuestion("要從那個資料排列?", byMember);
        pressKey(&form, Qt::Key_F3);
        script.verifyAllShown();
    }
    // Something written and not committed: a report's commit keeps it.
    void pendingWrite() { addMember(99, "未存"); }
    int membersAfterRollback() {
        database.rollback();
        return count<Member>();
    }
};

TEST_F(ReportScreen, OpensOnTodayWithNothingToPrint) {
    TReportForm form(nullptr);
    EXPECT_EQ(form.caption(), "書店-  報表");
    EXPECT_EQ(form.reportDay().day(), 14);
    EXPECT_EQ(form.headerPanel->text(), "報表");
    EXPECT_FALSE(form.printAction->isEnabled());
    EXPECT_FALSE(form.saveAction->isEnabled());
    EXPECT_FALSE(form.ReportPageControl->isTabVisible(1));
    EXPECT_EQ(form.categoryCount, 2);
    EXPECT_EQ(form.reportKind, 0);
    for (QPushButton* b : {form.inButton, form.outButton, form.noSaleReport, form.couponExpireButton})
        EXPECT_FALSE(b->isHidden());
}

TEST_F(ReportScreen, EditionAndCouponValidityChooseTheButtons) {
    editionCode = 1;
    dbCursor<Config> c(dbCursorForUpdate);
    c.select();
    c->expireCoupon = 0;
    c.update();
    TReportForm form(nullptr);
    for (QPushButton* b : {form.inButton, form.outButton, form.noSaleReport, form.couponExpireButton})
        EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(form.inAction->isEnabled());
    EXPECT_FALSE(form.outAction->isEnabled());
    EXPECT_FALSE(form.oldReport->isHidden());
    EXPECT_FALSE(form.noLendReport->isHidden());
}

TEST_F(ReportScreen, AReportFillsTheGridShadesItsGroupsAndCommits) {
    TReportForm form(nullptr);
    pendingWrite();
    runLendReport(form);
    EXPECT_EQ(form.reportKind, ReportKind::Lend);
    EXPECT_EQ(form.leftCols, 4);
    ASSERT_EQ(form.grid->rowCount(), 8);
    EXPECT_EQ(form.grid->fixedRows(), 1);
    EXPECT_EQ(gridRow(*form.grid, 0), (std::vector<std::string>{"會號", "會員名稱", "類別", "貨品名稱", "期", "租金",
                                                                 "贈券", "套票", "按金", "交還", "時間", ""}));
    EXPECT_EQ(form.grid->colWidth(11), 0);
    EXPECT_EQ(form.grid->colWidth(3), 200);
    EXPECT_EQ(form.headerPanel->text(), "14/12 租借報表 --- 總數: 7 總金額: 53 總贈券: 2");
    EXPECT_TRUE(form.printAction->isEnabled());
    EXPECT_TRUE(form.saveAction->isEnabled());
    EXPECT_EQ(membersAfterRollback(), 5);

    // Groups 1, 1, 0, 0, 0, 1, 1: rows 3 to 5 shaded.
    std::vector<bool> shaded;
    for (int r = 1; r < 8; ++r) shaded.push_back(form.grid->cellLook(0, r).background == groupShade);
    EXPECT_EQ(shaded, (std::vector<bool>{false, false, true, true, true, false, false}));
    CellLook heading = form.grid->cellLook(2, 0);
    EXPECT_EQ(heading.background, form.grid->fixedColor());
    EXPECT_EQ(form.grid->cellLook(4, 1).align, CellAlign::Left);
    EXPECT_EQ(form.grid->cellLook(5, 1).align, CellAlign::Right);
    EXPECT_EQ(form.grid->cellLook(5, 1).textColor, clBlack);
    // The selected cell is written in the selection's own text colour.
    EXPECT_EQ(form.grid->cellLook(1, 1).background, clHighlight);
    EXPECT_EQ(form.grid->cellLook(1, 1).textColor, clHighlightText);
}

TEST_F(ReportScreen, AnEmptyDayKeepsTheHeadingsAndDisablesPrinting) {
    TReportForm form(nullptr);
    runLendReport(form, false);
    form.calendar->setStamp(at(10).stamp);
    pendingWrite();
    ModalScript script;
    script.expectQuestion("要從那個資料排列?", false).expectMessage("沒有資料.");
    pressKey(&form, Qt::Key_F4);
    script.verifyAllShown();
    EXPECT_EQ(form.grid->rowCount(), 1);
    EXPECT_EQ(form.grid->cell(12, 0), "");
    EXPECT_EQ(form.grid->cell(11, 0), "時間");
    EXPECT_EQ(form.headerPanel->text(), "14/12 租借報表 --- 總數: 7 總金額: 53 總贈券: 2");
    EXPECT_FALSE(form.printAction->isEnabled());
    EXPECT_FALSE(form.saveAction->isEnabled());
    EXPECT_EQ(form.reportKind, ReportKind::Return);
    EXPECT_EQ(membersAfterRollback(), 5);
}

TEST_F(ReportScreen, SavingWritesEveryColumnInCp950WithCrLf) {
    TReportForm form(nullptr);
    form.calendar->setStamp(at(12).stamp);
    runLendReport(form);
    ModalScript script;
    const std::string file = path("lend.csv");
    script.expectSaveFile(file, [](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Comma 分隔檔案|*.csv");
        EXPECT_EQ(r.defaultExt, "csv");
    });
    script.expectMessage("報表已成功存到" + file);
    clickButton(form.saveButton);
    script.verifyAllShown();
    const std::string expected = toCp950(
        "會號,會員名稱,類別,貨品名稱,期,租金,贈券,套票,按金,交還,時間,\r\n"
        "5,李小明,小說,三國,3,$ 1000,0,0,$ 30,13/12,15:00,1\r\n");
    EXPECT_EQ(readFile("lend.csv"), expected);

    // Over an existing file: "否" leaves it as it was.
    writeFile("lend.csv", "old");
    script.expectSaveFile(file).expectQuestion("檔案存在, 取代它嗎?", false);
    clickButton(form.saveButton);
    script.verifyAllShown();
    EXPECT_EQ(readFile("lend.csv"), "old");
    script.expectSaveFile(file).expectQuestion("檔案存在, 取代它嗎?", true).expectMessage("報表已成功存到" + file);
    clickButton(form.saveButton);
    script.verifyAllShown();
    EXPECT_EQ(readFile("lend.csv"), expected);

    // A file that cannot be written is reported, never as saved.
    script.expectSaveFile(path("no such folder/lend.csv"))
        .expectMessage("檔案輸出失敗.\n無法寫入檔案 " + path("no such folder/lend.csv") + ": 找不到檔案或資料夾.");
    clickButton(form.saveButton);
    script.verifyAllShown();
}

TEST_F(ReportScreen, PrintingPutsTheHeadingAndTheGridOnThePreview) {
    TReportForm form(nullptr);
    runLendReport(form);
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        const PrintDocument& doc = p.GmPreview1->document();
        EXPECT_EQ(doc.footer.left, "14/12/2026");
        EXPECT_EQ(p.sourceGrid, form.grid);
        EXPECT_EQ(p.lastLeftCol, 4);
        const auto& items = doc.items(1);
        if (items.empty()) {
            ADD_FAILURE() << "nothing printed";
            return mrCancel;
        }
        const PrintItem& heading = items.front();
        EXPECT_EQ(heading.text, "14/12 租借報表 --- 總數: 7 總金額: 53 總贈券: 2");
        EXPECT_EQ(heading.x1, toUnits(60, PrintUnit::Pixels));
        EXPECT_EQ(heading.y1, toUnits(50, PrintUnit::Pixels));
        EXPECT_TRUE(heading.font.bold);
        EXPECT_TRUE(heading.font.underline);
        EXPECT_EQ(heading.font.size, 14);
        bool member = false;
        for (const auto& item : items) member = member || item.text == "陳大文";
        EXPECT_TRUE(member);
        return mrCancel;
    });
    clickButton(form.printButton);
    script.verifyAllShown();
}

TEST_F(ReportScreen, TheGuardedReportsAskTheirPasswordOncePerScreen) {
    dbCursor<Config> c(dbCursorForUpdate);
    c.select();
    c->password = "1234";
    c->passwordSet = 0x04 | 0x08;
    c.update();
    database.commit();
    {
        TReportForm form(nullptr);
        ModalScript script;
        script.expectPassword("1").expectMessage("密碼錯誤.");
        pressKey(&form, Qt::Key_F2);
        script.verifyAllShown();
        EXPECT_EQ(form.reportKind, 0);
        script.expectPassword(std::nullopt);
        pressKey(&form, Qt::Key_F6);
        script.verifyAllShown();
        EXPECT_FALSE(form.passwordGiven);
        script.expectPassword("1234");
        pressKey(&form, Qt::Key_F6);
        script.verifyAllShown();
        EXPECT_EQ(form.reportKind, ReportKind::Monthly);
        pressKey(&form, Qt::Key_F2);
        pressKey(&form, Qt::Key_F6);
        script.verifyAllShown();
        EXPECT_EQ(form.reportKind, ReportKind::Monthly);
    }
    // Bit 0x08 clear: the monthly report spares the business status nothing.
    c.select();
    c->passwordSet = 0x04;
    c.update();
    database.commit();
    TReportForm form(nullptr);
    ModalScript script;
    pressKey(&form, Qt::Key_F6);
    script.verifyAllShown();
    script.expectPassword("1234");
    pressKey(&form, Qt::Key_F2);
    script.verifyAllShown();
    EXPECT_EQ(form.reportKind, ReportKind::BusinessStatus);
}

// The texts printed on each page of a preview.
std::vector<std::vector<std::string>> pageTexts(const TPrintPreviewForm& p) {
    std::vector<std::vector<std::string>> pages;
    const PrintDocument& doc = p.GmPreview1->document();
    for (int page = 1; page <= doc.pageCount(); ++page) {
        pages.emplace_back();
        for (const auto& item : doc.items(page))
            if (!item.text.empty()) pages.back().push_back(item.text);
    }
    return pages;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(ReportScreen, TheMonthlyReportShowsItsChartAndPrintsWholeDays) {
    // Five categories and the 16th: blocks of 7 rows, 119 rows in all.
    for (const char* name : {"雜誌", "畫冊", "報紙"}) addCategory(name);
    database.commit();
    setClock(2026, 12, 16, 10, 0, 0);
    TReportForm form(nullptr);
    pressKey(&form, Qt::Key_F6);
    ASSERT_EQ(form.grid->rowCount(), 119);
    EXPECT_EQ(form.reportKind, ReportKind::Monthly);
    EXPECT_EQ(form.leftCols, 2);
    EXPECT_TRUE(form.ReportPageControl->isTabVisible(1));
    EXPECT_EQ(form.grid->cellLook(0, 7).background, clSilver);
    EXPECT_NE(form.grid->cellLook(0, 6).background, clSilver);

    // The chart, read back from its series.
    const auto bars = form.Chart1->barPoints();
    ASSERT_EQ(bars.size(), 16u);
    EXPECT_EQ(bars[13].value, 53);  // the 14th: rent, no money fines
    EXPECT_EQ(bars[13].label, "14");
    EXPECT_EQ(bars[13].color, clAqua);
    EXPECT_EQ(bars[15].color, clRed);
    const auto line = form.Chart1->linePoints();
    ASSERT_EQ(line.size(), 16u);
    EXPECT_EQ(line[12].value, 1);
    EXPECT_EQ(line[13].value, 3);
    EXPECT_EQ(line[0].color, clGreen);
    EXPECT_EQ(form.Chart1->titleLines(), (std::vector<std::string>{"書店", form.headerPanel->text()}));

    // Printed in three parts of whole blocks: rows 1-48, 50-97 and 99-118.
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        const auto pages = pageTexts(p);
        EXPECT_EQ(pages.size(), 3u);
        if (pages.size() != 3u) return mrCancel;
        for (const auto& page : pages) EXPECT_TRUE(has(page, form.headerPanel->text()));
        EXPECT_TRUE(has(pages[0], "12月") && has(pages[0], "06/12") && !has(pages[0], "07/12"));
        EXPECT_TRUE(has(pages[1], "07/12") && has(pages[1], "13/12") && !has(pages[1], "14/12"));
        EXPECT_TRUE(has(pages[2], "14/12") && has(pages[2], "16/12"));
        EXPECT_EQ(p.sourceGrid, form.grid);
        // Every part keeps the rows as high as the report's grid has them.
        const PrintDocument& doc = p.GmPreview1->document();
        const double rowHeight = toUnits(form.grid->rowHeight(1), PrintUnit::Pixels);
        for (int page = 1; page <= doc.pageCount(); ++page)
            for (const auto& item : doc.items(page))
                if (item.kind == PrintItemKind::TextBox) {
                    EXPECT_NEAR(item.y2 - item.y1, rowHeight, 1e-6) << item.text;
                }
        return mrCancel;
    });
    clickButton(form.printButton);
    script.verifyAllShown();
    EXPECT_EQ(form.grid->rowCount(), 119);
    EXPECT_EQ(form.grid->cell(0, 99), "14/12");

    // With the chart tab in front the chart goes to the printer, landscape.
    std::vector<PageOrientation> printed;
    setPrintSpooler([&](const PrintDocument& doc, const std::string&, const std::vector<int>& pages) {
        printed.push_back(doc.orientation());
        EXPECT_EQ(pages, std::vector<int>{1});
        EXPECT_EQ(doc.items(1).size(), 1u);
        // The picture shows the bars: the 14th's in aqua.
        const QImage& picture = doc.items(1).front().picture;
        bool aqua = false;
        for (int y = 0; y < picture.height() && !aqua; ++y)
            for (int x = 0; x < picture.width() && !aqua; ++x) aqua = picture.pixel(x, y) == qColor(clAqua).rgb();
        EXPECT_TRUE(aqua);
        return true;
    });
    form.ReportPageControl->setCurrentIndex(1);
    clickButton(form.printButton);
    setPrintSpooler(nullptr);
    EXPECT_EQ(printed, std::vector<PageOrientation>{PageOrientation::Landscape});

    // Another report hides the chart again.
    pressKey(&form, Qt::Key_F2);
    EXPECT_FALSE(form.ReportPageControl->isTabVisible(1));
    EXPECT_EQ(form.grid->rowCount(), 7);  // five categories and the total
}

TEST_F(ReportScreen, AMonthOfMoreCategoriesThanAPageStillPrints) {
    for (int i = 0; i < 46; ++i) addCategory("類" + std::to_string(i));
    database.commit();
    setClock(2026, 12, 2, 10, 0, 0);
    TReportForm form(nullptr);
    pressKey(&form, Qt::Key_F6);
    ASSERT_EQ(form.grid->rowCount(), 50 * 3);
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        const auto pages = pageTexts(p);
        int headings = 0;
        for (const auto& page : pages) headings += has(page, form.headerPanel->text()) ? 1 : 0;
        EXPECT_EQ(headings, 3);  // one part per block
        return mrCancel;
    });
    clickButton(form.printButton);
    script.verifyAllShown();
}

TEST_F(ReportScreen, OverdueAsksTheDaysThenTheOrder) {
    TReportForm form(nullptr);
    runLendReport(form);
    ModalScript script;
    // Cancelled, or no positive number: nothing changes, nothing asked more.
    script.expectTextInput("顯示過期日數大過:", std::nullopt);
    pressKey(&form, Qt::Key_F5);
    script.expectTextInput("顯示過期日數大過:", "0");
    pressKey(&form, Qt::Key_F5);
    script.expectTextInput("顯示過期日數大過:", "x").expectError("'x' 不是有效的整數.");
    pressKey(&form, Qt::Key_F5);
    script.verifyAllShown();
    EXPECT_EQ(form.reportKind, ReportKind::Lend);

    form.calendar->setStamp(at(19).stamp);
    script.expectTextInput("顯示過期日數大過:", "1").expectQuestion("要從那個資料排列?", false);
    pressKey(&form, Qt::Key_F5);
    script.verifyAllShown();
    EXPECT_EQ(form.reportKind, ReportKind::Overdue);
    EXPECT_EQ(gridRow(*form.grid, 1), (std::vector<std::string>{"3", "陳大文", "小說", "三國", "1", "16/12", "3",
                                                                 "$ 7.5", "1"}));
    EXPECT_EQ(form.headerPanel->text(), "過期報表 總數: 4   過期總數: 4   總罰款: $ 23");
    EXPECT_EQ(form.groupFlag, 1);  // the last group's: the non-member's

    // None overdue now: disabled, one heading row, the bar as it was.
    form.calendar->setStamp(at(14).stamp);
    script.expectTextInput("顯示過期日數大過:", "1")
        .expectQuestion("要從那個資料排列?", true)
        .expectMessage("沒有資料.");
    pressKey(&form, Qt::Key_F5);
    script.verifyAllShown();
    EXPECT_EQ(form.grid->rowCount(), 1);
    EXPECT_FALSE(form.printAction->isEnabled());
    EXPECT_EQ(form.headerPanel->text(), "過期報表 總數: 4   過期總數: 4   總罰款: $ 23");
}

TEST_F(ReportScreen, TheAgeReportsAskTheirDay) {
    TReportForm form(nullptr);
    runLendReport(form);
    ModalScript script;
    // New goods cancelled: the grid keeps its report.
    script.expectForm<TTimeForm>([](TTimeForm& t) {
        EXPECT_EQ(t.msg->text(), "請輸入那日入貨日期後為新貨:");
        EXPECT_EQ(formatDate(kavorTDateTime(t.from->stamp())), "2026/11/14");
        EXPECT_TRUE(t.categoryPanel->isHidden());
        return mrCancel;
    });
    pressKey(&form, Qt::Key_F11);
    script.verifyAllShown();
    EXPECT_EQ(form.reportKind, ReportKind::Lend);
    EXPECT_EQ(form.grid->rowCount(), 8);

    // The slow reports cancelled: no data.
    script.expectForm<TTimeForm>([](TTimeForm& t) {
        EXPECT_EQ(t.msg->text(), "請輸入那日後未租借:");
        EXPECT_EQ(formatDate(kavorTDateTime(t.from->stamp())), "2025/12/01");
        return mrCancel;
    });
    script.expectMessage("沒有資料.");
    clickButton(form.noLendReport);
    script.verifyAllShown();
    EXPECT_EQ(form.reportKind, ReportKind::SlowLending);
    EXPECT_EQ(form.grid->cell(7, 0), "最近租借");

    // Every copy entered today is new since yesterday.
    script.expectForm<TTimeForm>([](TTimeForm& t) {
        t.from->setStamp(at(13).stamp);
        return mrOk;
    });
    pressKey(&form, Qt::Key_F11);
    script.verifyAllShown();
    EXPECT_EQ(form.grid->rowCount(), 9);
    EXPECT_EQ(form.headerPanel->text(), "新貨報表 總數: 8 入貨日期 2026/12/13 後");
}

TEST_F(ReportScreen, EveryReportButtonRuns) {
    TReportForm form(nullptr);
    ModalScript script;
    auto order = [&] { script.expectQuestion("要從那個資料排列?", true); };
    auto ageDay = [&] { script.expectForm<TTimeForm>([](TTimeForm&) { return mrOk; }); };
    struct Run {
        std::function<void()> expect;
        std::function<void()> press;
        int kind;
    };
    auto key = [&](int k) { return [&form, k] { pressKey(&form, k); }; };
    auto click = [](QPushButton* b) { return [b] { clickButton(b); }; };
    const std::vector<Run> runs = {
        {[] {}, key(Qt::Key_F2), ReportKind::BusinessStatus},
        {[] {}, key(Qt::Key_F6), ReportKind::Monthly},
        {order, key(Qt::Key_F3), ReportKind::Lend},
        {order, key(Qt::Key_F4), ReportKind::Return},
        {[&] { script.expectTextInput("顯示過期日數大過:", "1").expectQuestion("要從那個資料排列?", true)
                     .expectMessage("沒有資料."); },
         key(Qt::Key_F5), ReportKind::Overdue},
        {[&] { order(); script.expectMessage("沒有資料."); }, click(form.inButton), ReportKind::StockIn},
        {[&] { order(); script.expectMessage("沒有資料."); }, click(form.outButton), ReportKind::Sales},
        {[&] { script.expectQuestion("根據那個資料排列?", false); }, key(Qt::Key_F7), ReportKind::Members},
        {[] {}, key(Qt::Key_F9), ReportKind::System},
        {[&] { script.expectMessage("沒有資料."); }, key(Qt::Key_F10), ReportKind::DueToday},
        {ageDay, key(Qt::Key_F11), ReportKind::NewGoods},
        {[&] { script.expectMessage("沒有資料."); }, key(Qt::Key_F8), ReportKind::CouponSales},
        {[&] { ageDay(); script.expectMessage("沒有資料."); }, click(form.oldReport), ReportKind::OldGoods},
        {[&] { ageDay(); script.expectMessage("沒有資料."); }, click(form.noLendReport), ReportKind::SlowLending},
        {[&] { ageDay(); script.expectMessage("沒有資料."); }, click(form.noSaleReport), ReportKind::SlowSelling},
        {[] {}, click(form.giftReport), ReportKind::Lend},
        {[] {}, click(form.discountReport), ReportKind::Lend},
        {[&] { script.expectMessage("沒有資料."); }, click(form.couponExpireButton), ReportKind::Members},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.kind);
        form.reportKind = 0;
        r.expect();
        r.press();
        script.verifyAllShown();
        EXPECT_EQ(form.reportKind, r.kind);
    }
}

TEST_F(ReportScreen, HelpAndClosing) {
    const std::string savedFolder = database.folder;
    database.folder = folder.string();
    TReportForm form(nullptr);
    ModalScript script;
    pressKey(&form, Qt::Key_F1);  // no help page: nothing happens
    script.expectShellOpen(addHelpPage("report.htm"));
    pressKey(&form, Qt::Key_F1);
    script.verifyAllShown();
    database.folder = savedFolder;
    script.expectForm<TReportForm>([](TReportForm& f) { pressKey(&f, Qt::Key_F12); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    script.verifyAllShown();
}

}  // namespace
