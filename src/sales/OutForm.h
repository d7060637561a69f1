#pragma once
// The sales counter: one order at a time, a member or none, barcodes with a
// quantity, the money received and the change. Every line is written as it
// is scanned, so an order is one open transaction: completing it (F9)
// commits, cancelling it (F12, yes) rolls back.
//
//   TOutForm counter(menu);
//   counter.ShowModal();
#include "common/NumberEntry.h"
#include "data/Records.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

class CounterReceipt;

class TOutForm : public Form {
    Q_OBJECT

public:
    explicit TOutForm(QWidget* owner = nullptr);

    // The member of the open order; null for a non-member or before one is accepted.
    dbReference<Member> member;
    int cashierPort = 0;
    int displayPort = 0;

    Edit* memberId;
    QPushButton* searchMemberButton;
    Edit* memberName;
    Edit* mark;
    QPlainTextEdit* message;
    Edit* barcode;
    Edit* amount;
    Edit* bookName;
    StringGrid* grid;
    Edit* totalAmount;
    Edit* discount;
    Edit* total;
    Edit* receive;
    Edit* change;
    QPushButton* saveButton;
    QPushButton* BitBtn8;
    QPushButton* cPrint;
    QPushButton* pDelete;
    QPushButton* helpButton;

    Action* completeAction;  // "此單完成F9"
    Action* cancelAction;    // "取消服務F12"
    Action* printAction;     // "列印F4"
    Action* deleteAction;    // "取消往單F5"
    Action* helpAction;      // "說明F1"

    // The memo's colour: silver, or red when it holds the member's message.
    TColor messageColor() const { return messageColor_; }

    void resetSale();
    // Adds the issue to the order with the quantity typed.
    void addSaleLine(dbReference<SaleSubItem> issue);

    void searchMemberButtonClick();
    void gridDblClick();
    void completeActionExecute();
    void cancelActionExecute();
    void printActionExecute();
    void deleteActionExecute();
    void helpActionExecute();

protected:
    bool FormCloseQuery() override;
    void entriesCancelled() override;

private:
    void buildLayout();
    void connectEvents();
    void memberIdKeyPress();
    void barcodeKeyPress();
    bool amountKeyDown(const KeyPress& key);
    void receiveKeyPress();
    void setMessageColor(TColor color);
    // The member's fields as they are while no member is accepted.
    void clearMemberFields();
    // The member step is done: barcodes open, the member fields closed.
    void openOrder();
    bool hasLines() const;
    // The sale's receipt, laid out on the layout the settings choose.
    std::unique_ptr<CounterReceipt> saleReceipt();
    // A member accepted or a line added: the order can be completed, and
    // closing asks first.
    bool orderPending() const;
    // Complete, print and the sales list follow the order's state.
    void updateActions();
    void display(const std::string& text);
    void addToTotals(double amount, int quantity);
    // 應收 shown as `due`, 收取 set back to it and the change with it: every
    // step that changes 應收 comes here.
    void showTotal(double due);
    CounterMoney money() const { return {total, receive, change}; }
    void receiveTotal();
    // The Sale of each data row, from row 1 down.
    std::vector<dbReference<Sale>> orderSales() const;

    TColor messageColor_ = clSilver;
    bool memberStepDone_ = false;
};
