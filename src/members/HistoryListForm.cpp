#include "members/HistoryListForm.h"

#include "common/Globals.h"
#include "members/MemberRules.h"
#include "platform/forms/Layout.h"
#include "printing/PrintPreviewForm.h"

namespace {

constexpr const char* filterHint = "輸入貨名, 然後按 [Enter] 鍵尋找.";

}  // namespace

THistoryListForm::THistoryListForm(QWidget* owner) : Form(owner) {
    setCaption("會員租借記錄列表");
    resize(800, 600);
    grid = new StringGrid(this);
    grid->setGeometry(0, 0, 800, 520);
    grid->setRowSelect(true);
    grid->setColSizing(true);
    setUpGrid(grid, loanColumns, 0);

    name = labelledEdit(this, "尋找貨名:", {10, 530}, 70, 200).edit;
    addLabel(this, filterHint, {290, 530}, 260);
    title = addLabel(this, filterHint, {10, 562}, 540);
    print = addButton(this, {560, 540}, 110, 36);
    close = addButton(this, {680, 540}, 110, 36);
    PrintAction = addAction("列印 F10", Qt::Key_F10, [this] { printClick(); });
    PrintAction->bind(print);
    closeAction = addAction("關閉 F12", Qt::Key_F12, [this] { closeActionExecute(); });
    closeAction->bind(close);
    onKey(name, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        showHistory();
        return true;
    });
    maximiseOnSmallScreen();
}

void THistoryListForm::FormShow() { showHistory(); }

void THistoryListForm::showHistory() {
    const LoanHistory loans = loanHistory(member, name->text());
    layGrid(grid, loanColumns, loans.rows);
    title->setText(loanHistoryTitle(loans));
}

void THistoryListForm::printClick() {
    TPrintPreviewForm preview(this);
    preview.setHeading(shopName, caption(), title->text());
    preview.setGrid(60, 150, grid, 3);
    preview.ShowModal();
}

void THistoryListForm::closeActionExecute() { closeForm(); }
