// Renewal, exchange, gift vouchers, coupon purchase and membership renewal
// at the lending counter.
#include "counter/CounterLookup.h"
#include "counter/CouponPurchase.h"
#include "counter/FineRules.h"
#include "counter/LendForm.h"

#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool lentToday(const Lend& loan, kavorTDateTime now) { return std::floor(loan.lendDate.stamp) == std::floor(now.stamp); }

}  // namespace

dbReference<Book> TLendForm::copyOfRow(const StringGrid* grid, int row) {
    // Both grids keep the copy in column 0.
    return dbReference<Book>(rowId(grid, colIndex(LineCol::Book), row));
}

// F6 and F8 follow the rows selected in the two grids.
void TLendForm::judgeRowActions() {
    int loanRow = selectedRow(history);
    if (loanRow == 0) return;
    kavorCursor<Book> copies;
    kavorCursor<Lend> loans;
    Book* copy = copies.at(copyOfRow(history, loanRow));
    Lend* found = copy ? loans.at(copy->lend) : nullptr;
    if (!found) return;
    const Lend loan = *found;
    kavorTDateTime now = kavorTDateTime::now();
    continueAction->setEnabled(!lentToday(loan, now));

    int lineRow = selectedRow(todayBook);
    bool exchange = false;
    if (!currentMember.isNull() && lineRow > 0) {
        Book* lineCopy = copies.at(copyOfRow(todayBook, lineRow));
        Lend* line = lineCopy ? loans.at(lineCopy->lend) : nullptr;
        // Compared as the two rows show them.
        auto same = [](real4 a, real4 b) { return sameAmount(shownAmount(a), shownAmount(b)); };
        exchange = line && same(loan.price, line->price) && same(loan.coupon, line->coupon) &&
                   same(loan.gift, line->gift) && value(totalPrice) >= shownAmount(loan.price) &&
                   value(payCoupon) >= shownAmount(loan.coupon) && lentToday(loan, now);
    }
    changeBookAction->setEnabled(exchange);
}

void TLendForm::removeLoanRow(int row) {
    deleteGridRow(history, row);
    history->setFixedRows(loanCount() > 0 ? 1 : 0);
}

// ----- renewal ------------------------------------------------------------------------------

void TLendForm::continueActionExecute() {
    int row = selectedRow(history);
    if (currentMember.isNull() || row == 0) return;
    dbReference<Book> copyRef = copyOfRow(history, row);
    CopyRecords copy = copyRecords(copyRef);
    kavorCursor<Lend> loans(dbCursorForUpdate);
    Lend* found = loans.at(copy.book.lend);
    if (!found) return;
    const Lend loan = *found;
    kavorTDateTime now = kavorTDateTime::now();
    // A clock set back before the loan: the copy goes out again as it went
    // out, never earlier, and is due by the day table from there.
    const bool setBack = now.stamp < loan.lendDate.stamp;

    LendHistory closed = historyOfLoan(loan, now);
    FinePayer payer{isCash->isChecked(), true, value(coupon)};
    OverdueFine fine = overdueFine(loan, copy.book, copy.series, copy.category, FineFor::Renewal, payer, now);
    closed.punish = fine.fine.money;
    closed.punishCoupon = fine.fine.coupons;
    double balance = value(coupon) - fine.fine.coupons;
    double coupons = value(payCoupon) + fine.fine.coupons;
    double late = value(overDue) - (fine.days > 0 ? 1 : 0);
    // The copy comes back before it goes out again: its deposit is paid back
    // here, or the counter would hold it twice once the copy is lent again.
    double deposits = value(totalDeposit) - shownAmount(loan.deposit);
    loans.remove();
    insert(closed);
    // Lent again against the visit as it stands after the renewal.
    LendCustomer who = customer();
    who.balance = balance;
    VisitRows rows = readRows();
    rows.loans.erase(rows.loans.begin() + (row - 1));
    const std::optional<Lent> lent =
        lendBook(copyRef, who, std::move(rows), setBack ? std::optional(loan.lendDate) : std::nullopt);

    if (fine.days > 0) {
        setAmount(coupon, balance);
        setAmount(payCoupon, coupons);
        otherCharges += fine.fine.money;
        setAmount(overDue, late);
    }
    setAmount(totalDeposit, deposits);
    updateTotal();
    receiveTotal();
    removeLoanRow(row);
    // The returned copy is part of the visit even when it is not lent again.
    setPending();
    if (lent) showLent(*lent);
    continueAction->setEnabled(false);
}

// ----- exchange -----------------------------------------------------------------------------

void TLendForm::changeBookActionExecute() {
    int row = selectedRow(history);
    if (currentMember.isNull() || row == 0) return;
    CopyRecords copy = copyRecords(copyOfRow(history, row));
    kavorCursor<Lend> loans(dbCursorForUpdate);
    Lend* found = loans.at(copy.book.lend);
    if (!found) return;
    // The cancelled loan's deposit is offset as a deleted line's is: the new
    // line has charged its own.
    VisitTotals left = totalsWithout(*found);
    VisitRows rows = readRows();
    rows.loans.erase(rows.loans.begin() + (row - 1));
    const double price = shownAmount(found->price), coupons = shownAmount(found->coupon);
    loans.remove();
    const DueListEntry due = redate(rows, copy.categoryRef);
    exchangedRent += price;
    exchangedCoupons_ += coupons;
    // The line selected with the loan takes its place, and keeps what it paid.
    if (const int line = selectedRow(todayBook); line > 0) {
        Held& h = held_[copyOfRow(todayBook, line).getOid()];
        h.rent += price;
        h.coupons += coupons;
    }
    showTotals(left);
    removeLoanRow(row);
    changeBookAction->setEnabled(false);
    showRedated(rows, due);
}

// ----- gift vouchers ------------------------------------------------------------------------

void TLendForm::giftActionExecute() {
    std::string text;
    if (!askFigure("請輸入總贈券:", text, this)) return;
    const std::optional<double> typed = typedAmount(text, this);
    if (!typed) return;
    const double g = *typed;
    if (g <= 0) {
        showMessageBox("贈券不能少過零.", this);
        return;
    }
    if (g > value(totalPrice)) {
        showMessageBox("贈券不能多過總租金.", this);
        return;
    }
    // Taken off the rents as the lines show them, line by line from the newest.
    double left = g;
    std::vector<std::pair<int, double>> rents;
    kavorCursor<Book> copies;
    kavorCursor<Lend> loans(dbCursorForUpdate);
    for (int row = 1; row < todayBook->rowCount() && left > 0; ++row) {
        Book* copy = copies.at(copyOfRow(todayBook, row));
        Lend* loan = copy ? loans.at(copy->lend) : nullptr;
        if (!loan) continue;
        const double rent = shownAmount(loan->price);
        const double given = rent > left ? left : rent;
        loan->price = static_cast<real4>(shownAmount(rent - given));
        loan->gift = static_cast<real4>(given);
        left = shownAmount(left - given);
        rents.emplace_back(row, loan->price);
        loans.update();
    }
    for (const auto& [row, rent] : rents) todayBook->setCell(colIndex(LineCol::Rent), row, amountText(rent));
    setAmount(gift, g);
    addAmount(totalPrice, -g);
    updateTotal();
    changeBookAction->setEnabled(false);
    giftAction->setEnabled(false);
    receiveTotal();
    receive->selectAll();
}

// ----- coupon purchase ----------------------------------------------------------------------

void TLendForm::buyCouponActionExecute() {
    if (currentMember.isNull()) return;
    const std::optional<CouponPurchase> bought = askCouponPurchase(this);
    if (!bought || !storeCouponPurchase(currentMember, *bought, kavorTDateTime::now())) return;
    const double coupons = bought->coupons, money = bought->price;
    addAmount(coupon, coupons);
    otherCharges += money;
    showTotal(value(total) + money);
    receiveTotal();
    printAction->setEnabled(true);
    setPending();
    barcode->setFocus();
}

// ----- membership renewal -----------------------------------------------------------------

void TLendForm::continueMemberActionExecute() {
    if (currentMember.isNull()) return;
    kavorCursor<Member> members(dbCursorForUpdate);
    Member* m = members.at(currentMember);
    if (!m) return;
    kavorCursor<MemberCategory> categories;
    MemberCategory* category = categories.at(m->category);
    int days = category ? category->expireDay : 0;
    // A fee below 0 an older file keeps is charged as 0.
    const double fee = std::max(0.0, shownAmount(category ? category->continuePrice : 0));
    m->expireDate = kavorTDateTime(m->expireDate.stamp + days);
    const kavorTDateTime expires = m->expireDate;
    Coupon renewal;
    renewal.transDate = kavorTDateTime::now();
    renewal.member = currentMember;
    renewal.price = static_cast<real4>(fee);
    insert(renewal);
    members.update();

    expireDate->setText(formatDate(expires));
    otherCharges += fee;
    showTotal(value(total) + fee);
    receiveTotal();
    setPending();
}
