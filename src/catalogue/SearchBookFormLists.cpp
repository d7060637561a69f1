// The picker's three lists, its print and the save of its grid.
#include "catalogue/BookFile.h"
#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/PickerParts.h"
#include "common/TimeForm.h"
#include "platform/forms/Feedback.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "printing/ListPrint.h"

#include <optional>

void TSearchBookForm::emptyGrid(const std::string& column4Heading) {
    grid->setRowCount(1);
    grid->setCell(4, 0, column4Heading);
}

void TSearchBookForm::showListRows(const BookListRows& rows, const std::string& column4Heading) {
    listMode = true;
    int count = static_cast<int>(rows.size());
    grid->setRowCount(count + 1);
    grid->clearCells(1);
    grid->setCell(4, 0, column4Heading);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < 6; ++c) grid->setCell(c, r + 1, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    if (count > 0) grid->setFixedRows(1);
    setStatusCount(count);
    grid->viewport()->update();
}

// ----- the lists ------------------------------------------------------------------

void TSearchBookForm::popularExecute() {
    if (!panelOffered()) return;
    PeriodQuestion question;
    question.categories = category->items();
    question.category = category->itemIndex();
    question.from = kavorTDateTime::today().stamp - 30;
    question.to = kavorTDateTime::now();
    const std::optional<Period> period = askPeriod(question, this);
    if (!period) return;
    if (period->total < 1) {
        showMessageBox("列出數量必須是 1 或以上.", this);
        return;
    }
    std::string categoryName = period->category > 0 ? period->categoryName : std::string();
    BookListRows rows = popularCopyRows(period->from.stamp, period->to.stamp, categoryName, period->total);
    if (rows.empty()) {
        showMessageBox("沒有資料.", this);
        return;
    }
    showListRows(rows, "次數");
}

void TSearchBookForm::missExecute() {
    if (!panelOffered()) return;
    listMode = true;
    emptyGrid("類別");
    bool anySeries = false;
    BookListRows rows = missingIssueRows(anySeries);
    if (!anySeries) {
        setStatusCount(0);
        showMessageBox("沒有資料.", this);
        return;
    }
    showListRows(rows, "類別");
}

void TSearchBookForm::newBookActionExecute() {
    if (!panelOffered()) return;
    std::string answer = "7";
    if (!askFigure("由幾多日前為新貨:", answer, this)) return;
    int days = strToInt(answer);
    BookListRows rows = newCopyRows(days);
    if (rows.empty()) {
        emptyGrid(grid->cell(4, 0));
        setStatusCount(0);
        showMessageBox("沒有資料.", this);
        return;
    }
    showListRows(rows, "貨號");
}

// ----- print ------------------------------------------------------------------------

void TSearchBookForm::printActionExecute() {
    if (!panelOffered()) return;
    if (!listMode) selectAgainIfLost(items, grid->rowCount() - 1, [this] { runSearch(); });
    std::string filter = "類別: " + category->text();
    if (!trimText(name->text()).empty()) filter += " 名稱: " + name->text();
    if (!trimText(publisher->text()).empty()) filter += " 出版社: " + publisher->text();
    if (!trimText(author->text()).empty()) filter += " 作者: " + author->text();

    previewListGrid(this, grid, [this](int c, int r) { return cellText(c, r); }, caption(), filter);
}

// ----- files ------------------------------------------------------------------------

std::string TSearchBookForm::chooseFileToWrite() { return chooseDataFileToWrite(SaveDialog2, this, true); }

void TSearchBookForm::showProgress(int done, int total) {
    showPickerProgress(ProgressBar1, done, total);
}

void TSearchBookForm::endProgress() { ProgressBar1->hide(); }

void TSearchBookForm::saveActionExecute() {
    if (!panelOffered()) return;
    if (!listMode) selectAgainIfLost(items, grid->rowCount() - 1, [this] { runSearch(); });
    std::string file = chooseFileToWrite();
    if (file.empty()) return;

    savePickerGrid(
        this, file, grid, [this](int c, int r) { return cellText(c, r); }, ProgressBar1, writePickerGridFile);
}
