// The report screen's printing and saving.
#include "reports/ReportForm.h"

#include "common/Dialogs.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintFont.h"
#include "printing/GridExport.h"
#include "printing/PrintPreviewForm.h"
#include "reports/ReportChart.h"

#include <QTabWidget>

#include <cstdio>
#include <filesystem>

namespace {

// "31/01/2003"
std::string footerDate(kavorTDateTime d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    return buf;
}

void drawHeading(TPrintPreviewForm& preview, const StringGrid& grid, const std::string& heading) {
    PageCanvas& canvas = preview.GmPreview1->canvas();
    canvas.font = fontFromQFont(grid.font());
    canvas.font.bold = true;
    canvas.font.underline = true;
    canvas.font.size = 14;
    canvas.textOut(60, 50, heading, PrintUnit::Pixels);
}

// tmpGrid becomes the heading row of `from` followed by its rows first to
// last, each as high as in `from`, so a printed part looks like the report.
void copyRows(const StringGrid& from, StringGrid& to, int first, int last) {
    to.setRowCount(1);
    to.setFixedRows(0);
    to.clearCells(0);
    to.setColCount(from.colCount());
    for (int c = 0; c < from.colCount(); ++c) to.setColWidth(c, from.colWidth(c));
    to.setRowCount(last - first + 2);
    to.setFixedRows(1);
    for (int c = 0; c < from.colCount(); ++c) {
        to.setCell(c, 0, from.cell(c, 0));
        for (int r = first; r <= last; ++r) to.setCell(c, r - first + 1, from.cell(c, r));
    }
    to.setRowHeight(0, from.rowHeight(0));
    for (int r = first; r <= last; ++r) to.setRowHeight(r - first + 1, from.rowHeight(r));
}

}  // namespace

void TReportForm::printActionExecute() {
    TPrintPreviewForm preview(this);
    PrintDocument& doc = preview.GmPreview1->document();
    doc.footer.left = footerDate(kavorTDateTime::today());
    if (ReportPageControl->currentWidget() == graphTab) {
        if (!Chart1->printLandscape()) plainMessageBox("列印失敗.");
        return;
    }
    BusyCursor busy;
    preview.GmPreview1->clear();
    const std::string heading = headerPanel->text();
    if (reportKind != ReportKind::Monthly) {
        drawHeading(preview, *grid, heading);
        preview.setGrid(60, 80, grid, leftCols);
    } else {
        // Whole blocks per page: a page never splits a day.
        const auto parts = monthlyPrintParts(grid->rowCount(), categoryCount + 2);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) doc.newPage();
            drawHeading(preview, *grid, heading);
            copyRows(*grid, *tmpGrid, parts[i].first, parts[i].second);
            preview.setGrid(60, 80, tmpGrid, leftCols);
        }
        // The export writes the whole report, not the last part.
        preview.sourceGrid = grid;
    }
    preview.ShowModal();
}

void TReportForm::saveActionExecute() {
    FileDialogRequest request;
    request.save = true;
    request.filter = "Comma 分隔檔案|*.csv";
    request.defaultExt = "csv";
    auto choice = chooseFile(request);
    if (!choice) return;
    const std::string name = choice->fileName;
    std::error_code ec;
    if (std::filesystem::exists(name, ec) && !askYesNo("檔案存在, 取代它嗎?", this)) return;
    // Every column, the hidden group column too.
    std::string error;
    if (!writeCommaSeparated(name, gridExportRows(*grid, -1), error)) {
        showMessageBox(exportFailureText(error), this);
        return;
    }
    showMessageBox("報表已成功存到" + name, this);
}
