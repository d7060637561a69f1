#pragma once
// The report screen: eighteen reports of the shop, each read into one grid,
// printed through the print preview and saved as a comma-separated file.
// Each report's rows come from a rule without widgets (the *Reports.h
// units); the screen asks the questions, lays the rows into the grid and
// commits the read.
//
//   TReportForm reports(this);
//   reports.ShowModal();
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/GridModel.h"
#include "reports/ReportRules.h"

#include <QPushButton>

#include <functional>
#include <string>

class QTabWidget;
class StringGrid;
class TReportChart;

class TReportForm : public Form {
    Q_OBJECT

public:
    explicit TReportForm(QWidget* owner = nullptr);

    DatePicker* calendar;  // the report day
    Label* headerPanel;    // the summary line of the report in the grid
    QTabWidget* ReportPageControl;
    QWidget* TabSheet1;  // "報表"
    QWidget* graphTab;   // "圖表", shown only after the monthly report
    StringGrid* grid;
    StringGrid* tmpGrid;  // never shown: holds a printed part of the monthly report
    TReportChart* Chart1;

    Action* profitAction;           // "營業狀況 F2"
    Action* monthProfitAction;      // "每月營業 F6"
    Action* lendReportAction;       // "租借報表 F3"
    Action* returnReportAction;     // "還貨報表 F4"
    Action* overDueAction;          // "過期報表 F5"
    Action* inAction;               // "進貨報表"
    Action* outAction;              // "銷貨報表"
    Action* memberAction;           // "會員報表 F7"
    Action* systemAction;           // "系統報表 F9"
    Action* hasReturnReportAction;  // "應還報表 F10"
    Action* newProductAction;       // "新貨報表 F11"
    Action* couponAction;           // "套票銷售 F8"
    Action* helpAction;             // "說明 F1"
    Action* printAction;            // "列印"
    Action* saveAction;             // "儲存報表"
    Action* cancelAction;           // "退出 F12"

    QPushButton* profitButton;
    QPushButton* monthProfitButton;
    QPushButton* lendReportButton;
    QPushButton* returnReportButton;
    QPushButton* overDueButton;
    QPushButton* inButton;
    QPushButton* outButton;
    QPushButton* memberButton;
    QPushButton* systemButton;
    QPushButton* hasReturnReportButton;
    QPushButton* newProductButton;
    QPushButton* couponButton;
    QPushButton* helpButton;
    QPushButton* printButton;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* oldReport;           // "舊貨報表"
    QPushButton* noLendReport;        // "滯借報表"
    QPushButton* noSaleReport;        // "滯銷報表"
    QPushButton* giftReport;          // "贈券報表"
    QPushButton* discountReport;      // "折扣報表"
    QPushButton* couponExpireButton;  // "套票到期"

    int reportKind = ReportKind::None;
    int leftCols = 0;
    int categoryCount = 0;
    int groupFlag = 0;
    bool passwordGiven = false;

    void profitActionExecute();
    void monthProfitActionExecute();
    void lendReportActionExecute();
    void returnReportActionExecute();
    void overDueActionExecute();
    void inActionExecute();
    void outActionExecute();
    void memberActionExecute();
    void systemActionExecute();
    void hasReturnReportActionExecute();
    void newProductActionExecute();
    void couponActionExecute();
    void oldReportClick();
    void noLendReportClick();
    void noSaleReportClick();
    void giftReportClick();
    void discountReportClick();
    void couponExpireButtonClick();
    void helpActionExecute();
    void printActionExecute();
    void saveActionExecute();
    void cancelActionExecute();

    // The fill of a grid cell as the screen draws it.
    void gridDrawCell(int col, int row, const CellState& state, CellLook& look) const;

    // The report day (the date of `calendar`).
    kavorTDateTime reportDay() const;

private:
    // Report tab, grid focus; then the report read under the busy cursor and shown.
    void runReport(const std::function<ReportTable()>& read);
    // Lays a report into the grid and the heading bar, then ends the read.
    void showReport(const ReportTable& table);
    // The order question; true for the first order.
    bool askOrder(const char* first, const char* second);
    // The password of the two guarded reports, asked once per screen.
    bool guardedReportAllowed(int bit);
    // The date asked by the goods age reports; nothing when cancelled.
    std::optional<kavorTDateTime> askAgeDate(const char* message, kavorTDateTime preset);
};
