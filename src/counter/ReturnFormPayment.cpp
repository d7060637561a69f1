#include "counter/ReturnForm.h"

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
#include "platform/text/Convert.h"
#include "printing/CounterReceipt.h"

namespace {
std::string padTo20(std::string text) {
    // The display counts characters; the amounts here are ASCII.
    if (text.size() < 20) text.append(20 - text.size(), ' ');
    return text;
}
}  // namespace

void TReturnForm::receiveKeyPress() {
    if (!saveButton->isEnabled()) {
        refuseTextThatIsNoAmount(receive);
        return;
    }
    const std::optional<double> received = money().typedReceived(this);
    if (!received) return;
    const double difference = *received - strToFloat(total->text());
    if (difference >= -0.01) {
        money().showChange();
        saveButton->setFocus();
        openCashDrawer(drawerPort);
        showOnCounterDisplay(padTo20("RECEIVE: " + receive->text()) + "CHANGE: " + change->text());
        return;
    }
    refuseField(receive, [this] {
        showMessageBox(receiveText->text() + "不能少於" + totalText->text() + ".", this);
        receiveTotal();
    });
}

void TReturnForm::receiveTextClick() {
    TNumPadForm pad(this);
    if (pad.ShowModal() != mrOk) return;
    receive->setText(pad.num->text());
    if (saveButton->isEnabled())
        receiveKeyPress();
    else
        money().showChange();
}

void TReturnForm::completeActionExecute() {
    Config settings;
    dbCursor<Config> c;
    if (c.select() > 0) settings = *c;
    const std::string kept = withoutTrailingLineBreaks(message->toPlainText().toStdString(), OnlyLineBreaks::Emptied);
    if (!currentMember.isNull()) {
        kavorCursor<Member> member(dbCursorForUpdate);
        member.at(currentMember);
        member->message = kept;
        // The balance as shown: coupons shown as lapsed are stored as none.
        member->coupon = static_cast<real4>(keptAmount(coupon->text(), member->coupon).value);
        if (settings.lendMark > 0) {
            // A payable visit takes its share off.
            const double amount = strToFloat(total->text());
            const bool payable = totalText->text() == "應付";
            member->mark = static_cast<real4>(
                pointsAfterVisit(strToFloat(mark->text()), settings.lendMark, payable ? -amount : amount));
        }
        member.update();
    }
    commitThenPrint(settings.returnPrint, [this] { return returnReceipt(); });
    if (!currentMember.isNull()) message->setPlainText(QString::fromStdString(kept));
    clearCounter();
}

void TReturnForm::printActionExecute() { returnReceipt()->print(); }

std::unique_ptr<CounterReceipt> TReturnForm::returnReceipt() {
    Config settings;
    dbCursor<Config> c;
    if (c.select() > 0) settings = *c;
    auto laidOut = std::make_unique<CounterReceipt>(settings.receiptType);
    CounterReceipt& receipt = *laidOut;
    if (todayBook->rowCount() > 1) receipt.prepare(*todayBook, receiptDateText(), ReceiptKind::Return);
    CounterLines lines;
    lines.total = total->text();
    lines.receive = receive->text();
    lines.change = change->text();
    lines.info = {"會員: " + memberId->text(), "總罰款: " + totalPrice->text(), "總罰票: " + totalPunishCoupon->text(),
                  "套票餘額: " + coupon->text()};
    // The expiry stays on the screen after a member's visit; only a member's receipt shows it.
    if (receipt.isRoll() && !currentMember.isNull() && couponExpireDate->isVisibleTo(this))
        lines.info.push_back("套票有效日期: " + couponExpireDate->text());
    receipt.addCounterLines(lines);
    return laidOut;
}
