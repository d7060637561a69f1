#include "common/InputForm.h"

#include "platform/forms/Layout.h"
#include "platform/text/Cp950.h"

TInputForm::TInputForm(QWidget* owner, FieldKind kind) : Form(owner) {
    setCaption("輸入字串");
    setFixedSize(420, 150);

    msg = new Label("請輸入字串:", this);
    msg->setGeometry(16, 12, 388, 24);
    const bool code = kind.of == FieldKind::Code;
    inputText = new Edit(this, std::move(kind));
    inputText->setGeometry(16, 42, 388, 26);
    OkCancel pair = addOkCancel(this, {80, 96}, 120, [this] { confirm(); });
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    YesAction = pair.yes;
    NoAction = pair.no;
    // A scanner may end its code with Tab; a person's Tab only moves on.
    onKey(inputText, [this, code](const KeyPress& k) {
        if (!(code ? k.endsCode() : k.isEnter())) return false;
        confirm();
        return true;
    });
    inputText->setFocus();
}

void TInputForm::confirm() {
    if (!trimText(inputText->text()).empty()) setModalResult(mrOk);
}
