#pragma once
// The list window: a list its caller has put into the grid, with a title
// under it, printed through the print preview. Its delete command either
// asks the caller to delete what the list shows (modal result yes), or, in
// coupon mode, removes the selected coupon purchase and lowers couponTotal,
// leaving the removal in the caller's open transaction.
//
//   TListForm list(this);
//   ... fill list.grid, list.reportTitle, list.subTitle ...
//   list.couponMode = true;
//   list.couponTotal = member->coupon;
//   list.couponTitle = [&] { return ...the title over the purchases left... };
//   list.ShowModal();
//   member->coupon = list.couponTotal;  // the caller stores it back
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

#include <functional>
#include <string>

class StringGrid;

class TListForm : public Form {
    Q_OBJECT

public:
    explicit TListForm(QWidget* owner = nullptr);

    StringGrid* grid;
    Label* reportTitle;
    Label* subTitle;
    QPushButton* deleteButton;
    QPushButton* print;
    QPushButton* close;
    Action* deleteAction;  // "刪除 F7"
    Action* PrintAction;   // "列印 F10"
    Action* closeAction;   // "關閉 F12"

    // The grid holds one member's coupon purchases, each Coupon's object id
    // in column 0.
    bool couponMode = false;
    // In coupon mode: the member's coupon balance, lowered by each purchase
    // deleted here, both as they show.
    double couponTotal = 0;
    // In coupon mode: the title, read again after each purchase taken off so
    // that its totals are those of the rows left.
    std::function<std::string()> couponTitle;

    void printClick();
    void closeActionExecute();
    void deleteActionExecute();

private:
    void deleteCoupon(int row);
};
