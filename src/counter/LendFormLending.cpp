// Lending a copy at the lending counter: by barcode or through the picker,
// the lending step, deleting a line and the due-date list.
#include "counter/CounterDisplay.h"
#include "counter/CounterLookup.h"
#include "counter/LendForm.h"

#include "common/Dialogs.h"
#include "common/HoldQueue.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string copyText(const CopyRecords& c) { return "[" + c.series.name + "] 第" + std::to_string(c.issue.no); }

std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// ----- the rows as the rules see them ---------------------------------------------------

VisitRows TLendForm::readRows() const {
    VisitRows rows;
    for (int r = 1; r < todayBook->rowCount(); ++r)
        rows.lines.push_back({copyOfRow(todayBook, r).getOid(),
                              todayBook->cell(colIndex(LineCol::Category), r), todayBook->cell(colIndex(LineCol::Due), r),
                              todayBook->cell(colIndex(LineCol::NewMark), r)});
    for (int r = 1; r < history->rowCount(); ++r)
        rows.loans.push_back({copyOfRow(history, r).getOid(),
                              history->cell(colIndex(LoanCol::Category), r), history->cell(colIndex(LoanCol::Due), r),
                              history->cell(colIndex(LoanCol::NewNumber), r)});
    return rows;
}

void TLendForm::showRowDates(const VisitRows& rows) {
    for (std::size_t i = 0; i < rows.lines.size() && static_cast<int>(i) + 1 < todayBook->rowCount(); ++i)
        todayBook->setCell(colIndex(LineCol::Due), static_cast<int>(i) + 1, rows.lines[i].due);
    for (std::size_t i = 0; i < rows.loans.size() && static_cast<int>(i) + 1 < history->rowCount(); ++i)
        history->setCell(colIndex(LoanCol::Due), static_cast<int>(i) + 1, rows.loans[i].due);
}

void TLendForm::showDueListEntries(const std::vector<DueListEntry>& entries) {
    for (const auto& e : entries) showReturnDate(e.category, e.due);
}

kavorTDateTime TLendForm::setReturnDate(const std::string& category, kavorTDateTime day, bool ask) {
    VisitRows rows = readRows();
    AskEarlier question;
    if (ask) question = [this](const std::string& q) { return askYesNo(q, this); };
    kavorTDateTime applied = ::setReturnDate(rows, category, day, question, kavorTDateTime::now());
    showRowDates(rows);
    setPending();
    return applied;
}

int TLendForm::selectedRow(const StringGrid* grid) {
    if (grid->rowCount() < 2) return 0;
    int row = grid->selection().top;
    return row >= 1 && row < grid->rowCount() ? row : 0;
}

void TLendForm::deleteGridRow(StringGrid* grid, int row) {
    int last = grid->rowCount() - 1;
    for (int r = row; r < last; ++r)
        for (int c = 0; c < grid->colCount(); ++c) grid->setCell(c, r, grid->cell(c, r + 1));
    if (row == last && row > 1) grid->setRow(row - 1);
    grid->setRowCount(last);
    if (last < 2) grid->setFixedRows(0);
    grid->viewport()->update();
}

// ----- barcode and picker ------------------------------------------------------------------

bool TLendForm::barcodeKeyPress(const KeyPress& key) {
    if (!key.endsScan()) return false;
    std::string text = barcode->text();
    if (text.empty()) {
        receiveTotal();
        receive->setFocus();
        receive->selectAll();
        showOnDisplay(displayCountLine(totalAmount->text(), total->text()));
        return true;
    }
    dbReference<Book> copy = findCopyByBarcode(text);
    if (copy.isNull()) {
        refuseField(barcode, [this] {
            beep();
            showMessageBox("找不到貨品.", this);
        });
        return true;
    }
    addBook(copy);
    barcode->setText("");
    barcode->setFocus();
    return true;
}

void TLendForm::searchBookButtonClick() {
    if (searchBookForm->ShowModal() != mrOk) {
        barcode->setText("");
        barcode->setFocus();
        return;
    }
    dbReference<Book> copy = copyOfSeries(
        searchBookForm->items.currentId(), [this](const std::string& p, std::string& t) { return askFigure(p, t, this); },
        [this](const std::string& m) { showMessageBox(m, this); });
    if (copy.isNull()) return;
    addBook(copy);
    barcode->setText("");
    barcode->setFocus();
}

// ----- the lending step ------------------------------------------------------------------------

bool TLendForm::lendRefused(const CopyRecords& copy) {
    const char* why = !copy.book.lend.isNull() ? "期早已租借出, 不能再租借."
                      : copy.book.removed      ? "期早已被刪除, 不能再租借."
                                               : nullptr;
    if (!why) return false;
    beep();
    showMessageBox("貨品 " + copyText(copy) + why, this);
    return true;
}

bool TLendForm::rentTotalOutOfStep() {
    // An exchange took the cancelled loan's price off 租金, not off a line.
    double sum = -exchangedRent;
    for (int r = 1; r < todayBook->rowCount(); ++r) sum += strToFloat(todayBook->cell(colIndex(LineCol::Rent), r));
    if (!trimmed(totalPrice->text()).empty() && sameAmount(value(totalPrice), sum)) return false;
    showMessageBox("租金錯誤.", this);
    setAmount(totalPrice, sum);
    return true;
}

void TLendForm::addBook(dbReference<Book> copyRef, std::optional<kavorTDateTime> renewedAt) {
    if (std::optional<Lent> lent = lendBook(copyRef, customer(), readRows(), renewedAt)) showLent(*lent);
}

std::optional<TLendForm::Lent> TLendForm::lendBook(dbReference<Book> copyRef, const LendCustomer& who, VisitRows rows,
                                                   std::optional<kavorTDateTime> renewedAt) {
    CopyRecords copy = copyRecords(copyRef);
    if (!copy.found || lendRefused(copy) || rentTotalOutOfStep()) return std::nullopt;
    if (who.isMember()) {
        dbReference<SubItem> issue = copy.book.subItem;
        dbQuery q;
        q = "member=", who.member, "and book.subItem=", issue;
        dbCursor<LendHistory> before;
        dbCursor<Lend> out;
        if (before.select(q) > 0 || out.select(q) > 0) {
            beep();
            if (!askYesNo("這會員己借過 " + copyText(copy) + "期, 租借此貨嗎?", this)) return std::nullopt;
        }
        kavorCursor<Hold> holds;
        for (const auto& ref : copy.issue.holds) {
            Hold* h = holds.at(ref);
            if (h && h->member == who.member) {
                removeHold(ref);
                break;
            }
        }
    }
    LendOutcome out = lendCopy(rows, copyRef, who, renewedAt.value_or(kavorTDateTime::now()), renewedAt.has_value());
    return Lent{copy.series.name, who, std::move(rows), std::move(out)};
}

void TLendForm::showLent(const Lent& lent) {
    bookName->setText(lent.seriesName);
    lendDate->setEnabled(true);
    insertLine(lent.rows.lines.front(), lent.out.quote);
    showRowDates(lent.rows);
    showDueListEntries(lent.out.dueList);

    const CopyQuote& q = lent.out.quote;
    if (!lent.who.isMember() || lent.who.needDeposit) {
        addAmount(totalDeposit, q.deposit);
        updateTotal();
    }
    if (q.byCoupons) {
        addAmount(coupon, -q.coupons);
        addAmount(payCoupon, q.coupons);
    } else {
        addAmount(totalPrice, q.rent);
        updateTotal();
        receiveTotal();
    }
    showOnDisplay(q.displayText);
    for (Action* a : {changeDateAction, deleteAction, printAction}) a->setEnabled(true);
    setPending();
}

void TLendForm::insertLine(const CounterRow& line, const CopyQuote& quote) {
    int n = todayBook->rowCount();
    todayBook->setRowCount(n + 1);
    for (int r = n; r > 1; --r)
        for (int c = 0; c < todayBook->colCount(); ++c) todayBook->setCell(c, r, todayBook->cell(c, r - 1));
    todayBook->setFixedRows(1);
    CopyRecords copy = copyRecords(dbReference<Book>(line.book));
    auto set = [this](LineCol c, const std::string& text) { todayBook->setCell(colIndex(c), 1, text); };
    set(LineCol::Book, idText(dbReference<Book>(line.book)));
    set(LineCol::Category, line.category);
    set(LineCol::Name, copy.series.name);
    set(LineCol::Issue, std::to_string(copy.issue.no));
    set(LineCol::Due, line.due);
    set(LineCol::Deposit, amountText(quote.deposit));
    set(LineCol::Rent, quote.byCoupons ? "0" : amountText(quote.rent));
    set(LineCol::Coupons, quote.byCoupons ? amountText(quote.coupons) : "0");
    set(LineCol::NewMark, line.mark);
    totalAmount->setText(std::to_string(lineCount()));
    todayBook->viewport()->update();
}

// ----- deleting a line ---------------------------------------------------------------------------

void TLendForm::deleteActionExecute() {
    int row = selectedRow(todayBook);
    if (row == 0) return;
    CopyRecords copy = copyRecords(copyOfRow(todayBook, row));
    kavorCursor<Lend> loans(dbCursorForUpdate);
    Lend* loan = loans.at(copy.book.lend);
    if (!loan) return;
    if (!askYesNo("刪除 " + copy.series.name + " 第" + std::to_string(copy.issue.no) + "期 嗎?", this)) return;
    VisitTotals left = totalsWithout(*loan);
    VisitRows rows = readRows();
    rows.lines.erase(rows.lines.begin() + (row - 1));
    loans.remove();
    const DueListEntry due = redate(rows, copy.categoryRef);
    held_.erase(copyOfRow(todayBook, row).getOid());

    deleteGridRow(todayBook, row);
    if (lineCount() == 0) {
        deleteAction->setEnabled(false);
        printAction->setEnabled(false);
    }
    totalAmount->setText(std::to_string(lineCount()));
    showTotals(left);
    showRedated(rows, due);
    // The selected line is gone: F8 must not stay offered for it.
    judgeRowActions();
}

DueListEntry TLendForm::redate(VisitRows& rows, dbReference<Category> category) const {
    return redateAfterRemoval(rows, category, customer(), kavorTDateTime::now());
}

void TLendForm::showRedated(const VisitRows& rows, const DueListEntry& entry) {
    showRowDates(rows);
    showReturnDate(entry.category, entry.due);
}

// ----- the due-date list ---------------------------------------------------------------------------

void TLendForm::changeDateActionExecute() {
    // The due date of the current row, whichever column a click left current.
    const int row = std::max(lendDate->row(), 1);
    if (row < lendDate->rowCount()) lendDate->moveTo(colIndex(DueCol::Date), row);
    lendDate->setFocus();
}

bool TLendForm::lendDateKeyDown(const KeyPress& key) {
    bool acts = key.key == Qt::Key_Up || key.key == Qt::Key_Down || key.isEnter() || key.isTab();
    int row = lendDate->row();
    if (!acts || row < 1 || row >= lendDate->rowCount()) return false;
    // A scan never gets here (ScanFocus.h): the date is the one the cell shows.
    std::optional<kavorTDateTime> day =
        parseDueListDate(lendDate->cell(colIndex(DueCol::Date), row), kavorTDateTime::now());
    if (!day) {
        refuseField(lendDate->isEditing() ? lendDate->editor() : static_cast<QWidget*>(lendDate),
                    [this] { showMessageBox("錯誤日期.", this); });
        return true;
    }
    std::string category = lendDate->cell(colIndex(DueCol::Category), row);
    kavorTDateTime applied = setReturnDate(category, *day, true);
    lendDate->hideEditor();
    lendDate->setCell(colIndex(DueCol::Date), row, dueListDate(applied));
    lendDate->setCell(colIndex(DueCol::Weekday), row, weekdayChar(applied));
    return false;
}

// ----- the visit's figures without a loan ------------------------------------------------------------

// The loan takes off what its line showed.
TLendForm::VisitTotals TLendForm::totalsWithout(const Lend& loan) const {
    const double rent = shownAmount(loan.price), coupons = shownAmount(loan.coupon);
    return {value(totalPrice) - rent, value(coupon) + coupons, value(payCoupon) - coupons,
            value(totalDeposit) - shownAmount(loan.deposit)};
}

void TLendForm::showTotals(const VisitTotals& t) {
    setAmount(totalPrice, t.rent);
    setAmount(coupon, t.balance);
    setAmount(payCoupon, t.coupons);
    setAmount(totalDeposit, t.deposits);
    updateTotal();
    receiveTotal();
}
