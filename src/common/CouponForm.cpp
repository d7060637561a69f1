#include "common/CouponForm.h"

#include "common/NumPadForm.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

TCouponForm::TCouponForm(QWidget* owner) : Form(owner) {
    setCaption("購買套票");
    setFixedSize(380, 180);

    priceLabel = new Label("輸入金額, 然後按[Enter]:", this);
    priceLabel->setGeometry(16, 12, 348, 22);
    price = new Edit(this, FieldKind::Figure);
    price->setGeometry(16, 36, 348, 26);
    couponLabel = new Label("輸入套票, 然後按[Enter]:", this);
    couponLabel->setGeometry(16, 70, 348, 22);
    coupon = new Edit(this, FieldKind::Figure);
    coupon->setGeometry(16, 94, 348, 26);
    OkCancel pair = addOkCancel(this, {60, 132}, 120);
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    YesAction = pair.yes;
    NoAction = pair.no;

    onKey(price, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        priceEnter();
        return true;
    });
    onKey(coupon, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        couponEnter();
        return true;
    });
    onClick(priceLabel, [this] { fromNumPad(price, &TCouponForm::priceEnter); });
    onClick(couponLabel, [this] { fromNumPad(coupon, &TCouponForm::couponEnter); });
    price->setFocus();
}

void TCouponForm::priceEnter() {
    strToFloat(price->text());  // a text that is not a number ends the key here
    coupon->setFocus();
}

void TCouponForm::couponEnter() {
    strToFloat(coupon->text());
    setModalResult(mrOk);
}

void TCouponForm::fromNumPad(Edit* edit, void (TCouponForm::*enter)()) {
    TNumPadForm pad(this);
    if (pad.ShowModal() != mrOk) return;
    edit->setText(pad.num->text());
    edit->setFocus();
    (this->*enter)();
}
