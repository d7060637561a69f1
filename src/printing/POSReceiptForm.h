#pragma once
// The roll receipt's layout screen "零售列印機收據設定": the heading texts,
// the item table's columns, the footer, the roll width and the printer, with
// a sample receipt. Closing it stores the one POSReceiptSetup record.
//
//   TPOSReceiptForm layout(this);
//   layout.refreshClick();
//   layout.ShowModal();
#include "printing/ReceiptLayoutForm.h"

class TPOSReceiptForm : public ReceiptLayoutForm {
    Q_OBJECT

public:
    // Loads the layout, or inserts the design one into the open transaction.
    explicit TPOSReceiptForm(QWidget* owner = nullptr);

    Edit* idWidth;        // "名稱:"
    Edit* productWidth;   // "期:"
    Edit* quantityWidth;  // "交換:"
    Edit* priceWidth;     // "款項:"
    Edit* charCount;      // "行字數:"

    void loadSetup(const RollLayout& layout);
    // The layout the fields hold; nothing when a number was refused.
    std::optional<RollLayout> read() const;

protected:
    std::unique_ptr<ReceiptBuilder> builderFromFields() override;
    bool storeFields() override;
    void sampleDrawn() override;
};
