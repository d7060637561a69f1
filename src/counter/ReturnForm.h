#pragma once
// The return counter: one customer at a time brings copies back; each is
// fined when late, its deposit paid back, a waiting hold announced. Every
// return, cancellation and correction is written at once into the visit's
// open transaction; 此單完成F9 stores the member's message, coupons and
// points, prints the receipt when the settings ask, and commits.
//
//   TReturnForm counter(this);
//   counter.isCash->setChecked(cashOnly);
//   if (counter.ShowModal() == mrOk) ...   // handed over: open the lending counter
//
// Files: ReturnForm.cpp (frame, state, totals, clearing, closing, hand-over),
// ReturnFormCustomer.cpp, ReturnFormReturn.cpp, ReturnFormCorrections.cpp,
// ReturnFormPayment.cpp; rules in ReturnRules.h.
#include "common/NumberEntry.h"
#include "counter/ReturnRules.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

class CounterReceipt;
class TSearchBookForm;

class TReturnForm : public Form {
    Q_OBJECT

public:
    explicit TReturnForm(QWidget* owner = nullptr);
    ~TReturnForm() override;

    // Waiting: nobody served, the member number may be typed. Serving: a
    // customer is shown and nothing is written. Pending: the visit has
    // written something that F9 commits or F12 rolls back.
    enum class Mode { Waiting, Serving, Pending };
    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // The member served; null for a non-member and while nobody is served.
    dbReference<Member> currentMember;
    // Money taken for coupons bought in this visit.
    double otherCharges = 0;
    // From the settings when the counter opens.
    int drawerPort = 0;
    int displayPort = 0;
    int couponValidity = 0;
    // The counter's own rental-item picker, kept for its whole life.
    std::unique_ptr<TSearchBookForm> searchBookForm;

    // ----- customer -------------------------------------------------------------
    Edit* memberId;          // "會員編號:"; "---" for a non-member
    Edit* memberName;        // "姓名:"; "非會員"
    QPushButton* searchMemberButton;
    Edit* coupon;            // "套票餘額:", the balance as it stands in this visit
    Edit* mark;              // "積分:"
    Label* couponExpireDateLabel;  // "套票有效日期: "
    Edit* couponExpireDate;
    QGroupBox* messageGroup;  // "留言"
    QPlainTextEdit* message;

    // ----- copies ---------------------------------------------------------------
    QWidget* bookPanel;
    Edit* barcode;           // "條碼:", upper case
    QPushButton* searchBookButton;
    Edit* bookName;          // "名稱:"
    StringGrid* todayBook;   // copies taken back in this visit, newest in row 1
    StringGrid* history;     // the customer's outstanding loans

    // ----- figures --------------------------------------------------------------
    Edit* lendTotal;         // "已租:"
    Edit* totalAmount;       // "交回:"
    Edit* overDue;           // "過期:"
    Edit* totalPrice;        // "總罰款:", editable
    Edit* totalPunishCoupon;  // "總罰票:", editable
    QWidget* depositPanel;
    Edit* deposit;           // "按金:"
    Edit* totalDeposit;      // "總按金:"
    Label* totalText;        // "應收:" / "應付"
    Edit* total;
    Label* receiveText;      // "收取:" / "支付"; a click opens the number pad
    Edit* receive;
    Edit* change;            // "找贖:"
    QCheckBox* isCash;       // "現金": fines never in coupons
    Label* today;            // "今日:" day/month and weekday

    // ----- actions --------------------------------------------------------------
    Action* helpAction;       // F1
    Action* lendAction;       // "租借F2": hand-over to the lending counter
    Action* printAction;      // "列印F4"
    Action* cashAction;       // F5: toggles isCash
    Action* calAction;        // F6: nothing
    Action* deleteAction;     // "刪除F7": cancels an outstanding loan
    Action* returnAction;     // "交還F8": takes back the selected loan
    Action* completeAction;   // "此單完成F9"
    Action* buyCouponAction;  // "購買" F10
    Action* cancelAction;     // "取消服務F12"
    QPushButton* helpButton;
    QPushButton* lendButton;
    QPushButton* printButton;
    QPushButton* deleteButton;
    QPushButton* returnButton;
    QPushButton* saveButton;  // "確定此單F9"
    QPushButton* buyCouponButton;
    QPushButton* cancelButton;  // "取消此單F12"

    // ----- the counter (ReturnForm.cpp) -----------------------------------------
    void helpActionExecute();
    void lendActionExecute();
    void cashActionExecute();
    void cancelActionExecute();
    // total = 總罰款 - 總按金 + otherCharges, with its captions; 應收 is
    // written through money(), which sets the change with it.
    void updateTotal();
    void receiveTotal();
    void clearCounter();

    // ----- customer (ReturnFormCustomer.cpp) --------------------------------------
    void memberIdKeyPress();
    void searchMemberButtonClick();
    // Shows the member (or, given none, the non-member state) and its loans.
    void showCustomer(dbReference<Member> member);
    void messageClick();
    void messageChange();

    // ----- taking copies back (ReturnFormReturn.cpp) ------------------------------
    void barcodeKeyPress();
    void returnActionExecute();
    void searchBookButtonClick();
    void returnBook(dbReference<Book> copy);

    // ----- corrections (ReturnFormCorrections.cpp) --------------------------------
    void deleteActionExecute();
    void todayBookDblClick();
    void totalPriceKeyPress();
    void totalPunishCouponKeyPress();
    void historyDblClick();
    void buyCouponActionExecute();
    void todayBookSelectCell(int row);

    // ----- payment and completion (ReturnFormPayment.cpp) -------------------------
    void receiveKeyPress();
    void receiveTextClick();
    void completeActionExecute();
    void printActionExecute();
    // The return receipt, laid out on the layout the settings choose.
    std::unique_ptr<CounterReceipt> returnReceipt();

protected:
    bool FormCloseQuery() override;
    void entriesCancelled() override;

private:
    // The loan of a row of `history` (1 = the first loan); null when none.
    dbReference<Lend> loanOfRow(int row);
    // The first selected data row of a grid, or 0.
    static int selectedRow(const StringGrid* grid);
    // Adds to the amount a field shows.
    static void addTo(Edit* field, double amount);
    // The fines of a column of todayBook, row 1 first (nullopt: empty cell).
    std::vector<std::optional<double>> fineCells(ReturnedCol col) const;
    static double sum(const std::vector<std::optional<double>>& cells);
    // "總罰款" / "總罰票" agree with the rows, else the message and the field reset.
    bool totalsAgree();
    // A new total typed into 總罰款 or 總罰票: checked, past the password gate
    // and spread over the copies' records and cells; false when refused.
    bool spreadTotal(Edit* field, ReturnedCol col, real4 LendHistory::*fine, int gateBit,
                     const std::string& zeroMessage);
    void showOnCounterDisplay(const std::string& text);
    CounterMoney money() const { return {total, receive, change}; }

    Mode mode_ = Mode::Waiting;
};
