#include "counter/ReturnForm.h"

#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "counter/CounterDisplay.h"
#include "counter/CounterLookup.h"
#include "data/Cursors.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

#include <optional>

void TReturnForm::barcodeKeyPress() {
    if (barcode->text().empty()) {
        receiveTotal();
        receive->setFocus();
        receive->selectAll();
        showOnCounterDisplay(displayCountLine(totalAmount->text(), total->text()));
        return;
    }
    const dbReference<Book> copy = findCopyByBarcode(barcode->text());
    if (copy.isNull()) {
        refuseField(barcode, [this] {
            beep();
            showMessageBox("找不到貨品.", this);
        });
        return;
    }
    returnBook(copy);
    barcode->setText("");
    barcode->setFocus();
}

dbReference<Lend> TReturnForm::loanOfRow(int row) {
    const std::vector<dbReference<Lend>> loans = outstandingLoans(currentMember);
    if (row < 1 || row > static_cast<int>(loans.size())) return {};
    return loans[static_cast<std::size_t>(row - 1)];
}

void TReturnForm::returnActionExecute() {
    const dbReference<Lend> loan = loanOfRow(selectedRow(history));
    kavorCursor<Lend> loans;
    if (const Lend* l = loans.at(loan)) returnBook(l->book);
}

void TReturnForm::searchBookButtonClick() {
    if (searchBookForm->ShowModal() == mrOk) {
        const dbReference<Book> copy = copyOfSeries(
            searchBookForm->items.currentId(),
            [this](const std::string& prompt, std::string& text) { return askFigure(prompt, text, this); },
            [this](const std::string& text) { showMessageBox(text, this); });
        if (!copy.isNull()) returnBook(copy);
    }
    barcode->setText("");
    barcode->setFocus();
}

bool TReturnForm::totalsAgree() {
    struct Check {
        ReturnedCol col;
        Edit* field;
        const char* message;
    };
    for (const Check& c : {Check{ReturnedCol::Fine, totalPrice, "總罰款錯誤."},
                           Check{ReturnedCol::FineCoupon, totalPunishCoupon, "總罰票錯誤."}}) {
        const double rows = sum(fineCells(c.col));
        // A total typed over without Enter is caught here.
        double shown = 0;
        const std::string text = c.field->text();
        const bool blank = text.find_first_not_of(' ') == std::string::npos;
        if (blank || !tryStrToFloat(text, shown) || !sameAmount(shown, rows)) {
            showMessageBox(c.message, this);
            c.field->setText(amountText(rows));
            return false;
        }
    }
    return true;
}

void TReturnForm::returnBook(dbReference<Book> copy) {
    kavorCursor<Book> books;
    const Book* book = books.at(copy);
    if (!book || book->lend.isNull()) {
        beep();
        showMessageBox("這貨品未租借.", this);
        return;
    }
    const dbReference<Lend> loan = book->lend;
    if (!totalsAgree()) return;

    kavorCursor<Lend> loans;
    const dbReference<Member> borrower = loans.at(loan)->member;
    // The first copy names the customer; later ones must be the same customer's.
    const bool first = mode_ == Mode::Waiting;
    if (!first && borrower != currentMember) {
        beep();
        showMessageBox("不能同時處理多個會員.", this);
        return;
    }

    const kavorTDateTime now = kavorTDateTime::now();
    std::optional<Member> customer;
    {
        kavorCursor<Member> members;
        if (const Member* m = members.at(borrower)) customer = *m;
    }
    // Before the first copy the balance is the one the customer's display
    // will start from; after it, the one the visit shows.
    double balance = strToFloat(coupon->text());
    if (first && customer) balance = visitCouponBalance(*customer, couponValidity, now);
    const FinePayer payer{isCash->isChecked(), !borrower.isNull(), balance};
    TakenBack back = takeBack(loan, payer, now);
    // A deposit taken is paid back whatever the member's deposit duty is now.
    const bool refund = !customer || customer->needDeposit || back.loan.deposit > 0 ||
                        !sameAmount(strToFloat(totalDeposit->text()), 0);

    // Stored first: a return the store refuses leaves the counter as it was.
    const dbReference<LendHistory> closed = closeLoan(loan, back.fine.fine, now);

    if (first) {
        currentMember = borrower;
        // Shown in full now.
        if (!currentMember.isNull()) showCustomer(currentMember);
    }
    bookName->setText(back.seriesName);
    if (back.fine.days > 0) {
        beep();
        const Fine& fine = back.fine.fine;
        if (fine.inCoupons) {
            addTo(coupon, -fine.coupons);
            addTo(totalPunishCoupon, fine.coupons);
            showOnCounterDisplay(displayCouponLine(back.row[ReturnedCol::FineCoupon]));
        } else {
            addTo(totalPrice, fine.money);
            showOnCounterDisplay(displayPriceLine(back.row[ReturnedCol::Fine]));
        }
    }
    if (!back.holdHead.empty()) beep();

    if (!refund) {
        depositPanel->hide();
        // The captions stay as they are.
        money().showTotal(amountText(strToFloat(totalPrice->text()) + otherCharges));
    } else {
        depositPanel->show();
        addTo(totalDeposit, shownAmount(back.loan.deposit));
        deposit->setText(amountText(back.loan.deposit));
        updateTotal();
    }

    back.row[ReturnedCol::Id] = idText(closed);
    std::vector<GridRow<ReturnedCol>> rows{back.row};
    for (int r = 1; r < todayBook->rowCount(); ++r) {
        GridRow<ReturnedCol> row;
        for (int c = 0; c < colIndex(ReturnedCol::Count); ++c) row[static_cast<ReturnedCol>(c)] = todayBook->cell(c, r);
        rows.push_back(row);
    }
    layGrid(todayBook, returnedColumns, rows);
    totalAmount->setText(intToText(static_cast<int>(rows.size())));

    showCustomer(currentMember);
    setMode(Mode::Pending);
    printAction->setEnabled(true);
}
