#pragma once
// The data of a member category. Callers preset the four edits when changing
// a category and read after OK: name as text, expireDay as an integer (0 =
// the membership never expires), enterPrice and continuePrice as amounts.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TMemberCategoryForm : public Form {
    Q_OBJECT

public:
    explicit TMemberCategoryForm(QWidget* owner = nullptr);

    Edit* name;           // "會員類別名稱:"
    Edit* expireDay;      // "到期日數:", preset "365"
    Edit* enterPrice;     // "首次會費:", preset "0"
    Edit* continuePrice;  // "續期會費:", preset "0"
    QPushButton* YesButton;
    QPushButton* NoButton;
    Action* YesAction;  // "是 F10"
    Action* NoAction;   // "否 F12"
};
