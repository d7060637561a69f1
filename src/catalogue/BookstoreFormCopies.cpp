// Copy entry while editing: issue number, barcode, quick insert and the
// edits of an existing copy.
#include "catalogue/BookstoreForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

namespace {
// Issue numbers are stored in two bytes.
constexpr int maxIssueNo = 32767;
}  // namespace

void TBookstoreForm::noKeyDown() {
    std::string text = no->text();
    if (text.empty()) {
        refuseTypedNumber(no, "請輸入期數.", this);
        return;
    }
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') digits += ch;
    no->setText(digits);
    int number = strToInt(digits);
    if (number >= 0 && number <= maxIssueNo) {
        barcode->setEnabled(true);
        barcode->setFocus();
        return;
    }
    refuseTypedNumber(no, "編號錯誤.", this);
}

void TBookstoreForm::barcodeKeyDown() { addCopyFromEntry(); }

void TBookstoreForm::addCopyFromEntry() {
    const std::string text = barcode->text();
    const bool blank = trimText(text).empty();
    if (blank && !askYesNo("條碼是空白的, 是否加入嗎?", this)) return;
    if (currentItem.isNull()) {
        showMessageBox("系列編號錯誤.", this);
        return;
    }
    if (!blank && barcodeExists(text)) {
        refuseField(barcode, [this] { showMessageBox("條碼已存在.", this); });
        return;
    }
    // The number may have been typed without its Enter check.
    int number = -1;
    if (!tryStrToInt(no->text(), number) || number < 0 || number > maxIssueNo) {
        refuseTypedNumber(no, "編號錯誤.", this);
        return;
    }
    // The copy takes its shelf from the category, so one must be chosen.
    dbReference<Category> chosen = chosenCategory();
    if (chosen.isNull()) {
        refuseField(category, [this] { showMessageBox("請選擇類別.", this); });
        return;
    }
    dbCursor<Category> c;
    const int position = c.at(chosen)->position;

    auto afterCopy = [this] {
        barcode->setText("");
        if (!holdBarcode->isChecked()) {
            no->setText("");
            no->setEnabled(true);
            no->setFocus();
        }
    };

    const std::string numberText = intToText(number);
    int row = 0;
    if (subItem->fixedRows() > 0)
        for (int r = 1; r < subItem->rowCount() && row == 0; ++r)
            if (gridCell(subItem, IssueCol::No, r) == numberText) row = r;

    if (row > 0) {
        auto issue = issueAtRow(row);
        addCopy(issue, text, position);
        const int copies = strToInt(gridCell(subItem, IssueCol::Copies, row));
        subItem->setCell(colIndex(IssueCol::Copies), row, intToText(copies + 1));
        afterCopy();
        selectGridRow(subItem, row);
        showCopies(issue);
        return;
    }

    addIssueWithCopy(currentItem, number, text, position);
    if (quickMode && name->text().empty()) name->setText(text);
    dbCursor<Item> series;
    showIssues(*series.at(currentItem));
    afterCopy();
}

void TBookstoreForm::quickInsertActionExecute() {
    insertActionExecute();
    no->setText("1");
    no->setEnabled(true);
    barcode->setEnabled(true);
    barcode->setFocus();
    quickMode = true;
}

void TBookstoreForm::editCopy(int col) {
    dbReference<Book> copy = selectedCopy();
    if (copy.isNull()) return;
    dbCursor<Book> b(dbCursorForUpdate);
    b.at(copy);
    if (col == colIndex(CopyCol::Entered)) {
        std::string text = formatDate(b->enterDate);
        if (!askFigure("輸入入貨日期:", text, this)) return;
        kavorTDateTime entered = parseDateTimeText(text);
        b.at(copy);
        b->enterDate = entered;
        b.update();
        showCopies(selectedIssue());
        return;
    }
    std::string text = b->barcode;
    if (!askCode("輸入條碼:", text, this)) return;
    text = upperAscii(trimText(asciiForms(text)));
    b.at(copy);
    if (!text.empty() && text != b->barcode && barcodeExists(text)) {
        showMessageBox("條碼已存在.", this);
        return;
    }
    b->barcode = text;
    b.update();
    showCopies(selectedIssue());
}

void TBookstoreForm::bookDblClick() {
    GridCoord at = pointerCell(book);
    if (at.row < 1 || book->fixedRows() == 0) return;
    if (editing()) {
        editCopy(at.col);
        return;
    }
    dbReference<Book> copy = selectedCopy();
    if (!copy.isNull()) showCopyLendings(copy);
}

void TBookstoreForm::bookKeyDown() {
    // A key acts on the selected copy wherever the mouse rests; the column
    // under the pointer, when it is over a copy, still picks the edit.
    GridCoord at = book->cellUnderMouse();
    int col = at.row >= 1 ? at.col : -1;
    if (editing()) {
        editCopy(col);
        return;
    }
    dbReference<Book> copy = selectedCopy();
    if (!copy.isNull()) showCopyLendings(copy);
}
