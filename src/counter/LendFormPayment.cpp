// The end of a visit at the lending counter: the amount received and the
// change, the confirming command and the lending receipt.
#include "counter/LendForm.h"

#include "common/Memo.h"
#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "common/NumPadForm.h"
#include "counter/VisitCompletion.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/ScanFocus.h"
#include "printing/CounterReceipt.h"

bool TLendForm::receiveKeyPress(const KeyPress& key) {
    if (!key.isEnter()) return false;
    if (mode_ == Mode::Pending)
        takePayment();
    else
        refuseTextThatIsNoAmount(receive);
    return true;
}

void TLendForm::takePayment() {
    const std::optional<double> received = money().typedReceived(this);
    if (!received) return;
    double d = *received - value(total);
    if (d < -0.01) {
        refuseField(receive, [this] {
            showMessageBox("收取不能少於應收.", this);
            receiveTotal();
        });
        return;
    }
    money().showChange();
    saveButton->setFocus();
    openCashDrawer(drawerPort);
    showOnDisplay(change->text(), 4);
}

void TLendForm::Label16Click() {
    TNumPadForm pad(this);
    if (pad.ShowModal() != mrOk) return;
    receive->setText(pad.num->text());
    if (mode_ == Mode::Pending)
        takePayment();
    else
        money().showChange();
}

void TLendForm::completeActionExecute() {
    dbCursor<Config> config;
    bool settings = config.select() > 0;
    const std::string text = message->toPlainText().toStdString();
    const std::string kept = withoutTrailingLineBreaks(text, OnlyLineBreaks::Kept);
    if (!currentMember.isNull()) {
        kavorCursor<Member> members(dbCursorForUpdate);
        if (Member* m = members.at(currentMember)) {
            m->message = kept;
            // The balance the visit worked out: nothing typed to refuse.
            m->coupon = static_cast<real4>(keptAmount(coupon->text(), m->coupon).value);
            if (settings && config->lendMark > 0)
                m->mark = static_cast<real4>(pointsAfterVisit(value(mark), config->lendMark, value(total)));
            members.update();
        }
    }
    commitThenPrint(settings && config->printReceipt, [this] { return lendingReceipt(); });
    if (kept != text) message->setPlainText(QString::fromStdString(kept));
    resetForm();
}

void TLendForm::printActionExecute() { lendingReceipt()->print(); }

std::unique_ptr<CounterReceipt> TLendForm::lendingReceipt() {
    dbCursor<Config> config;
    int type = config.select() > 0 ? config->receiptType : 0;
    auto laidOut = std::make_unique<CounterReceipt>(type);
    CounterReceipt& receipt = *laidOut;
    std::vector<std::string> info{"會員: " + memberId->text()};
    if (receipt.isRoll()) {
        receipt.prepare(*todayBook, receiptDateText(), ReceiptKind::Lend);
        info.push_back("總套票: " + payCoupon->text());
        info.push_back("套票餘額: " + coupon->text());
        if (!couponExpireDate->isHidden()) info.push_back(couponExpireDateLabel->text() + couponExpireDate->text());
    } else {
        if (lineCount() > 0) receipt.prepare(*todayBook, receiptDateText(), ReceiptKind::Lend);
        info.push_back("套票餘額: " + coupon->text());
        if (payCoupon->text() != "0") info.push_back("總套票: " + payCoupon->text());
    }
    receipt.addCounterLines({total->text(), receive->text(), change->text(), info});
    return laidOut;
}
