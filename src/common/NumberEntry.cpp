#include "common/NumberEntry.h"

#include "common/Dialogs.h"

void refuseTypedNumber(Edit* edit, const std::string& message, QWidget* owner) {
    showMessageBox(message, owner);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
