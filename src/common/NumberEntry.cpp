#include "common/NumberEntry.h"

#include "common/Dialogs.h"
#include "platform/text/Convert.h"

void refuseTypedNumber(Edit* edit, const std::string& message, QWidget* owner) {
    showMessageBox(message, owner);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

std::optional<double> typedAmount(Edit* edit, QWidget* owner) {
    TypedAmount a = checkTypedAmount(edit->text());
    if (!a) {
        refuseTypedNumber(edit, a.message, owner);
        return std::nullopt;
    }
    return a.value;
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

void receiveTheTotal(Edit* receive, const Edit* total, Edit* change) {
    receive->setText(total->text());
    change->setText("0");
}
