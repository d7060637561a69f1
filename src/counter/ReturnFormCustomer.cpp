#include "counter/ReturnForm.h"

#include "common/Dialogs.h"
#include "common/Money.h"
#include "counter/CounterLookup.h"
#include "data/Cursors.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ScanFocus.h"

#include <QTextCursor>

void TReturnForm::memberIdKeyPress() {
    const MemberLookup found = lookupMemberNumber(memberId->text());
    memberId->setText(found.number);
    switch (found.entry) {
    case MemberEntry::NonMember:
        memberName->setText("非會員");
        depositPanel->show();
        currentMember = {};
        showCustomer({});
        break;
    case MemberEntry::Invalid:
    case MemberEntry::NotFound:
        depositPanel->hide();
        refuseField(memberId, [&] {
            beep();
            showMessageBox(found.entry == MemberEntry::Invalid ? badMemberNumberText : memberNotFoundText, this);
        });
        return;
    case MemberEntry::Found: {
        depositPanel->hide();
        kavorCursor<Member> m;
        if (m.at(found.member)->bad) {
            // Only a warning: a blacklisted member may still bring copies back.
            beep();
            showMessageBox("這是黑名單的會員.", this);
        }
        showCustomer(found.member);
        currentMember = found.member;
        break;
    }
    }
    bookPanel->setEnabled(true);
    barcode->selectAll();
    barcode->setFocus();
    searchMemberButton->setEnabled(false);
}

void TReturnForm::searchMemberButtonClick() {
    std::optional<MemberChoice> chosen = TSearchMemberForm::choose(this);
    if (!chosen) return;
    memberId->setText(intToText(chosen->id));
    memberIdKeyPress();
}

void TReturnForm::showCustomer(dbReference<Member> member) {
    const kavorTDateTime now = kavorTDateTime::now();
    if (member.isNull()) {
        memberId->setText("---");
        memberName->setText("非會員");
        if (mode_ == Mode::Waiting) setMode(Mode::Serving);
    } else {
        kavorCursor<Member> members;
        const Member m = *members.at(member);
        if (mode_ == Mode::Waiting) {
            // The first display: message, coupons and points as the visit starts.
            message->setReadOnly(false);
            message->setPlainText("");
            QPalette pal = message->palette();
            pal.setColor(QPalette::Base, qColor(clWindow));
            if (m.message.find_first_not_of(" \t\r\n") != std::string::npos) {
                message->setPlainText(QString::fromStdString(m.message));
                message->moveCursor(QTextCursor::Start);
                pal.setColor(QPalette::Text, qColor(noteRed));
            }
            message->setPalette(pal);
            coupon->setText(amountText(m.coupon));
            couponExpireDate->setText(formatDate(couponExpiry(m, couponValidity)));
            if (couponsLapsed(m, couponValidity, now)) showMessageBox(couponLapseText(m), this);
            coupon->setText(amountText(visitCouponBalance(m, couponValidity, now)));
            mark->setText(amountText(m.mark));
            setMode(Mode::Serving);
        }
        memberName->setText(m.name);
        memberId->setText(intToText(m.id));
    }
    const OutstandingRows loans = outstandingRows(outstandingLoans(member), now);
    layGrid(history, outstandingColumns, loans.rows);
    overDue->setText(intToText(loans.overdue));
    lendTotal->setText(intToText(static_cast<int>(loans.rows.size())));
}

void TReturnForm::messageClick() {
    QPalette pal = message->palette();
    pal.setColor(QPalette::Text, qColor(noteRed));
    message->setPalette(pal);
}

void TReturnForm::messageChange() {
    if (mode_ == Mode::Serving) setMode(Mode::Pending);
}
