#include "counter/ReserveForm.h"
#include "counter/ReserveFormParts.h"

#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/Globals.h"
#include "data/Database.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

#include <QPalette>


void setUpReserveList(StringGrid* grid) {
    grid->setRowSelect(true);
    grid->setColSizing(true);
}

TReserveForm::TReserveForm(QWidget* owner) : Form(owner) {
    setCaption(screenCaption("留貨服務"));
    resize(800, 600);
    maximiseOnSmallScreen();
    reserve::paint(this, clMaroon);

    Label* todayLabel = addLabel(this, "今日:", {16, 8}, 50);
    todayLabel->setFontColor(clWhite);
    today = new DatePicker(this);
    today->setGeometry(66, 8, 130, 26);
    today->setStamp(kavorTDateTime::today().stamp);
    today->setEnabled(false);

    PageControl1 = new QTabWidget(this);
    // Maximised on the shop's screen a window manager's title bar leaves the
    // form 568 pixels: the tabs end where the buttons still fit below them.
    PageControl1->setGeometry(8, 40, 784, 470);
    PageControl1->setStyleSheet("QTabBar::tab { width: 150px; }");
    memberPage = new ReserveMemberPage(*this, PageControl1);
    issuePage = new ReserveIssuePage(*this, PageControl1);
    requestPage = new ReserveRequestPage(*this, PageControl1);
    listPage = new ReserveListPage(*this, PageControl1);
    PageControl1->addTab(memberPage, "會員留貨");
    PageControl1->addTab(issuePage, "貨品留貨");
    PageControl1->addTab(requestPage, "預留");
    PageControl1->addTab(listPage, "查詢");
    PageControl1->setCurrentIndex(0);

    helpButton = addButton(this, {16, 516}, 170, 40);
    completeButton = addButton(this, {210, 516}, 170, 40);
    cancelButton = addButton(this, {404, 516}, 170, 40);
    deleteButton = addButton(this, {598, 516}, 170, 40);
    helpAction = addAction("說明 F1", Qt::Key_F1, [this] { helpActionExecute(); });
    completeAction = addAction("此單完成F9", Qt::Key_F9, [this] { completeActionExecute(); });
    cancelAction = addAction("取消服務F12", Qt::Key_F12, [this] { cancelActionExecute(); });
    deleteAction = addAction("刪除F7", Qt::Key_F7, [this] { deleteActionExecute(); });
    helpAction->bind(helpButton);
    completeAction->bind(completeButton);
    cancelAction->bind(cancelButton);
    deleteAction->bind(deleteButton);
    setMode(Mode::Clean);
    // Each tab's fields; those of the hidden tabs are passed over. A stray
    // scan goes to the shown tab's barcode, else its member number (the issue is a figure).
    keepTabToChain(this,
                   {memberPage->mMemberId, memberPage->subItemFrom, memberPage->subItemTo, memberPage->mBarcode,
                    issuePage->subItem, issuePage->memberId, requestPage->aMemberId},
                   {memberPage->mBarcode, issuePage->memberId, requestPage->aMemberId});
    memberPage->mMemberId->setFocus();
}

void TReserveForm::setMode(Mode mode) {
    mode_ = mode;
    completeAction->setEnabled(mode == Mode::Pending);
}

// ----- commands ------------------------------------------------------------------

void TReserveForm::helpActionExecute() { openHelpPage("reserve.htm"); }

void TReserveForm::completeActionExecute() {
    database.commit();
    setMode(Mode::Clean);
    setModalResult(mrOk);
}

void TReserveForm::cancelActionExecute() { setModalResult(mrCancel); }

bool TReserveForm::FormCloseQuery() {
    if (mode_ == Mode::Clean) return true;
    if (!askYesNo("取消此單?", this)) return false;
    database.rollback();
    setMode(Mode::Clean);
    return true;
}

// The holds entered are not in the file: the screen closes as its cancel does.
void TReserveForm::entriesCancelled() {
    setMode(Mode::Clean);
    setModalResult(mrCancel);
}

// Each tab's boxes name what the tab shows and acts for again.
void TReserveForm::showCurrentAgain() {
    memberPage->showCurrentAgain();
    issuePage->showCurrentAgain();
    requestPage->showCurrentAgain();
}

void TReserveForm::deleteActionExecute() {
    QWidget* page = PageControl1->currentWidget();
    StringGrid* list = page == memberPage    ? memberPage->mHoldList
                       : page == issuePage   ? issuePage->reserveList
                       : page == requestPage ? requestPage->requestList
                                             : nullptr;
    if (!list || selectedRow(list) == 0) return;
    if (!askYesNo("刪除單項?", this)) return;
    if (page == memberPage)
        memberPage->deleteSelected();
    else if (page == issuePage)
        issuePage->deleteSelected();
    else
        requestPage->deleteSelected();
    setMode(Mode::Pending);
}

// ----- shared by the tabs ---------------------------------------------------------

bool TReserveForm::pickMember(Edit* edit) {
    std::optional<MemberChoice> chosen = TSearchMemberForm::choose(this);
    if (!chosen) return false;
    edit->setText(intToText(chosen->id));
    return true;
}

dbReference<Member> TReserveForm::memberEntry(Edit* edit, EntryTab tab) {
    if (edit->text().find_first_not_of(' ') == std::string::npos)
        return pickMember(edit) ? memberEntry(edit, tab) : dbReference<Member>();
    HoldMember found = findHoldMember(edit->text());
    edit->setText(found.cleaned);
    if (found.noDigit) {
        if (tab == EntryTab::Issue) {
            issuePage->reserveList->setFocus();
            return {};
        }
        // No digit to read: the number conversion ends the command.
        (void)strToInt(found.cleaned);
    }
    if (!found.message.empty()) {
        const auto box = [&] { showMessageBox(found.message, this); };
        // The request tab's number stays as typed, not selected.
        if (tab == EntryTab::Request)
            box();
        else
            refuseField(edit, box);
        return {};
    }
    return found.member;
}

void TReserveForm::askForMember(Edit* edit) {
    refuseField(edit, [this, edit] {
        showMessageBox("請先輸入會員編號.", this);
        edit->setEnabled(true);
    });
}

std::optional<dbReference<Item>> TReserveForm::pickSeries() {
    // Only a choice here: an import would commit the holds pending on this screen.
    TSearchBookForm picker(this, TSearchBookForm::Use::ChooseOnly);
    if (picker.ShowModal() != mrOk || picker.items.currentId().isNull()) return std::nullopt;
    return picker.items.currentId();
}

void TReserveForm::showIssueCopies(dbReference<SubItem> issue, StringGrid* grid, const GridColumns<HoldCopyCol>& columns) {
    layGrid(grid, columns, issueCopyRows(issue));
}

int TReserveForm::selectedRow(const StringGrid* grid) {
    const int row = grid->selection().top;
    return row >= 1 && row < grid->rowCount() && grid->fixedRows() == 1 ? row : 0;
}
