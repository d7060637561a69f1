#pragma once
// The holds-and-requests screen: holds by member, the queue of an issue,
// requests for a series and the lists of all of them, one tab each. Every
// hold or request written stays in the open transaction until 此單完成F9
// commits it; 取消服務F12 asks and rolls it back.
//
//   TReserveForm holds(this);
//   holds.ShowModal();
//
// Files: ReserveForm.cpp (frame, member number, copies, delete, closing),
// ReserveFormMember.cpp, ReserveFormIssue.cpp, ReserveFormRequest.cpp,
// ReserveFormLists.cpp (one page each); rules in ReserveRules.h.
#include "common/HoldQueue.h"
#include "counter/ReserveRules.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>
#include <QTabWidget>

#include <optional>

class TReserveForm;

// A tab of the screen; it works through the screen's shared entry and state.
class ReservePage : public QWidget {
public:
    ReservePage(TReserveForm& form, QWidget* parent) : QWidget(parent), form_(form) {}

protected:
    TReserveForm& form_;
};

// "會員留貨": a member's holds, added over a range of issues or by a scanned copy.
class ReserveMemberPage : public ReservePage {
    Q_OBJECT

public:
    ReserveMemberPage(TReserveForm& form, QWidget* parent);

    Edit* mMemberId;
    QPushButton* mSearchMemberButton;
    Edit* mMemberName;
    Edit* mCategory;
    Edit* mItemName;
    QPushButton* mSearchBookButton;
    Edit* subItemFrom;
    Edit* subItemTo;
    Edit* mBarcode;
    StringGrid* mHoldList;
    StringGrid* mBookList;

    void mMemberIdKeyPress();
    void mSearchMemberButtonClick();
    void mSearchBookButtonClick();
    void subItemToKeyDown();
    void mBarcodeKeyDown();
    void mHoldListSelectCell(int row);
    // Makes the member the screen's and lists its holds, once all the tab
    // shows of them has been read.
    void showMemberHolds(dbReference<Member> member);
    // F7 on this tab: the selected hold leaves its queue.
    void deleteSelected();
    // The number box names the member last loaded here again.
    void showCurrentAgain();

private:
    // The hold may be added (asking when the member had the issue before).
    bool mayHold(dbReference<Member> member, dbReference<SubItem> issue);
    dbReference<Member> listed_;  // whose holds the list shows
    std::string loadedNumber_;    // the number box's text for the member last loaded here
};

// "貨品留貨": the queue of one issue, members added at its end, holds moved.
class ReserveIssuePage : public ReservePage {
    Q_OBJECT

public:
    ReserveIssuePage(TReserveForm& form, QWidget* parent);

    Edit* category;
    Edit* bookName;
    QPushButton* searchBookButton;
    ComboBox* subItem;
    Edit* memberId;
    QPushButton* searchMemberButton;
    Edit* memberName;
    StringGrid* reserveList;
    StringGrid* bookList;
    QPushButton* frontButton;  // 排前: one place towards the head
    QPushButton* backButton;   // 排後: one place towards the end

    void searchBookButtonClick();
    void subItemKeyPress();
    // Makes the issue the tab's and shows its copies and queue, once both
    // have been read.
    void showHolds(dbReference<SubItem> issue);
    void memberIdKeyDown();
    void searchMemberButtonClick();
    void addHold(dbReference<Member> member);
    void reserveListSelectCell(int row);
    void frontButtonClick();
    void backButtonClick();
    // F7 on this tab: the selected hold leaves the queue.
    void deleteSelected();
    // The issue box names the issue shown, and the member number the
    // member the name is of, again.
    void showCurrentAgain();

private:
    // Reads the queue back from the database and selects the row of `keep`
    // (or the row at `fallbackRow`); the move buttons follow the selection.
    void showQueue(dbReference<Hold> keep, int fallbackRow);
    void layQueue(const std::vector<GridRow<ReserveQueueCol>>& rows, dbReference<Hold> keep, int fallbackRow);
    void setMoveButtons(int row);
    void move(HoldMove direction);

    std::string shownIssue_;   // the issue box's text for the issue shown
    std::string namedNumber_;  // the member number box's text for the member named
};

// "預留": a member's requests for whole series.
class ReserveRequestPage : public ReservePage {
    Q_OBJECT

public:
    ReserveRequestPage(TReserveForm& form, QWidget* parent);

    Edit* aMemberId;
    QPushButton* aSearchMemberButton;
    Edit* aMemberName;
    Edit* aCategory;
    Edit* aItemName;
    QPushButton* aSearchBookButton;
    StringGrid* requestList;

    void aMemberIdKeyDown();
    void aSearchMemberButtonClick();
    void aSearchBookButtonClick();
    // Makes the member the screen's and lists its requests, once read.
    void showMemberRequests(dbReference<Member> member);
    // F7 on this tab: the selected request is removed.
    void deleteSelected();
    // The number box names the member last loaded here again.
    void showCurrentAgain();

private:
    dbReference<Member> listed_;  // whose requests the list shows
    std::string loadedNumber_;    // the number box's text for the member last loaded here
};

// "查詢": three read-only lists over every hold and request, and their printing.
class ReserveListPage : public ReservePage {
    Q_OBJECT

public:
    ReserveListPage(TReserveForm& form, QWidget* parent);

    Label* reportTitle;
    StringGrid* holdList;
    QPushButton* noLendBook;
    QPushButton* holdReport;
    QPushButton* requestReport;
    QPushButton* cPrint;

    void noLendBookClick();
    void holdReportClick();
    void requestReportClick();
    void cPrintClick();

private:
    void shown(const std::string& title);
};

class TReserveForm : public Form {
    Q_OBJECT

public:
    explicit TReserveForm(QWidget* owner = nullptr);

    // Clean: nothing written since the last commit; Pending: holds or
    // requests wait for F9 or F12.
    enum class Mode { Clean, Pending };
    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // The member of the member and request tabs, the series of the member
    // and issue tabs, the issue of the issue tab.
    dbReference<Member> currentMember;
    dbReference<Item> currentItem;
    dbReference<SubItem> currentSubItem;

    DatePicker* today;
    QTabWidget* PageControl1;
    ReserveMemberPage* memberPage;
    ReserveIssuePage* issuePage;
    ReserveRequestPage* requestPage;
    ReserveListPage* listPage;

    Action* helpAction;      // "說明 F1"
    Action* completeAction;  // "此單完成F9": commit and close
    Action* cancelAction;    // "取消服務F12"
    Action* deleteAction;    // "刪除F7"
    QPushButton* helpButton;
    QPushButton* completeButton;
    QPushButton* cancelButton;
    QPushButton* deleteButton;

    void helpActionExecute();
    void completeActionExecute();
    void cancelActionExecute();
    void deleteActionExecute();

    // ----- shared by the tabs ---------------------------------------------------

    enum class EntryTab { Member, Issue, Request };
    // The member-number entry: cleans the edit's number and finds the member,
    // showing why not. Null when nobody is served; an empty number on the
    // member and request tabs ends the command with the conversion error. A
    // blank number opens the member picker and enters the member chosen.
    dbReference<Member> memberEntry(Edit* edit, EntryTab tab);
    // The member picker (choose only); after OK the chosen member's number
    // stands in the edit and true is returned.
    bool pickMember(Edit* edit);
    // "請先輸入會員編號.", and the member number is typed next.
    void askForMember(Edit* edit);
    // The series chosen in the rental-item picker; nullopt when none.
    std::optional<dbReference<Item>> pickSeries();
    // The copies of an issue and who has them.
    static void showIssueCopies(dbReference<SubItem> issue, StringGrid* grid, const GridColumns<HoldCopyCol>& columns);
    // The selected data row of a list, or 0 when none is selected.
    static int selectedRow(const StringGrid* grid);

protected:
    bool FormCloseQuery() override;
    void entriesCancelled() override;
    void showCurrentAgain() override;

private:
    Mode mode_ = Mode::Clean;
};

// A list of the screen: whole rows, sizable columns, the id column first.
void setUpReserveList(StringGrid* grid);
