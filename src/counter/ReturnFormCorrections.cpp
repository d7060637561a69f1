#include "counter/ReturnForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "common/PasswordGate.h"
#include "counter/CopyRecords.h"
#include "counter/CouponPurchase.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

namespace {
// "<series> 第<no>期" of a copy, the start of the correction prompts.
std::string copyTitle(dbReference<Book> copy) {
    const CopyRecords r = copyRecords(copy);
    return r.series.name + " 第" + intToText(r.issue.no) + "期";
}
}  // namespace

void TReturnForm::deleteActionExecute() {
    const int row = selectedRow(history);
    if (row < 1) return;
    if (passwordGate(this, passwordDelete) == PasswordAnswer::Refused) return;
    const dbReference<Lend> loanRef = loanOfRow(row);
    kavorCursor<Lend> loans(dbCursorForUpdate);
    if (!loans.at(loanRef)) return;
    const Lend loan = *loans;
    if (!askYesNo("刪除 " + copyTitle(loan.book) + " 嗎?", this)) return;
    loans.at(loanRef);
    loans.remove();
    if (!currentMember.isNull()) {
        // The loan is undone: its coupons go back, its rent and deposit are
        // paid back, as its line showed them.
        addTo(coupon, shownAmount(loan.coupon));
        const double refund = shownAmount(loan.deposit) + shownAmount(loan.price);
        if (!sameAmount(refund, 0)) {
            depositPanel->show();
            addTo(totalDeposit, refund);
            deposit->setText(amountText(refund));
            updateTotal();
        }
    }
    showCustomer(currentMember);
    setMode(Mode::Pending);
}

void TReturnForm::todayBookSelectCell(int row) {
    kavorCursor<LendHistory> h;
    if (const LendHistory* closed = h.at(rowReference<LendHistory>(todayBook, ReturnedCol::Id, row)))
        deposit->setText(amountText(closed->deposit));
}

void TReturnForm::todayBookDblClick() {
    const GridCoord under = todayBook->doubleClickedCell();
    if (under.row < 1 || under.row >= todayBook->rowCount()) return;
    const int row = selectedRow(todayBook);
    if (row < 1) return;
    const dbReference<LendHistory> ref = rowReference<LendHistory>(todayBook, ReturnedCol::Id, row);
    kavorCursor<LendHistory> h(dbCursorForUpdate);
    if (!h.at(ref)) return;
    const std::string title = copyTitle(h->book);

    if (under.col == colIndex(ReturnedCol::FineCoupon)) {
        std::string text = amountText(h->punishCoupon);
        if (!askFigure(title + "的新罰票:", text, this)) return;
        if (passwordGate(this, passwordCouponEdits) == PasswordAnswer::Refused) return;
        const std::optional<double> typed = typedAmount(text, this);
        if (!typed) return;
        const double v = *typed;
        const double old = shownAmount(h.at(ref)->punishCoupon);
        const double balance = strToFloat(coupon->text());
        if (v < 0) {
            showMessageBox("罰票不能少過零.", this);
            return;
        }
        // As they show: sums of shown amounts may stray below them by a hair.
        if (!coversAsShown(old + balance, v)) {
            showMessageBox("罰票不足.", this);
            return;
        }
        h->punishCoupon = static_cast<real4>(v);
        h.update();
        addTo(totalPunishCoupon, v - old);
        coupon->setText(amountText(old + balance - v));
        todayBook->setCell(colIndex(ReturnedCol::FineCoupon), row, amountText(v));
        return;
    }
    std::string text = amountText(h->punish);
    if (!askFigure(title + "的新罰款:", text, this)) return;
    if (passwordGate(this, passwordRentEdits) == PasswordAnswer::Refused) return;
    const std::optional<double> typed = typedAmount(text, this);
    if (!typed) return;
    const double v = *typed;
    if (v < 0) {
        showMessageBox("罰款不能少過零.", this);
        return;
    }
    const double old = shownAmount(h.at(ref)->punish);
    h->punish = static_cast<real4>(v);
    h.update();
    addTo(totalPrice, v - old);
    updateTotal();
    todayBook->setCell(colIndex(ReturnedCol::Fine), row, amountText(v));
}

bool TReturnForm::spreadTotal(Edit* field, ReturnedCol col, real4 LendHistory::*fine, int gateBit,
                              const std::string& zeroMessage) {
    const std::vector<std::optional<double>> cells = fineCells(col);
    const double s = sum(cells);
    // A total left showing what the lines add up to moves nothing and says
    // nothing, however large it is.
    if (showsAmount(field->text(), s)) {
        field->setText(amountText(s));
        return true;
    }
    // A refused total gives way to what its lines add up to.
    auto refuse = [&](const std::string& message, const std::string& shown) {
        refuseTotal(field, message, shown, this);
        return false;
    };
    const TypedAmount typed = checkTypedAmount(field->text());
    if (!typed) return refuse(typed.message, amountText(s));
    const double v = typed.value;
    field->setText(amountText(v));
    if (sameAmount(s, 0)) return refuse(zeroMessage, "0");
    if (v < 0) return refuse("不能負數.", amountText(s));
    if (passwordGate(this, gateBit) == PasswordAnswer::Refused) return refuse({}, amountText(s));
    const std::vector<std::optional<double>> spread = spreadAmount(cells, v);
    kavorCursor<LendHistory> h(dbCursorForUpdate);
    for (std::size_t i = 0; i < spread.size(); ++i) {
        if (spread[i] && h.at(rowReference<LendHistory>(todayBook, ReturnedCol::Id, static_cast<int>(i) + 1))) {
            (*h).*fine = static_cast<real4>(*spread[i]);
            h.update();
        }
    }
    for (std::size_t i = 0; i < spread.size(); ++i) {
        if (!spread[i]) continue;
        const int row = static_cast<int>(i) + 1;
        // The first row shows nothing for no coupons; a money fine always shows.
        const bool blank = col == ReturnedCol::FineCoupon && row == 1 && sameAmount(*spread[i], 0);
        todayBook->setCell(colIndex(col), row, blank ? std::string() : amountText(*spread[i]));
    }
    field->setText(amountText(v));
    return true;
}

void TReturnForm::totalPriceKeyPress() {
    if (spreadTotal(totalPrice, ReturnedCol::Fine, &LendHistory::punish, passwordRentEdits,
                    "當總罰款是零, 總罰款不能更改.")) {
        updateTotal();
        // The total is done: the next scan is a copy's.
        focusScanField(this);
    }
}

void TReturnForm::totalPunishCouponKeyPress() {
    const double s = sum(fineCells(ReturnedCol::FineCoupon));
    const double balance = strToFloat(coupon->text());
    // Only a changed total is judged; spreadTotal leaves one unchanged alone.
    if (!showsAmount(totalPunishCoupon->text(), s)) {
        const TypedAmount typed = checkTypedAmount(totalPunishCoupon->text());
        if (!typed) {
            refuseTotal(totalPunishCoupon, typed.message, amountText(s), this);
            return;
        }
        totalPunishCoupon->setText(amountText(typed.value));
        if (!coversAsShown(balance + s, typed.value)) {
            refuseTotal(totalPunishCoupon, "套票不足.", amountText(s), this);
            return;
        }
    }
    if (spreadTotal(totalPunishCoupon, ReturnedCol::FineCoupon, &LendHistory::punishCoupon, passwordCouponEdits,
                    "當總罰票是零, 總罰款不能更改.")) {
        coupon->setText(amountText(balance + s - strToFloat(totalPunishCoupon->text())));
        focusScanField(this);
    }
}

void TReturnForm::historyDblClick() {
    const int row = selectedRow(history);
    if (row < 1) return;
    const dbReference<Lend> loanRef = loanOfRow(row);
    kavorCursor<Lend> loan(dbCursorForUpdate);
    if (!loan.at(loanRef)) return;
    std::string text = formatDate(loan->returnDate);
    if (!askFigure(copyTitle(loan->book) + "的新租期:", text, this)) return;
    const kavorTDateTime typed = parseDateTimeText(text);
    loan.at(loanRef);
    loan->returnDate = makeDateTime(typed.year(), typed.month(), typed.day(), 0, 0, 0);
    loan.update();
    history->setCell(colIndex(OutstandingCol::Due), row, formatDayMonth(loan->returnDate));
    setMode(Mode::Pending);
}

void TReturnForm::buyCouponActionExecute() {
    if (currentMember.isNull()) return;
    const std::optional<CouponPurchase> bought = askCouponPurchase(this);
    if (!bought || !storeCouponPurchase(currentMember, *bought, kavorTDateTime::now())) return;
    addTo(coupon, bought->coupons);
    otherCharges += bought->price;
    updateTotal();
    setMode(Mode::Pending);
    printAction->setEnabled(true);
}
