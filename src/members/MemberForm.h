#pragma once
// The member screen: one member at a time with its details, three tabs of
// its loan history, holds and requests, and buttons for its coupon
// purchases, sales and whole loan history. Three modes: browsing (in number
// order), entering a new member (F6) and changing the shown one (F8). F9
// checks, stores and commits; closing while editing asks, and its yes rolls
// everything since the last commit back.
//
//   TMemberForm form(menu);
//   if (form.loadCategories()) form.ShowModal();
//
// Files: MemberForm.cpp (layout, modes, showing, browsing, keys),
// MemberFormEdit.cpp (insert, update, save, delete, cancel),
// MemberFormTabs.cpp (the three tabs and their row deletion),
// MemberFormMoney.cpp (coupon balance, coupon and sales lists, the loan
// history list); the rules they call are in MemberRules.h.
#include "members/MemberRules.h"

#include "common/RecordScreen.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StringGrid.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>

class QTabWidget;

// One tab of the member screen: a grid over one of the shown member's arrays,
// newest element first, read through the reference whenever it is drawn.
class MemberTabPage : public QWidget {
    Q_OBJECT

public:
    MemberTabPage(MemberTab tab, std::function<dbReference<Member>()> shown, QWidget* parent);

    const MemberTab tab;
    StringGrid* grid;

    // One heading row and one row per element of the member's array.
    void load(const Member& member);
    // Data rows: the grid's rows less its heading row.
    int dataRows() const { return grid->rowCount() - 1; }

private:
    std::function<dbReference<Member>()> shown_;
};

class TMemberForm : public RecordScreen {
    Q_OBJECT

public:
    enum class Mode {
        Browsing,   // a member shown read-only, navigation in number order
        Inserting,  // a new member (F6)
        Updating,   // the shown member is changed (F8)
    };

    explicit TMemberForm(QWidget* owner = nullptr);
    ~TMemberForm() override;

    Mode mode() const { return mode_; }
    bool editing() const { return mode_ != Mode::Browsing; }
    // The member's fields as they stand.
    MemberInput read() const;

    // Fills the category list; false (after "請先到系統加入類別.") when there is none.
    bool loadCategories();
    // Shows a member read whole by memberShown; the navigation and delete
    // follow it while a member is current.
    void displayMember(const MemberShown& shown);
    void clearDisplay();

    // The member shown; null while entering a new one and with no members.
    dbReference<Member> currentMember;

    // ----- handlers -----------------------------------------------------------------
    void helpActionExecute();
    void firstActionExecute();
    void prevActionExecute();
    void nextActionExecute();
    void lastActionExecute();
    void insertActionExecute();
    void deleteActionExecute();
    void updateActionExecute();
    void saveActionExecute();
    void searchActionExecute();
    void barcodeActionExecute();
    void closeActionExecute();
    void categoryChange();
    void mailButtonClick();
    void PageControl1Change();
    void deleteHistoryActionExecute();
    void updateCouponButtonClick();
    void couponButtonClick();
    void saleButtonClick();
    void hsitoryButtonClick();

    // ----- controls ---------------------------------------------------------------------
    Edit* id;
    QPushButton* helpButton;
    QCheckBox* needDeposit;
    QCheckBox* bad;
    DatePicker* joinDate;
    DatePicker* expireDate;
    DatePicker* couponDate;
    QWidget* editPanel;
    Edit* name;
    Edit* hkid;
    ComboBox* category;
    Edit* coupon;
    QPushButton* updateCouponButton;  // "更改"
    Edit* discount;
    Edit* mark;
    Edit* homeTel;
    Edit* officeTel;
    Edit* mobile;
    Edit* pager;
    QPlainTextEdit* address;
    QPlainTextEdit* message;
    QPlainTextEdit* remark;
    Edit* email;
    Edit* school;
    Edit* level;
    QPushButton* mailButton;
    QTabWidget* PageControl1;
    MemberTabPage* historyPage;
    MemberTabPage* holdPage;
    MemberTabPage* requestPage;
    StringGrid* history;
    StringGrid* holdList;
    StringGrid* requestList;
    QPushButton* deleteHistoryButton;  // "刪除記錄"
    QPushButton* hsitoryButton;        // "租借"
    QPushButton* couponButton;         // "套票"
    QPushButton* saleButton;           // "購貨"
    QPushButton* printBarcode;
    QPushButton* BitBtn8;  // close

    Action* barcodeAction; // "列印F11"
    Action* deleteHistoryAction;  // "刪除記錄"

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void entriesCancelled() override;
    void showCurrentAgain() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildActions();
    void buildKeys();
    // Applies the mode's table of actions, panels and colours; browsing, the
    // navigation for the member shown (read unless given).
    void setMode(Mode mode, const MemberShown* shown = nullptr);
    // The navigation commands for the shown member's place in number order,
    // and delete for a member without any records.
    void showNavigation();
    void showNavigation(const Member* member, OrderPlace place);
    // Makes the member current and shows it once all it shows has been read
    // (a read that fails leaves the screen on the member it showed); nothing
    // for a member that is gone.
    void showMember(dbReference<Member> ref);
    // Cancels an edit: rolls back and shows the first member.
    void cancelEdit();
    void setEditColors(bool white);
    // Reacts to the number typed into `id`.
    void idEntered();
    MemberTabPage* activeTab() const;

    Mode mode_ = Mode::Browsing;
    bool idWhite_ = false;
    // The number box's text for the member shown.
    std::string shownId_;
};
