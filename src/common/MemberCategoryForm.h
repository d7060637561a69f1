#pragma once
// The data of a member category. Callers preset the four edits (and the
// stored fees) when changing a category and read after OK: name as text,
// expireDay as an integer (0 = the membership never expires), the fees as
// enterFee() and continueFee() give them.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

#include <optional>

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

    // The fees a change starts from (none for a new category): a fee box
    // that still shows its stored fee keeps it as it is, unjudged.
    double storedEnterPrice = 0;
    double storedContinuePrice = 0;
    // The fees as the boxes give them (keptAmount); nothing when one is no
    // amount or beyond what its field keeps, or a renewal fee changed to
    // one below 0.
    std::optional<double> enterFee() const;
    std::optional<double> continueFee() const;

private:
    // Whether the figure (到期日數 or a fee) fits what it is stored in; else
    // it is refused with "數值錯誤." (refuseTypedNumber).
    bool figureFits(Edit* figure);
};
