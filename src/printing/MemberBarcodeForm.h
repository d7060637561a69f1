#pragma once
// The member card screen "條碼列印": the shop's name, the member number and
// name, and a Code 128B symbol of the number (at least three digits), in one
// chosen cell of a label sheet. The sheet's layout is the one BarcodeSetup
// record.
//
//   TMemberBarcodeForm card(this);
//   card.memberId = "12";
//   card.memberName = "陳大文";
//   card.prepareCard();   // commits the open transaction
//   card.ShowModal();     // closing stores the layout and commits
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/print/PrintPreview.h"
#include "printing/Barcode.h"

#include <QPushButton>

#include <optional>
#include <string>

struct BarcodeSetup;

class TMemberBarcodeForm : public Form {
    Q_OBJECT

public:
    explicit TMemberBarcodeForm(QWidget* owner = nullptr);

    std::string memberId;
    std::string memberName;

    ComboBox* pageSize;  // "紙張:"
    Edit* pageHeight;    // read-only
    Edit* pageWidth;
    Edit* topMargin;
    Edit* leftMargin;
    Edit* rightMargin;
    Edit* bottomMargin;
    Edit* boxHeight;
    Edit* boxWidth;
    Edit* col;     // labels across
    Edit* row;     // labels down
    Edit* colPos;  // the card's column, from 0
    Edit* rowPos;  // the card's row, from 0
    QPushButton* refreshBitBtn;  // "更新 "
    QPushButton* Button1;        // "關閉"
    QPushButton* print;
    QPushButton* zoomIn;
    QPushButton* zoomOut;
    PrintPreview* GmPreview1;
    TZqBarcode Barcode1;

    // Reads or inserts the layout record, draws the card and commits.
    void prepareCard();
    void drawCard();
    void loadSetup(const BarcodeSetup& record);
    // False (shown, the field selected) when a count does not fit its field.
    bool saveSetup(BarcodeSetup& record) const;

    void printClick();
    void refreshBitBtnClick() { drawCard(); }
    void exitBitBtnClick() { setModalResult(mrOk); }
    void pageSizeChange();
    void zoomInClick();
    void zoomOutClick();
    bool FormCloseQuery() override;
    void FormClose() override;
};
