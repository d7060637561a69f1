#pragma once
// The settings of a batch insert: one series with one issue and one copy per
// number of a range, the barcode being a prefix and the zero-padded number.
// The catalogue screen fills the category list and reads the fields after OK.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QCheckBox>
#include <QPushButton>

class TBatchInsertForm : public Form {
    Q_OBJECT

public:
    explicit TBatchInsertForm(QWidget* owner = nullptr);

    ComboBox* category;     // "類別:"
    Edit* string;           // "條碼字串:", upper case, "V"
    Edit* from;             // "由", "0001": its length is the width of every number
    Edit* to;               // "至", "1000"
    QCheckBox* name;        // "設定名稱為條碼值", ticked
    QCheckBox* publisher;   // "設定出版社為條碼值"
    QCheckBox* author;      // "設定作者為條碼值"
    QPushButton* YesButton;
    QPushButton* NoButton;
    QPushButton* helpButton;
    Action* YesAction;      // "確定 F10": OK
    Action* NoAction;       // "取消 F12": Cancel
    Action* helpAction;     // "說明F1"
};
