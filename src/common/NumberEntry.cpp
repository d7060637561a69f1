#include "common/NumberEntry.h"

#include "common/Dialogs.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

#include <algorithm>

void refuseTypedNumber(Edit* edit, const std::string& message, QWidget* owner) {
    refuseField(edit, [&] { showMessageBox(message, owner); });
}

void refuseTotal(Edit* total, const std::string& message, const std::string& shown, QWidget* owner) {
    refuseField(total, [&] {
        if (!message.empty()) showMessageBox(message, owner);
        total->setText(shown);
    });
}

std::optional<double> typedAmount(Edit* edit, QWidget* owner, double limit) {
    TypedAmount a = checkTypedAmount(edit->text(), limit);
    if (!a) {
        refuseTypedNumber(edit, a.message, owner);
        return std::nullopt;
    }
    edit->setText(amountText(a.value));
    return a.value;
}

std::optional<double> typedSize(Edit* edit, QWidget* owner, double limit) {
    const double size = strToFloat(edit->text());
    if (!amountInRange(size, limit)) {
        refuseTypedNumber(edit, numberOutOfRange, owner);
        return std::nullopt;
    }
    return size;
}

void refuseTextThatIsNoAmount(const Edit* edit) { strToFloat(edit->text()); }

std::optional<double> typedAmount(std::string_view answer, QWidget* owner) {
    TypedAmount a = checkTypedAmount(answer);
    if (!a) {
        showMessageBox(a.message, owner);
        return std::nullopt;
    }
    return a.value;
}

void CounterMoney::showTotal(const std::string& text) const {
    total->setText(text);
    showChange();
}

void CounterMoney::receiveTheTotal() const {
    receive->setText(total->text());
    showChange();
}

std::optional<double> CounterMoney::typedReceived(QWidget* owner) const {
    return typedAmount(receive, owner, amountLimit);
}

void CounterMoney::showChange() const {
    double received = 0, due = 0;
    // 收取 typed over and not yet entered is no amount: no change until it is.
    const bool amounts = tryStrToFloat(receive->text(), received) && tryStrToFloat(total->text(), due);
    change->setText(amountText(amounts ? std::max(received - due, 0.0) : 0.0));
}
