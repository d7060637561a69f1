#pragma once
// The about box shown when the program closes.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TAboutForm : public Form {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* owner = nullptr);

    Label* title;         // the edition's title
    QLabel* Image1;
    Label* version;       // "版本 D2022"
    Label* Label4;        // "聯絡方法: "
    Label* enquiryLink;   // opens the supplier's enquiry form
    Label* Label6;        // "公司網站: "
    Label* webLink;       // opens the supplier's web site
    QPushButton* Button1; // "關閉": OK
};
