#include "reports/ReportForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/PasswordGate.h"
#include "common/TimeForm.h"
#include "common/YesNoForm.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/LogFont.h"
#include "platform/forms/StringGrid.h"
#include "platform/text/Convert.h"
#include "reports/AgeReports.h"
#include "reports/BusinessReports.h"
#include "reports/DayReports.h"
#include "reports/GoodsReports.h"
#include "reports/OverdueReport.h"
#include "reports/ReportChart.h"
#include "reports/ShopReports.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QFont mingFont(const char* face, int pixels, bool bold) {
    LogFont lf;
    lf.height = -pixels;
    lf.weight = bold ? 700 : 400;
    lf.charSet = LogFont::chineseBig5Charset;
    lf.faceName = face;
    return qFont(lf);
}

}  // namespace

TReportForm::TReportForm(QWidget* owner) : Form(owner) {
    setFont(mingFont("新細明體", 16, true));
    resize(800, 600);

    auto* top = new QFrame(this);
    top->setAutoFillBackground(true);
    QPalette pal = top->palette();
    pal.setColor(QPalette::Window, qColor(clTeal));
    top->setPalette(pal);
    auto* buttons = new QGridLayout(top);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->setSpacing(4);

    auto* dayLabel = new Label("報表日期:", top);
    dayLabel->setFontColor(clWhite);
    buttons->addWidget(dayLabel, 0, 0);
    calendar = new DatePicker(top);
    calendar->setCalendarPopup(true);
    buttons->addWidget(calendar, 1, 0);

    auto button = [&](const char* caption, int row, int col) {
        auto* b = new PushButton(QString::fromUtf8(caption), top);
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b, row, col);
        return b;
    };
    // An action with its key and its button.
    auto action = [&](const char* caption, int key, int row, int col, QPushButton*& b, void (TReportForm::*handler)()) {
        b = button(caption, row, col);
        Action* a = addAction(caption, key, [this, handler] { (this->*handler)(); });
        a->bind(b);
        return a;
    };
    profitAction = action("營業狀況 F2", Qt::Key_F2, 0, 1, profitButton, &TReportForm::profitActionExecute);
    monthProfitAction = action("每月營業 F6", Qt::Key_F6, 0, 2, monthProfitButton, &TReportForm::monthProfitActionExecute);
    hasReturnReportAction =
        action("應還報表 F10", Qt::Key_F10, 0, 3, hasReturnReportButton, &TReportForm::hasReturnReportActionExecute);
    giftReport = button("贈券報表", 0, 4);
    discountReport = button("折扣報表", 0, 5);
    lendReportAction = action("租借報表 F3", Qt::Key_F3, 1, 1, lendReportButton, &TReportForm::lendReportActionExecute);
    memberAction = action("會員報表 F7", Qt::Key_F7, 1, 2, memberButton, &TReportForm::memberActionExecute);
    newProductAction = action("新貨報表 F11", Qt::Key_F11, 1, 3, newProductButton, &TReportForm::newProductActionExecute);
    inAction = action("進貨報表", 0, 1, 4, inButton, &TReportForm::inActionExecute);
    saveAction = action("儲存報表", 0, 1, 5, saveButton, &TReportForm::saveActionExecute);
    helpAction = action("說明 F1", Qt::Key_F1, 2, 0, helpButton, &TReportForm::helpActionExecute);
    returnReportAction =
        action("還貨報表 F4", Qt::Key_F4, 2, 1, returnReportButton, &TReportForm::returnReportActionExecute);
    couponAction = action("套票銷售 F8", Qt::Key_F8, 2, 2, couponButton, &TReportForm::couponActionExecute);
    oldReport = button("舊貨報表", 2, 3);
    outAction = action("銷貨報表", 0, 2, 4, outButton, &TReportForm::outActionExecute);
    printAction = action("列印", 0, 2, 5, printButton, &TReportForm::printActionExecute);
    couponExpireButton = button("套票到期", 3, 0);
    overDueAction = action("過期報表 F5", Qt::Key_F5, 3, 1, overDueButton, &TReportForm::overDueActionExecute);
    systemAction = action("系統報表 F9", Qt::Key_F9, 3, 2, systemButton, &TReportForm::systemActionExecute);
    noLendReport = button("滯借報表", 3, 3);
    noSaleReport = button("滯銷報表", 3, 4);
    cancelAction = action("退出 F12", Qt::Key_F12, 3, 5, cancelButton, &TReportForm::cancelActionExecute);
    onClick(giftReport, [this] { giftReportClick(); });
    onClick(discountReport, [this] { discountReportClick(); });
    onClick(oldReport, [this] { oldReportClick(); });
    onClick(couponExpireButton, [this] { couponExpireButtonClick(); });
    onClick(noLendReport, [this] { noLendReportClick(); });
    onClick(noSaleReport, [this] { noSaleReportClick(); });

    headerPanel = new Label("報表", this);
    headerPanel->setFixedHeight(30);
    headerPanel->setFrameShape(QFrame::Panel);
    headerPanel->setFrameShadow(QFrame::Raised);

    ReportPageControl = new QTabWidget(this);
    TabSheet1 = new QWidget;
    auto* sheet = new QVBoxLayout(TabSheet1);
    sheet->setContentsMargins(0, 0, 0, 0);
    grid = new StringGrid(TabSheet1);
    grid->setColCount(8);
    grid->setRowCount(1);
    grid->setFixedCols(0);
    grid->setFixedRows(0);
    grid->setDefaultColWidth(64);
    grid->setDefaultRowHeight(15);
    grid->setFont(mingFont("細明體", 13, false));
    grid->setColSizing(true);
    grid->setCellStyler(
        [this](int col, int row, const CellState& state, CellLook& look) { gridDrawCell(col, row, state, look); });
    sheet->addWidget(grid);
    tmpGrid = new StringGrid(TabSheet1);
    tmpGrid->setDefaultRowHeight(16);
    tmpGrid->setFixedCols(0);
    tmpGrid->setFont(grid->font());
    tmpGrid->hide();
    graphTab = new QWidget;
    auto* graph = new QVBoxLayout(graphTab);
    graph->setContentsMargins(0, 0, 0, 0);
    Chart1 = new TReportChart(graphTab);
    graph->addWidget(Chart1);
    ReportPageControl->addTab(TabSheet1, QStringLiteral("報表"));
    ReportPageControl->addTab(graphTab, QStringLiteral("圖表"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(headerPanel);
    layout->addWidget(ReportPageControl, 1);

    if (isLendingOnly()) {
        inButton->hide();
        outButton->hide();
        noSaleReport->hide();
        inAction->setEnabled(false);
        outAction->setEnabled(false);
    }
    setCaption(shopName + "-  報表");
    calendar->setStamp(kavorTDateTime::now().stamp);
    passwordGiven = false;
    ReportPageControl->setTabVisible(1, false);
    reportKind = ReportKind::None;
    groupFlag = 0;
    {
        dbCursor<Category> categories;
        categoryCount = categories.select();
    }
    {
        dbCursor<Config> settings;
        couponExpireButton->setVisible(settings.select() > 0 && settings->expireCoupon > 0);
    }
    printAction->setEnabled(false);
    saveAction->setEnabled(false);
    setWindowState(windowState() | Qt::WindowMaximized);
}

kavorTDateTime TReportForm::reportDay() const { return kavorTDateTime(calendar->stamp()); }

void TReportForm::gridDrawCell(int col, int row, const CellState& state, CellLook& look) const {
    look.textColor = clBlack;
    if (!state.fixed) {
        const int groupCol = groupColumnOf(reportKind);
        const std::string groupCell = groupCol >= 0 ? grid->cell(groupCol, row) : std::string();
        if (auto shade = rowShade(reportKind, row, categoryCount, groupCell)) look.background = *shade;
    }
    // Black cannot be read on the selection's dark fill.
    if (look.background == clHighlight) look.textColor = clHighlightText;
    look.align = col > leftCols ? CellAlign::Right : CellAlign::Left;
    look.indent = 1;
}

// ----- the steps every report shares ------------------------------------------------

bool TReportForm::askOrder(const char* first, const char* second) {
    TYesNoForm question(this);
    question.msg->setText("要從那個資料排列?");
    question.YesButton->setText(QString::fromUtf8(first));
    question.NoButton->setText(QString::fromUtf8(second));
    return question.ShowModal() == mrOk;
}

void TReportForm::runReport(const std::function<ReportTable()>& read) {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    ReportTable table;
    {
        BusyCursor busy;
        table = read();
    }
    showReport(table);
}

void TReportForm::showReport(const ReportTable& t) {
    leftCols = t.leftCols;
    reportKind = t.kind;
    const int rows = t.outcome == ReportOutcome::Rows ? static_cast<int>(t.rows.size()) : 0;
    setUpGrid(grid, t.columns, rows);
    switch (t.outcome) {
        case ReportOutcome::NoCategory:
            // Nothing to lay out: the headings alone, nothing read to end.
            printAction->setEnabled(false);
            saveAction->setEnabled(false);
            return;
        case ReportOutcome::NoData:
            printAction->setEnabled(false);
            saveAction->setEnabled(false);
            showMessageBox("沒有資料.", this);
            groupFlag = 0;
            break;
        case ReportOutcome::Rows: {
            for (int r = 0; r < rows; ++r) {
                const ReportRow& row = t.rows[static_cast<std::size_t>(r)];
                for (std::size_t c = 0; c < row.size() && c < t.columns.size(); ++c)
                    grid->setCell(static_cast<int>(c), r + 1, row[c]);
            }
            headerPanel->setText(t.summary);
            printAction->setEnabled(true);
            saveAction->setEnabled(true);
            const int groupCol = groupColumnOf(t.kind);
            groupFlag = groupCol >= 0 && rows > 0 && grid->cell(groupCol, rows) == "1" ? 1 : 0;
            break;
        }
    }
    database.commit();
    ReportPageControl->setTabVisible(1, false);
}

bool TReportForm::guardedReportAllowed(int bit) {
    if (passwordGiven) return true;
    switch (passwordGate(this, bit)) {
        case PasswordAnswer::Refused: return false;
        case PasswordAnswer::Given: passwordGiven = true; return true;
        case PasswordAnswer::Open: return true;
    }
    return false;
}

std::optional<kavorTDateTime> TReportForm::askAgeDate(const char* message, kavorTDateTime preset) {
    PeriodQuestion q;
    q.prompt = message;
    q.from = preset;
    q.to = kavorTDateTime::now();
    q.withTo = false;
    auto period = askPeriod(q, this);
    if (!period) return std::nullopt;
    return startOfDay(period->from);
}

// ----- the reports ---------------------------------------------------------------------

void TReportForm::profitActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    if (!guardedReportAllowed(passwordBusinessStatus)) return;
    runReport([this] { return businessStatusReport(reportDay(), isLendingOnly()); });
}

void TReportForm::monthProfitActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    if (!guardedReportAllowed(passwordMonthlyReport)) return;
    MonthlyReport month;
    runReport([&] {
        month = monthlyReport(reportDay(), kavorTDateTime::now(), isLendingOnly(), shopName);
        return month.table;
    });
    if (month.table.outcome == ReportOutcome::NoCategory) return;
    Chart1->fill(month.bars, month.line, month.chartTitle);
    ReportPageControl->setTabVisible(1, true);
}

void TReportForm::lendReportActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    const bool byMember = askOrder("會員", "時間");
    runReport([&] { return lendReport(reportDay(), byMember); });
}

void TReportForm::returnReportActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    const bool byMember = askOrder("會員", "時間");
    runReport([&] { return returnReport(reportDay(), byMember); });
}

void TReportForm::giftReportClick() {
    runReport([this] { return ::giftReport(reportDay()); });
}

void TReportForm::discountReportClick() {
    runReport([this] { return ::discountReport(reportDay()); });
}

void TReportForm::couponExpireButtonClick() {
    runReport([] {
        dbCursor<Config> settings;
        const int days = settings.select() > 0 ? settings->expireCoupon : 0;
        return couponExpiryReport(kavorTDateTime::today(), days);
    });
}

void TReportForm::overDueActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    std::string typed = "1";
    if (!askFigure("顯示過期日數大過:", typed, this)) return;
    // Not a whole number: the conversion error ends the command.
    const int days = strToInt(typed);
    if (days <= 0) return;
    const bool byDays = askOrder("日數", "會員");
    runReport([&] { return overdueReport(reportDay(), kavorTDateTime::now(), days, byDays); });
}

void TReportForm::inActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    const bool byTime = askOrder("進貨時間", "進貨貨品");
    runReport([&] { return stockInReport(reportDay(), byTime); });
}

void TReportForm::outActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    const bool byMember = askOrder("會員", "貨品");
    runReport([&] { return salesReport(reportDay(), byMember); });
}

void TReportForm::memberActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    TYesNoForm question(this);
    question.msg->setText("根據那個資料排列?");
    question.YesButton->setText("套票");
    question.NoButton->setText("值分");
    const bool byCoupon = question.ShowModal() == mrOk;
    runReport([&] { return memberReport(byCoupon); });
}

void TReportForm::systemActionExecute() {
    runReport([] { return systemReport(isLendingOnly()); });
}

void TReportForm::hasReturnReportActionExecute() {
    runReport([this] { return dueTodayReport(reportDay()); });
}

void TReportForm::couponActionExecute() {
    runReport([this] { return couponSalesReport(reportDay()); });
}

void TReportForm::newProductActionExecute() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    auto from = askAgeDate("請輸入那日入貨日期後為新貨:", kavorTDateTime(kavorTDateTime::today() - 30.0));
    // A cancelled date changes nothing: the grid keeps the report it shows.
    if (!from) return;
    runReport([&] { return newGoodsReport(*from); });
}

void TReportForm::oldReportClick() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    auto from = askAgeDate("請輸入那日入貨日期前為舊貨:", sameMonthLastYear(kavorTDateTime::today()));
    if (!from) return;
    runReport([&] { return oldGoodsReport(*from); });
}

void TReportForm::noLendReportClick() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    auto from = askAgeDate("請輸入那日後未租借:", sameMonthLastYear(kavorTDateTime::today()));
    runReport([&] { return from ? slowLendingReport(*from) : slowLendingReport(std::nullopt); });
}

void TReportForm::noSaleReportClick() {
    ReportPageControl->setCurrentIndex(0);
    grid->setFocus();
    auto from = askAgeDate("請輸入那日後未銷售:", sameMonthLastYear(kavorTDateTime::today()));
    runReport([&] { return from ? slowSellingReport(*from) : slowSellingReport(std::nullopt); });
}

// ----- help and closing ------------------------------------------------------------------

void TReportForm::helpActionExecute() { openHelpPage("report.htm"); }

void TReportForm::cancelActionExecute() { closeForm(); }
