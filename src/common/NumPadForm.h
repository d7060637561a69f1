#pragma once
// The on-screen number pad for counters run with a touch screen or a mouse.
// Callers read `num` after OK.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

#include <string>
#include <vector>

class TNumPadForm : public Form {
    Q_OBJECT

public:
    explicit TNumPadForm(QWidget* owner = nullptr);

    Edit* num;  // preset "0"; typing into it is possible and unchecked
    // "1" to "9", "0", "00", "." and "-", all on numButtonClick.
    std::vector<QPushButton*> keys;
    QPushButton* YesButton;
    QPushButton* NoButton;
    QPushButton* clearButton;
    Action* saveAction;    // "完成 F4": OK
    Action* cancelAction;  // "取消 F12": Cancel
    Action* clearAction;   // "清除 F5": back to "0"

    // The pad button with that caption (nullptr when there is none).
    QPushButton* key(const std::string& caption) const;
    // A pad button's work, by its caption.
    void numButtonClick(const std::string& caption);
};

// What a pad button with caption c makes of the number text.
std::string numPadPress(const std::string& number, const std::string& c);
