#pragma once
// The date period (with an optional count and category) of the lists and
// reports. Callers set msg, preset from and to, hide what they do not need
// (total and category with their labels, or the whole categoryPanel, which
// also hides to: a hidden to keeps its value and still takes part in the
// check), fill category, and read the two date-times, total and the chosen
// category after OK.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TTimeForm : public Form {
    Q_OBJECT

public:
    explicit TTimeForm(QWidget* owner = nullptr);

    Label* msg;  // preset "請輸入流行時段和列出數量:"
    DatePicker* from;  // "由:"
    QWidget* categoryPanel;
    DatePicker* to;  // "至:"
    Label* totalLabel;
    Edit* total;  // "列出數量:", preset "10"
    Label* categoryLabel;
    ComboBox* category;  // "類別:", empty until the caller fills it
    QPushButton* YesButton;
    QPushButton* NoButton;
    Action* YesAction;  // "確定 F10": OK when from is not later than to
    Action* NoAction;   // "取消 F12": Cancel
};
