#include "common/PasswordForm.h"

#include "platform/forms/Layout.h"

TPasswordForm::TPasswordForm(QWidget* owner) : Form(owner) {
    setCaption("密碼");
    setFixedSize(320, 124);

    addLabel(this, "密碼:", {20, 22}, 50);
    password = addEdit(this, {76, 22}, 220, FieldKind::Text);
    password->setPasswordChar(true);

    loginButton = addButton(this, {60, 70}, 90, 34, "登入");
    exitButton = addButton(this, {170, 70}, 90, 34, "離開");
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
