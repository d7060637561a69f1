#include "common/PasswordForm.h"

TPasswordForm::TPasswordForm(QWidget* owner) : Form(owner) {
    setCaption("密碼");
    setFixedSize(320, 124);

    auto* label = new Label("密碼:", this);
    label->setGeometry(20, 22, 50, 26);
    password = new Edit(this);
    password->setGeometry(76, 22, 220, 26);
    password->setPasswordChar(true);

    loginButton = new QPushButton("登入", this);
    loginButton->setGeometry(60, 70, 90, 34);
    exitButton = new QPushButton("離開", this);
    exitButton->setGeometry(170, 70, 90, 34);
    onClick(loginButton, [this] { setModalResult(mrOk); });
    onClick(exitButton, [this] { setModalResult(mrCancel); });
    onKey(password, [this](const KeyPress& k) {
        if (k.isEnter()) setModalResult(mrOk);
        else if (k.key == Qt::Key_Escape) setModalResult(mrCancel);
        else return false;
        return true;
    });
    password->setFocus();
}
