#pragma once
// The one-line input of askText, askCode and askFigure.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TInputForm : public Form {
    Q_OBJECT

public:
    // `kind`: what the answer is (a text, a code, a figure).
    TInputForm(QWidget* owner, FieldKind kind);

    Label* msg;  // the prompt, preset "請輸入字串:"
    Edit* inputText;
    QPushButton* YesButton;
    QPushButton* NoButton;
    Action* YesAction;  // "確定 F10": OK unless the text is blank
    Action* NoAction;   // "取消 F12": Cancel

    ModalKind modalKind() const override { return ModalKind::TextInput; }
    std::string modalText() const override { return msg->text(); }
    QLineEdit* modalInput() const override { return inputText; }

private:
    void confirm();
};
