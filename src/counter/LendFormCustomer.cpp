// The lending counter's customer: the member number, the member picker and
// what the screen shows of a member.
#include "counter/CounterLookup.h"
#include "counter/LendForm.h"

#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/YesNoForm.h"
#include "members/SearchMemberForm.h"
#include "data/Cursors.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ScanFocus.h"

#include <QTextCursor>

namespace {

std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool TLendForm::memberIdKeyPress(const KeyPress& key) {
    if (!key.endsScan()) return false;
    enterMemberNumber();
    return true;
}

void TLendForm::enterMemberNumber() {
    MemberLookup found = lookupMemberNumber(memberId->text());
    memberId->setText(found.number);
    if (found.entry == MemberEntry::NonMember) {
        chooseNonMember();
        return;
    }
    depositPanel->hide();
    if (found.entry != MemberEntry::Found) {
        refuseField(memberId, [&] {
            beep();
            showMessageBox(found.entry == MemberEntry::Invalid ? badMemberNumberText : memberNotFoundText, this);
        });
        return;
    }
    const Member& m = found.record;
    if (m.needDeposit) depositPanel->show();
    if (m.bad) {
        refuseBlacklisted(found.member);
        return;
    }
    kavorCursor<MemberCategory> categories;
    MemberCategory* category = categories.at(m.category);
    bool limited = category && category->expireDay != 0;
    if (limited && m.expireDate < kavorTDateTime::now() && !askYesNo("這會員已過期, 繼續租借嗎?", this)) {
        refuseField(memberId);
        return;
    }
    expirePanel->setVisible(limited);
    showMember(found.member);
    currentMember = found.member;
    chooseCustomer();
}

void TLendForm::chooseNonMember() {
    memberName->setText("非會員");
    coupon->setText("0");
    depositPanel->show();
    chooseCustomer();
}

void TLendForm::chooseCustomer() {
    setMode(Mode::Serving);
    barcode->setFocus();
}

void TLendForm::refuseBlacklisted(dbReference<Member> member) {
    showMember(member);
    refuseField(memberId, [this] {
        TYesNoForm warning(this);
        warning.msg->setText("黑名單會員不能借貨.");
        warning.msg->setFontColor(noteRed);
        warning.msg->setBold(true);
        warning.msg->setPointSize(14);
        warning.NoButton->hide();
        warning.YesButton->setText("確定");
        warning.YesButton->move(158, warning.YesButton->y());
        warning.ShowModal();
    });
}

void TLendForm::searchMemberButtonClick() {
    if (auto chosen = TSearchMemberForm::choose(this)) {
        memberId->setText(intToText(chosen->id));
        enterMemberNumber();
    }
}

void TLendForm::showMember(dbReference<Member> ref) {
    kavorCursor<Member> members;
    Member* found = members.at(ref);
    if (!found) return;
    const Member m = *found;
    kavorTDateTime now = kavorTDateTime::now();
    memberName->setText(m.name);
    expireDate->setText(formatDate(m.expireDate));
    mark->setText(amountText(m.mark));
    mark->setEnabled(true);
    coupon->setText(amountText(m.coupon));
    couponExpireDate->setText(formatDate(couponExpiry(m, couponValidity)));
    if (couponsLapsed(m, couponValidity, now)) showMessageBox(couponLapseText(m), this);
    coupon->setText(amountText(visitCouponBalance(m, couponValidity, now)));

    // Newest first: from the last element of the member's loans.
    int n = m.lends.length();
    std::vector<GridRow<LoanCol>> rows;
    int late = 0;
    for (int i = n - 1; i >= 0; --i) {
        LoanTexts t = describeLoan(m.lends[i], now);
        GridRow<LoanCol>& row = rows.emplace_back();
        row[LoanCol::Book] = idText(dbReference<Book>(t.book));
        row[LoanCol::Category] = t.category;
        row[LoanCol::Name] = t.name;
        row[LoanCol::Issue] = t.issue;
        row[LoanCol::Due] = t.due;
        row[LoanCol::Overdue] = t.overdueText;
        row[LoanCol::NewNumber] = t.newNumber;
        if (t.overdue > 0) ++late;
        if (t.lentToday && !dueListHas(t.category)) {
            showReturnDate(t.category, t.returnDate);
            lendDate->setEnabled(true);
        }
    }
    layGrid(history, loanColumns, rows);
    history->viewport()->update();
    overDue->setText(std::to_string(late));

    message->setReadOnly(false);
    message->clear();
    if (!trimmed(m.message).empty()) {
        message->setPlainText(QString::fromStdString(m.message));
        message->moveCursor(QTextCursor::Start);
        setMessageColor(clRed);
    }
}

bool TLendForm::dueListHas(const std::string& category) const {
    for (int r = 1; r < lendDate->rowCount(); ++r)
        if (lendDate->cell(colIndex(DueCol::Category), r) == category) return true;
    return false;
}

void TLendForm::showReturnDate(const std::string& category, kavorTDateTime date) {
    int row = 1;
    while (row < lendDate->rowCount() && lendDate->cell(colIndex(DueCol::Category), row) != category) ++row;
    if (row == lendDate->rowCount()) {
        lendDate->setRowCount(row + 1);
        lendDate->setFixedRows(1);
        lendDate->setFixedCols(1);
        lendDate->show();
    }
    lendDate->setCell(colIndex(DueCol::Category), row, category);
    lendDate->setCell(colIndex(DueCol::Date), row, dueListDate(date));
    lendDate->setCell(colIndex(DueCol::Weekday), row, weekdayChar(date));
}
