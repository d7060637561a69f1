#include "common/InputForm.h"

#include "platform/text/Cp950.h"

TInputForm::TInputForm(QWidget* owner) : Form(owner) {
    setCaption("輸入字串");
    setFixedSize(420, 150);

    msg = new Label("請輸入字串:", this);
    msg->setGeometry(16, 12, 388, 24);
    inputText = new Edit(this);
    inputText->setGeometry(16, 42, 388, 26);
    YesButton = new QPushButton(this);
    YesButton->setGeometry(80, 96, 120, 34);
    NoButton = new QPushButton(this);
    NoButton->setGeometry(220, 96, 120, 34);

    YesAction = addAction("確定 F10", Qt::Key_F10, [this] { confirm(); });
    YesAction->bind(YesButton);
    NoAction = addAction("取消 F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
    NoAction->bind(NoButton);
    onKey(inputText, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        confirm();
        return true;
    });
    inputText->setFocus();
}

void TInputForm::confirm() {
    if (!trimText(inputText->text()).empty()) setModalResult(mrOk);
}
