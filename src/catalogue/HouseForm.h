#pragma once
// Shelf moving: each scanned copy standing at the from-position gets the
// to-position. The moves stay in the open transaction; the opener commits
// when the form closes with mrOk (儲存) and rolls back otherwise.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

#include <string>

// The result of one scan, with the message it shows ("" when the copy moved).
struct ShelfMove {
    bool moved = false;
    bool notFound = false;  // no copy has the barcode
    std::string message;
};
// Moves the copy with the barcode from one position to another, as typed.
ShelfMove moveCopyToShelf(const std::string& fromText, const std::string& toText, const std::string& barcode);

class THouseForm : public Form {
    Q_OBJECT

public:
    explicit THouseForm(QWidget* owner = nullptr);

    Label* hint;
    Edit* from;     // "由位置:", upper case, "0"
    Edit* to;       // "到位置:", upper case, "0"
    Edit* barcode;  // "條碼:", upper case
    Edit* total;    // "存倉總數:", read-only, "0"
    QPushButton* helpButton;  // "說明"
    QPushButton* YesButton;   // "儲存": mrOk
    QPushButton* NoButton;    // "取消": mrCancel

    void barcodeKeyPress();
    void helpButtonClick();
};
