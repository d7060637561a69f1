// The read-only lists behind the grids: a copy's lending history, an
// issue's holds and an issue's lendings in a period.
#include "catalogue/BookstoreForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Money.h"
#include "common/TimeForm.h"
#include "data/Cursors.h"
#include "platform/forms/GridColumns.h"
#include "printing/ListForm.h"
#include "platform/text/Convert.h"

#include <optional>
#include <vector>

namespace {
// The list window over rows of a list rule; deleting rows is not offered here.
template <class Col>
void showList(QWidget* owner, const GridColumns<Col>& columns, const std::vector<GridRow<Col>>& rows,
              const std::string& title, const std::string& subTitle = {}) {
    TListForm list(owner);
    layGrid(list.grid, columns, rows);
    list.reportTitle->setText(title);
    if (!subTitle.empty()) list.subTitle->setText(subTitle);
    list.deleteButton->hide();
    list.ShowModal();
}
}  // namespace

void TBookstoreForm::showCopyLendings(dbReference<Book> copy) {
    const std::vector<GridRow<CopyLendingCol>> rows = copyLendingRows(copy);
    if (rows.empty()) return;
    dbCursor<Book> b;
    b.at(copy);
    showList(this, copyLendingColumns, rows,
             issueHeading(b->subItem) + "期條碼 '" + b->barcode + "' 的租借記錄 (" + intToText(static_cast<int>(rows.size())) +
                 ")");
}

void TBookstoreForm::showIssueHolds(dbReference<SubItem> issue) {
    const std::vector<GridRow<IssueHoldCol>> rows = issueHoldRows(issue);
    showList(this, issueHoldColumns, rows,
             issueHeading(issue) + "期留貨記錄 (" + intToText(static_cast<int>(rows.size())) + ")");
}

void TBookstoreForm::showIssueLendings(dbReference<SubItem> issue) {
    const std::vector<IssueLending> lendings = issueLendings(issue);
    if (lendings.empty()) return;

    PeriodQuestion question;
    question.prompt = "請輸入查詢時段:";
    question.withTotal = false;
    question.from = lendings.back().lendDate;
    question.to = lendings.front().lendDate;
    const std::optional<Period> period = askPeriod(question, this);
    if (!period) return;

    const IssueLendingList list = issueLendingList(lendings, period->from.stamp, period->to.stamp);
    if (list.rows.empty()) return;
    showList(this, issueLendingColumns, list.rows,
             issueHeading(issue) + "期租借記錄 (" + intToText(static_cast<int>(list.rows.size())) + ")",
             "總租金: " + amountText(list.money) + "      總套票: " + amountText(list.coupons));
}

void TBookstoreForm::subItemDblClick() {
    GridCoord at = pointerCell(subItem);
    if (currentItem.isNull() || at.row < 1 || at.row > issueCount() || subItem->fixedRows() == 0) return;
    const dbReference<SubItem> issue = issueAtRow(at.row);
    if (issue.isNull()) return;
    const std::string count = subItem->cell(at.col, at.row);
    int value = 0;
    if (at.col == colIndex(IssueCol::Holds) && count != "0") {
        showIssueHolds(issue);
    } else if (at.col == colIndex(IssueCol::Lendings) && tryStrToInt(count, value) && value > 0) {
        showIssueLendings(issue);
    }
}
