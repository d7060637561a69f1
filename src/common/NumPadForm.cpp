#include "common/NumPadForm.h"

#include "platform/forms/Layout.h"

#include <QFont>

std::string numPadPress(const std::string& number, const std::string& c) {
    if (c == "-") {
        if (!number.empty() && number[0] == '-') return number.substr(1);
        return number == "0" ? number : "-" + number;
    }
    if (c == "." && number.find('.') != std::string::npos) return number;
    return number == "0" ? c : number + c;
}

TNumPadForm::TNumPadForm(QWidget* owner) : Form(owner) {
    setCaption("數目輸入");
    setFixedSize(262, 336);

    num = new Edit(this, FieldKind::Figure);
    num->setGeometry(16, 12, 230, 34);
    num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = num->font();
    big.setPointSize(16);
    num->setFont(big);
    num->setText("0");

    const char* captions[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", "00", "."}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* b = new PushButton(captions[r][c], this);
            b->setGeometry(16 + c * 79, 56 + r * 44, 72, 38);
            keys.push_back(b);
        }
    auto* minus = new PushButton("-", this);
    minus->setGeometry(16, 232, 72, 38);
    keys.push_back(minus);
    for (QPushButton* b : keys) {
        // The pad never takes the focus from the number.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(big);
        onClick(b, [this, b] { numButtonClick(b->text().toStdString()); });
    }

    clearButton = new PushButton(this);
    clearButton->setGeometry(95, 232, 151, 38);
    OkCancel pair = addOkCancel(this, {16, 282}, 112, {}, {"完成 F4", Qt::Key_F4, "取消 F12", Qt::Key_F12}, 38, 6);
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    saveAction = pair.yes;
    cancelAction = pair.no;
    clearAction = addAction("清除 F5", Qt::Key_F5, [this] { num->setText("0"); });
    clearAction->bind(clearButton);
    onKey(num, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        setModalResult(mrOk);
        return true;
    });
    num->setFocus();
}

QPushButton* TNumPadForm::key(const std::string& caption) const {
    for (QPushButton* b : keys)
        if (b->text().toStdString() == caption) return b;
    return nullptr;
}

void TNumPadForm::numButtonClick(const std::string& caption) { num->setText(numPadPress(num->text(), caption)); }
