#pragma once
// The coupon purchase: the amount paid and the number of coupons. Callers
// read `price` and `coupon` as numbers after OK and report a text that is not
// a number themselves.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TCouponForm : public Form {
    Q_OBJECT

public:
    explicit TCouponForm(QWidget* owner = nullptr);

    Label* priceLabel;   // "輸入金額, 然後按[Enter]:"; a click opens the number pad for price
    Edit* price;
    Label* couponLabel;  // "輸入套票, 然後按[Enter]:"; a click opens the number pad for coupon
    Edit* coupon;
    QPushButton* YesButton;
    QPushButton* NoButton;
    Action* YesAction;  // "確定 F10": OK without any check
    Action* NoAction;   // "取消 F12": Cancel

private:
    void priceEnter();
    void couponEnter();
    void fromNumPad(Edit* edit, void (TCouponForm::*enter)());
};
