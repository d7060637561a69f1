#pragma once
// The sales list: the recorded sales filtered by member and by barcode,
// printed, saved as a comma-separated file, and voided one by one (the
// quantity goes back to stock; the void commits).
//
//   TDeleteSaleForm list(this);
//   list.ShowModal();
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

#include <string>

class TDeleteSaleForm : public Form {
    Q_OBJECT

public:
    explicit TDeleteSaleForm(QWidget* owner = nullptr);
    ~TDeleteSaleForm() override;

    // The listed sales in grid order.
    kavorCursor<Sale> sales;

    Edit* memberId;
    Edit* barcode;
    StringGrid* grid;
    StatusBar* StatusBar1;
    FileDialogRequest SaveDialog1;
    QPushButton* pSave;
    QPushButton* cPrint;
    QPushButton* pDelete;
    QPushButton* BitBtn8;

    Action* saveAction;    // "儲存F8"
    Action* printAction;   // "列印F9"
    Action* deleteAction;  // "刪除 F10"
    Action* closeAction;   // "退出F12"

    // The text of a cell as drawn, printed and saved ("Error" outside the columns).
    std::string saleCellText(int col, int row);
    // Selects the sales of the filter fields, newest first.
    void applySaleFilter();

    void saveActionExecute();
    void printActionExecute();
    void deleteActionExecute();
    void closeActionExecute();

private:
    void showCount(int count);
    // While a range of rows is printed the grid shows the texts put into it.
    bool storedRows_ = false;
};
