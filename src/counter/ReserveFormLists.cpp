#include "counter/ReserveForm.h"
#include "counter/ReserveFormParts.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "platform/forms/Feedback.h"
#include "printing/PrintPreviewForm.h"

using namespace reserve;

ReserveListPage::ReserveListPage(TReserveForm& form, QWidget* parent) : ReservePage(form, parent) {
    reportTitle = addLabel(this, "報表", {0, 4}, 780, 34);
    reportTitle->setAlignment(Qt::AlignCenter);
    reportTitle->setFontColor(clWhite);
    reportTitle->setBold(true);
    QFont f = reportTitle->font();
    f.setPixelSize(24);
    reportTitle->setFont(f);
    paint(this, clMaroon);

    holdList = new StringGrid(this);
    holdList->setGeometry(0, 42, 780, 332);
    setUpReserveList(holdList);
    holdList->setDefaultRowHeight(18);
    holdList->setColCount(6);
    holdList->setRowCount(1);
    holdList->setFixedCols(0);

    noLendBook = addButton(this, {10, 382}, 170, 40, "查詢留貨未借");
    holdReport = addButton(this, {200, 382}, 170, 40, "留貨報表");
    requestReport = addButton(this, {390, 382}, 170, 40, "預留報表");
    cPrint = addButton(this, {580, 382}, 170, 40, "列印");
    cPrint->setEnabled(false);
    form.onClick(noLendBook, [this] { noLendBookClick(); });
    form.onClick(holdReport, [this] { holdReportClick(); });
    form.onClick(requestReport, [this] { requestReportClick(); });
    form.onClick(cPrint, [this] { cPrintClick(); });
}

void ReserveListPage::shown(const std::string& title) {
    reportTitle->setText(title);
    cPrint->setEnabled(true);
}

void ReserveListPage::noLendBookClick() {
    std::optional<std::vector<GridRow<ReadyHoldCol>>> rows = readyHoldRows();
    if (!rows) {
        showMessageBox("沒有資料.", &form_);
        return;
    }
    layGrid(holdList, readyHoldColumns, *rows);
    if (rows->empty()) {
        showMessageBox("沒有資料.", &form_);
        return;
    }
    shown("留貨未借報表");
}

void ReserveListPage::holdReportClick() {
    std::vector<GridRow<HoldReportCol>> rows = holdReportRows();
    if (rows.empty()) {
        showMessageBox("沒有資料.", &form_);
        return;
    }
    layGrid(holdList, holdReportColumns, rows);
    shown("留貨報表");
}

void ReserveListPage::requestReportClick() {
    std::vector<GridRow<RequestReportCol>> rows = requestReportRows();
    if (rows.empty()) {
        showMessageBox("沒有資料.", &form_);
        return;
    }
    layGrid(holdList, requestReportColumns, rows);
    shown("預留報表");
}

void ReserveListPage::cPrintClick() {
    BusyCursor busy;
    TPrintPreviewForm preview(&form_);
    preview.setHeading(shopName, reportTitle->text(), "");
    preview.setGrid(60, 130, holdList, -1);
    preview.ShowModal();
}
