#pragma once
// The password prompt of the password gate.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TPasswordForm : public Form {
    Q_OBJECT

public:
    explicit TPasswordForm(QWidget* owner = nullptr);

    Edit* password;  // shows "*" for each typed character
    QPushButton* loginButton;  // "登入": OK
    QPushButton* exitButton;   // "離開": Cancel

    ModalKind modalKind() const override { return ModalKind::Password; }
    std::string modalText() const override { return {}; }
    QLineEdit* modalInput() const override { return password; }
};
