// The read-only lists behind the grids: a copy's lending history, an
// issue's holds and an issue's lendings in a period.
#include "catalogue/BookstoreForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Money.h"
#include "common/TimeForm.h"
#include "data/Cursors.h"
#include "platform/forms/StringGrid.h"
#include "printing/ListForm.h"
#include "platform/text/Convert.h"

#include <memory>
#include <vector>

namespace {
constexpr int issueHoldsCol = 3;
constexpr int issueLendingsCol = 4;

struct Column {
    const char* heading;
    int width;
};

void setUpList(TListForm& list, const std::vector<Column>& columns, int dataRows) {
    StringGrid* g = list.grid;
    g->setColCount(static_cast<int>(columns.size()));
    g->setFixedCols(0);
    g->setRowCount(dataRows + 1);
    g->setFixedRows(dataRows > 0 ? 1 : 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        g->setCell(static_cast<int>(c), 0, columns[c].heading);
        g->setColWidth(static_cast<int>(c), columns[c].width);
    }
}

void setMemberCells(StringGrid* g, int row, dbReference<Member> member) {
    if (member.isNull()) {
        g->setCell(0, row, "-");
        g->setCell(1, row, "非會員");
        return;
    }
    dbCursor<Member> m;
    m.at(member);
    g->setCell(0, row, intToText(m->id));
    g->setCell(1, row, m->name);
}

void showList(TListForm& list) {
    list.deleteButton->hide();
    list.ShowModal();
}

// "<series>第<issue>" heading every list of an issue.
std::string issueHeading(dbReference<SubItem> issue) {
    dbCursor<SubItem> s;
    dbCursor<Item> i;
    s.at(issue);
    return i.at(s->item)->name + "第" + intToText(s->no);
}
}  // namespace

void TBookstoreForm::showCopyLendings(dbReference<Book> copy) {
    dbCursor<Book> b;
    b.at(copy);
    const std::vector<dbReference<LendHistory>> history = b->lendHistorys.vector();
    if (history.empty()) return;
    const std::string barcodeText = b->barcode;
    const dbReference<SubItem> issue = b->subItem;

    auto list = std::make_unique<TListForm>(this);
    const int n = static_cast<int>(history.size());
    setUpList(*list, {{"會員編號", 100}, {"會員名稱", 400}, {"租日", 90}}, n);
    dbCursor<LendHistory> h;
    for (int row = 1; row <= n; ++row) {
        h.at(history[static_cast<std::size_t>(row - 1)]);
        setMemberCells(list->grid, row, h->member);
        list->grid->setCell(2, row, formatDate(h->lendDate));
    }
    list->reportTitle->setText(issueHeading(issue) + "期條碼 '" + barcodeText + "' 的租借記錄 (" + intToText(n) +
                               ")");
    showList(*list);
}

void TBookstoreForm::showIssueHolds(dbReference<SubItem> issue) {
    dbCursor<SubItem> s;
    const std::vector<dbReference<Hold>> holds = s.at(issue)->holds.vector();
    auto list = std::make_unique<TListForm>(this);
    const int n = static_cast<int>(holds.size());
    setUpList(*list, {{"會員編號", 100}, {"會員名稱", 350}, {"位置", 50}, {"日期", 90}}, n);
    dbCursor<Hold> h;
    for (int row = 1; row <= n; ++row) {
        h.at(holds[static_cast<std::size_t>(row - 1)]);
        setMemberCells(list->grid, row, h->member);
        list->grid->setCell(2, row, intToText(h->position));
        list->grid->setCell(3, row, formatDate(h->holdDate));
    }
    list->reportTitle->setText(issueHeading(issue) + "期留貨記錄 (" + intToText(n) + ")");
    showList(*list);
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
    const double from = period->from.stamp;
    const double to = period->to.stamp;

    auto list = std::make_unique<TListForm>(this);
    setUpList(*list,
              {{"會員編號", 100}, {"會員名稱", 300}, {"租日", 90}, {"租金", 50}, {"套票", 50}, {"罰款", 50},
               {"罰票", 50}},
              0);
    StringGrid* g = list->grid;
    float money = 0;
    float coupons = 0;
    int row = 0;
    for (const IssueLending& l : lendings) {
        if (l.lendDate.stamp < from || l.lendDate.stamp > to) continue;
        ++row;
        g->setRowCount(row + 1);
        setMemberCells(g, row, l.member);
        g->setCell(2, row, formatDate(l.lendDate));
        g->setCell(3, row, amountText(l.price));
        g->setCell(4, row, amountText(l.coupon));
        g->setCell(5, row, amountText(l.punish));
        g->setCell(6, row, amountText(l.punishCoupon));
        money += l.price + l.punish;
        coupons += l.coupon + l.punishCoupon;
    }
    if (row == 0) return;
    g->setFixedRows(1);
    list->reportTitle->setText(issueHeading(issue) + "期租借記錄 (" + intToText(row) + ")");
    list->subTitle->setText("總租金: " + amountText(money) + "      總套票: " + amountText(coupons));
    showList(*list);
}

void TBookstoreForm::subItemDblClick() {
    GridCoord at = pointerCell(subItem);
    if (currentItem.isNull() || at.row < 1 || at.row > issueCount() || subItem->fixedRows() == 0) return;
    const dbReference<SubItem> issue = issueAtRow(at.row);
    if (issue.isNull()) return;
    const std::string count = subItem->cell(at.col, at.row);
    int value = 0;
    if (at.col == issueHoldsCol && count != "0") {
        showIssueHolds(issue);
    } else if (at.col == issueLendingsCol && tryStrToInt(count, value) && value > 0) {
        showIssueLendings(issue);
    }
}
