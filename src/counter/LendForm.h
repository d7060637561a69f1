#pragma once
// The lending counter: one customer at a time, a member or a non-member who
// pays deposits. The visit starts with the member number (empty for a
// non-member); copies are then lent by barcode or through the rental-item
// picker, each priced by the rent rules (counter/RentRules.h) and stored at
// once as a loan in the open transaction; renewals, exchanges, gifts, coupon
// purchases, membership renewals and corrections join it; F9 stores the
// member's message, coupons and points, prints the receipt when the settings
// ask for it and commits. F12 and the close box roll a visit back; only an
// empty counter closes.
//
//   TLendForm counter(menu);
//   counter.isCash->setChecked(cashOnly);
//   int result = counter.ShowModal();        // mrOk: open the return counter next
//   cashOnly = counter.isCash->isChecked();
//
// Split by concern: LendForm.cpp (screen, state, close, hand-over),
// LendFormCustomer.cpp, LendFormLending.cpp, LendFormExtras.cpp,
// LendFormCorrections.cpp, LendFormPayment.cpp.
#include "catalogue/SearchBookForm.h"
#include "common/NumberEntry.h"
#include "counter/CopyRecords.h"
#include "counter/RentRules.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/StringGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>
#include <memory>
#include <optional>
#include <string>

class CounterReceipt;

class TLendForm : public Form {
    Q_OBJECT

public:
    // The columns of the visit's lines (todayBook), newest line in row 1.
    enum class LineCol { Book, Category, Name, Issue, Due, Deposit, Rent, Coupons, NewMark, Count };
    // The columns of the member's outstanding loans (history), newest first.
    enum class LoanCol { Book, Category, Name, Issue, Due, Overdue, NewNumber, Count };
    // The columns of the due-date list (lendDate).
    enum class DueCol { Category, Date, Weekday, Count };
    static const GridColumns<LineCol> lineColumns;
    static const GridColumns<LoanCol> loanColumns;
    static const GridColumns<DueCol> dueColumns;

    explicit TLendForm(QWidget* owner = nullptr);
    ~TLendForm() override;

    // Nobody served; a customer chosen; a customer chosen and something to
    // confirm (F9 enabled).
    enum class Mode { Idle, Serving, Pending };
    Mode mode() const { return mode_; }

    // ----- state of the visit ------------------------------------------------------
    dbReference<Member> currentMember;
    // Money of the visit that is neither rent nor deposit: coupon purchases,
    // membership renewal fees, renewal fines paid in money.
    double otherCharges = 0;
    // Rent of the visit's exchanges: the cancelled loans' prices, already
    // taken off 租金 while their replacements' lines keep their rent.
    double exchangedRent = 0;
    // Copies of the settings read when the counter opens.
    int drawerPort = 0;
    int displayPort = 0;
    int couponValidity = 0;
    // The counter's own rental-item picker, kept for its whole life.
    std::unique_ptr<TSearchBookForm> searchBookForm;

    // ----- operations ---------------------------------------------------------------
    // Clears the counter for the next customer (nobody served).
    void resetForm();
    // Puts a member on the screen (name, expiry, points, coupons, loans,
    // due dates of today's categories, message).
    void showMember(dbReference<Member> member);
    // The lending step of one copy (barcode, picker, renewal), lent now or,
    // for a renewal under a clock set back, at the moment of the loan it
    // closed (which already counts the copy on that day).
    void addBook(dbReference<Book> copy, std::optional<kavorTDateTime> renewedAt = std::nullopt);
    // total = rent + deposits + other charges.
    void updateTotal();
    // 應收 shown as `due` and the change with it (money()): every step that
    // changes 應收 comes here (updateTotal, a fee added to it, clearing).
    void showTotal(double due);
    // Gives every copy of the category lent today the day; with `ask`, a
    // loan's date moved earlier is asked first. The day applied.
    kavorTDateTime setReturnDate(const std::string& category, kavorTDateTime day, bool ask);
    // The category's row of the due-date list (added and shown when missing).
    void showReturnDate(const std::string& category, kavorTDateTime date);
    // The lending receipt, laid out on the layout the settings choose.
    std::unique_ptr<CounterReceipt> lendingReceipt();
    // The copy of a row of the lines or of the outstanding loans (column 0).
    static dbReference<Book> copyOfRow(const StringGrid* grid, int row);

    // ----- handlers --------------------------------------------------------------------
    bool memberIdKeyPress(const KeyPress& key);
    void searchMemberButtonClick();
    bool barcodeKeyPress(const KeyPress& key);
    void searchBookButtonClick();
    bool lendDateKeyDown(const KeyPress& key);
    bool receiveKeyPress(const KeyPress& key);
    void Label16Click();
    bool totalPriceKeyPress(const KeyPress& key);
    bool payCouponKeyPress(const KeyPress& key);
    void todayBookDblClick();
    void historyDblClick();
    void messageClick();
    void messageChange();

    void helpActionExecute();
    void giftActionExecute();
    void returnActionExecute();
    void printActionExecute();
    void cashActionExecute();
    void continueActionExecute();
    void deleteActionExecute();
    void changeBookActionExecute();
    void completeActionExecute();
    void buyCouponActionExecute();
    void changeDateActionExecute();
    void cancelActionExecute();
    void continueMemberActionExecute();

    // ----- controls ------------------------------------------------------------------------
    Edit* memberId;
    QPushButton* searchMemberButton;
    Edit* memberName;
    Edit* mark;
    QGroupBox* messageBox;  // "留言"
    QPlainTextEdit* message;
    QWidget* expirePanel;
    Edit* expireDate;
    QPushButton* Button1;  // "續期"
    Edit* coupon;
    QPushButton* buyCouponButton;
    Label* couponExpireDateLabel;
    Edit* couponExpireDate;
    QWidget* bookPanel;
    Edit* barcode;
    QPushButton* searchBookButton;
    Edit* bookName;
    Label* today;
    Edit* totalAmount;
    Edit* totalPrice;
    Edit* overDue;
    Edit* payCoupon;
    QCheckBox* isCash;
    QPushButton* giftButton;
    Edit* gift;
    QWidget* depositPanel;
    Edit* totalDeposit;
    Edit* total;
    Label* Label16;  // "收取:": a click opens the number pad
    Edit* receive;
    Edit* change;
    StringGrid* todayBook;
    StringGrid* history;
    StringGrid* lendDate;
    QPushButton* helpButton;
    QPushButton* returnButton;
    QPushButton* printButton;
    QPushButton* continueButton;
    QPushButton* deleteButton;
    QPushButton* changeBookButton;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* changeDateButton;

    Action* helpAction;
    Action* giftAction;
    Action* returnAction;
    Action* printAction;
    Action* cashAction;
    Action* continueAction;
    Action* deleteAction;
    Action* changeBookAction;
    Action* completeAction;
    Action* buyCouponAction;
    Action* changeDateAction;
    Action* cancelAction;
    Action* continueMemberAction;

    // The colour of the message field (silver while nobody is served, red
    // when it carries a message or was clicked).
    TColor messageColor() const { return messageColor_; }

protected:
    bool FormCloseQuery() override;
    void entriesCancelled() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildGrids();
    void connectEvents();
    void setMode(Mode mode);
    // The visit has something to confirm.
    void setPending() { setMode(Mode::Pending); }
    void setMessageColor(TColor color);

    // Customer entry.
    void enterMemberNumber();
    void chooseNonMember();
    void chooseCustomer();
    void refuseBlacklisted(dbReference<Member> member);
    bool dueListHas(const std::string& category) const;

    // Lines and their grids.
    VisitRows readRows() const;
    void showRowDates(const VisitRows& rows);
    void insertLine(const CounterRow& row, const CopyQuote& quote);
    void deleteGridRow(StringGrid* grid, int row);
    int lineCount() const { return todayBook->rowCount() - 1; }
    int loanCount() const { return history->rowCount() - 1; }
    // The selected data row of a grid, or 0.
    static int selectedRow(const StringGrid* grid);
    LendCustomer customer() const;
    bool lendRefused(const CopyRecords& copy);
    bool rentTotalOutOfStep();
    void showDueListEntries(const std::vector<DueListEntry>& entries);
    // A copy lent: what the counter shows of it once its loan is stored.
    struct Lent {
        std::string seriesName;
        LendCustomer who;
        VisitRows rows;
        LendOutcome out;
    };
    // The checks and questions of the lending step, then the loan written
    // against the customer and rows given; nothing shown. Nothing when refused.
    std::optional<Lent> lendBook(dbReference<Book> copy, const LendCustomer& who, VisitRows rows,
                                 std::optional<kavorTDateTime> renewedAt);
    void showLent(const Lent& lent);
    // The rows taken on by the category's day table once a line or a loan is
    // gone from `rows`: written, and shown by showRedated.
    DueListEntry redate(VisitRows& rows, dbReference<Category> category) const;
    void showRedated(const VisitRows& rows, const DueListEntry& entry);
    void showOnDisplay(const std::string& text, int mode = 1);
    CounterMoney money() const { return {total, receive, change}; }
    void receiveTotal();

    // Renewal, exchange, corrections, payment.
    void judgeRowActions();
    void removeLoanRow(int row);
    bool spreadTotal(Edit* field, LineCol col, real4 Lend::*amount, const char* zeroSum);
    void takePayment();

    // The visit's figures once a loan is taken off them (a deleted line, a
    // cancelled loan): read before the loan goes, shown after.
    struct VisitTotals {
        double rent, balance, coupons, deposits;
    };
    VisitTotals totalsWithout(const Lend& loan) const;
    void showTotals(const VisitTotals& totals);

    // Amounts held as the fields' texts.
    static double value(const Edit* field);
    static void setAmount(Edit* field, double amount);
    static void addAmount(Edit* field, double amount);

    // What an exchange's cancelled loans had paid: the rent (exchangedRent)
    // and the coupons given back to the balance, and the part of each that
    // each replacement's line holds (by the line's copy). Paid before this
    // visit, it stays on the line when a total is spread; a line taken off
    // leaves its part for the visit to pay back.
    struct Held {
        double rent = 0;
        double coupons = 0;
    };
    std::map<oid_t, Held> held_;
    double exchangedCoupons_ = 0;
    // Where the mouse last was on the lines: the cell a double click names.
    QPoint linePointer_{-1, -1};
    Mode mode_ = Mode::Idle;
    TColor messageColor_ = clSilver;
};
