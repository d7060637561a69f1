#pragma once
// A member's finished loans, newest lending first, with a totals line, a
// series-name filter and printing through the preview.
//
//   THistoryListForm list(this);
//   list.setCaption("會員 '" + name + "' 租借記錄列表");
//   list.member = member;
//   list.ShowModal();
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

class THistoryListForm : public Form {
    Q_OBJECT

public:
    explicit THistoryListForm(QWidget* owner = nullptr);

    // The member whose loans are listed.
    dbReference<Member> member;

    StringGrid* grid;
    Edit* name;  // "尋找貨名:"
    Label* title;
    QPushButton* print;
    QPushButton* close;
    Action* PrintAction;  // "列印 F10"
    Action* closeAction;  // "關閉 F12"

    // Reads the loans again with the filter.
    void showHistory();
    void printClick();
    void closeActionExecute();

protected:
    void FormShow() override;
};
