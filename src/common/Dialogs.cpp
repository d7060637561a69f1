#include "common/Dialogs.h"

#include "common/InputForm.h"
#include "common/YesNoForm.h"

void showMessageBox(const std::string& text, QWidget* owner) {
    TYesNoForm form(owner);
    form.msg->setText(text);
    form.NoButton->hide();
    form.YesButton->setText("確定");
    form.YesButton->move(200, form.YesButton->y());
    form.ShowModal();
}

bool askYesNo(const std::string& text, QWidget* owner) {
    TYesNoForm form(owner);
    form.msg->setText(text);
    return form.ShowModal() == mrOk;
}

bool askText(const std::string& prompt, std::string& text, QWidget* owner) {
    TInputForm form(owner);
    form.msg->setText(prompt);
    form.inputText->setText(text);
    if (form.ShowModal() != mrOk) return false;
    text = form.inputText->text();
    return true;
}
