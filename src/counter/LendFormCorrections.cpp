// Corrections at the lending counter: one line's due date, deposit, rent or
// coupons, the visit's total rent or coupons spread over the lines, and an
// outstanding loan's due date.
#include "counter/LendForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "common/PasswordGate.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

#include <algorithm>
#include <optional>
#include <vector>

// ----- one line -------------------------------------------------------------------------------

void TLendForm::todayBookDblClick() {
    GridCoord cell = linePointer_.x() < 0 ? GridCoord{} : todayBook->mouseToCell(linePointer_);
    if (mode_ == Mode::Idle || cell.row < 1 || cell.row >= todayBook->rowCount() || selectedRow(todayBook) == 0)
        return;
    CopyRecords copy = copyRecords(copyOfRow(todayBook, cell.row));
    kavorCursor<Lend> loans(dbCursorForUpdate);
    Lend* loan = loans.at(copy.book.lend);
    if (!loan) return;
    const std::string& name = copy.series.name;
    auto col = static_cast<LineCol>(cell.col);

    if (col == LineCol::Due) {
        std::string text = formatDate(loan->returnDate);
        if (!askFigure(name + "期的新交還日期:", text, this)) return;
        if (passwordGate(this, passwordRentEdits) == PasswordAnswer::Refused) return;
        loan->returnDate = parseDateTimeText(text);
        loans.update();
        todayBook->setCell(cell.col, cell.row, formatDayMonth(loan->returnDate));
        changeBookAction->setEnabled(false);
        return;
    }

    struct Amount {
        const char* prompt;
        const char* belowZero;
        int bit;
        real4 Lend::*field;
    };
    Amount a;
    switch (col) {
    case LineCol::Deposit:
        if (depositPanel->isHidden()) {
            changeBookAction->setEnabled(false);
            return;
        }
        a = {"期的新按金:", "按金不能少過零.", passwordRentEdits, &Lend::deposit};
        break;
    case LineCol::Rent: a = {"期的新租金:", "租金不能少過零.", passwordRentEdits, &Lend::price}; break;
    case LineCol::Coupons: a = {"的新套票:", "套票不能少過零.", passwordCouponEdits, &Lend::coupon}; break;
    default: changeBookAction->setEnabled(false); return;
    }
    real4 old = loan->*a.field;
    std::string text = amountText(old);
    if (!askFigure(name + a.prompt, text, this)) {
        changeBookAction->setEnabled(false);
        return;
    }
    const std::optional<double> amount = typedAmount(text, this);
    if (!amount) return;
    const double typed = *amount;
    if (typed < 0) {
        showMessageBox(a.belowZero, this);
        return;
    }
    // The totals hold what the line showed.
    double difference = typed - shownAmount(old);
    // In tenths: sums of shown amounts may stray below them by a hair.
    double balance = shownAmount(value(coupon) - difference);
    // The member cannot be charged coupons the balance does not hold.
    if (col == LineCol::Coupons && balance < 0) {
        showMessageBox("套票不足.", this);
        return;
    }
    if (passwordGate(this, a.bit) == PasswordAnswer::Refused) return;
    loan->*a.field = static_cast<real4>(typed);
    loans.update();
    todayBook->setCell(cell.col, cell.row, amountText(typed));
    changeBookAction->setEnabled(false);
    if (col == LineCol::Coupons) {
        setAmount(coupon, balance);
        addAmount(payCoupon, difference);
        return;
    }
    addAmount(col == LineCol::Deposit ? totalDeposit : totalPrice, difference);
    updateTotal();
    receiveTotal();
}

// ----- the totals spread over the lines ----------------------------------------------------------

bool TLendForm::spreadTotal(Edit* field, LineCol col, real4 Lend::*amount, const char* zeroSum) {
    // The total is this visit's. What an exchange's cancelled loan had paid
    // (rent or coupons) stays on the line that took its place, on top of its
    // share (as much of it as the line still shows, after a gift or a
    // correction); the rest is the visit's to pay back, that of such a line
    // taken off too.
    const bool rent = amount == &Lend::price;
    const double carried = rent ? exchangedRent : exchangedCoupons_;
    std::vector<std::optional<double>> lines;  // each line's part of this visit
    std::vector<double> held;
    double sum = 0, heldSum = 0;
    for (int r = 1; r < todayBook->rowCount(); ++r) {
        const double line = strToFloat(todayBook->cell(colIndex(col), r));
        const auto h = held_.find(copyOfRow(todayBook, r).getOid());
        const double part = h == held_.end() ? 0 : rent ? h->second.rent : h->second.coupons;
        held.push_back(std::min(part, std::max(line, 0.0)));
        lines.push_back(line - held.back());
        sum += line;
        heldSum += held.back();
    }
    // A total left showing what the lines add up to moves nothing and says
    // nothing, however large it is.
    if (showsAmount(field->text(), sum - carried)) {
        setAmount(field, sum - carried);
        return true;
    }
    // A refused total gives way to the visit's total again.
    const std::string sumText = amountText(sum - carried);
    auto refuse = [&](const std::string& message, const std::string& shown) {
        refuseTotal(field, message, shown, this);
        return false;
    };
    const TypedAmount entered = checkTypedAmount(field->text());
    if (!entered) return refuse(entered.message, sumText);
    const double typed = entered.value;
    field->setText(amountText(typed));
    if (sum == 0) return refuse(zeroSum, "0");
    if (typed < 0) return refuse("不能負數.", sumText);
    if (amount == &Lend::coupon && shownAmount(value(coupon) + sum - carried - typed) < 0)
        return refuse("套票不足.", sumText);
    if (passwordGate(this, passwordRentEdits) == PasswordAnswer::Refused) return refuse({}, sumText);
    // The newest line (row 1) takes what the others leave.
    std::vector<std::optional<double>> shares = spreadAmount(lines, typed + carried - heldSum);
    for (std::size_t i = 0; i < shares.size(); ++i) shares[i] = shownAmount(*shares[i] + held[i]);
    kavorCursor<Book> copies;
    kavorCursor<Lend> loans(dbCursorForUpdate);
    for (int r = 1; r < todayBook->rowCount(); ++r) {
        Book* copy = copies.at(copyOfRow(todayBook, r));
        if (Lend* loan = copy ? loans.at(copy->lend) : nullptr) {
            loan->*amount = static_cast<real4>(*shares[r - 1]);
            loans.update();
        }
    }
    for (int r = 1; r < todayBook->rowCount(); ++r) todayBook->setCell(colIndex(col), r, amountText(*shares[r - 1]));
    setAmount(field, typed);
    if (amount == &Lend::coupon) setAmount(coupon, value(coupon) + sum - carried - typed);
    return true;
}

bool TLendForm::totalPriceKeyPress(const KeyPress& key) {
    if (!key.isEnter() && !key.isTab()) return false;
    if (mode_ == Mode::Idle) return true;
    if (spreadTotal(totalPrice, LineCol::Rent, &Lend::price, "當總租金是零, 不能更改.")) {
        updateTotal();
        receiveTotal();
        // The total is done: the next scan is a copy's.
        focusScanField(this);
    }
    return true;
}

bool TLendForm::payCouponKeyPress(const KeyPress& key) {
    if (!key.isEnter() && !key.isTab()) return false;
    if (mode_ == Mode::Idle) return true;
    if (spreadTotal(payCoupon, LineCol::Coupons, &Lend::coupon, "當總套票是零, 不能更改.")) focusScanField(this);
    return true;
}

// ----- an outstanding loan's due date -------------------------------------------------------------

void TLendForm::historyDblClick() {
    int row = selectedRow(history);
    if (mode_ == Mode::Idle || row == 0) return;
    CopyRecords copy = copyRecords(copyOfRow(history, row));
    kavorCursor<Lend> loans(dbCursorForUpdate);
    Lend* loan = loans.at(copy.book.lend);
    if (!loan) return;
    std::string text = formatDate(loan->returnDate);
    if (!askFigure(copy.series.name + " 第" + std::to_string(copy.issue.no) + "期的新租期:", text, this)) return;
    kavorTDateTime d = parseDateTimeText(text);
    loan->returnDate = makeDateTime(d.year(), d.month(), d.day(), 0, 0, 0);
    loans.update();
    history->setCell(colIndex(LoanCol::Due), row, formatDayMonth(loan->returnDate));
    setPending();
}
