#include "members/HistoryListForm.h"

#include "common/Globals.h"
#include "members/MemberRules.h"
#include "platform/forms/Layout.h"
#include "printing/PrintPreviewForm.h"

#include <QVBoxLayout>

namespace {

constexpr const char* filterHint = "輸入貨名, 然後按 [Enter] 鍵尋找.";

}  // namespace

THistoryListForm::THistoryListForm(QWidget* owner) : Form(owner) {
    setCaption("會員租借記錄列表");
    resize(800, 600);
    grid = new StringGrid(this);
    grid->setRowSelect(true);
    grid->setColSizing(true);
    setUpGrid(grid, loanColumns, 0);

    // The grid takes whatever the bottom panel leaves, at any window size.
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(70);
    name = labelledEdit(bottom, "尋找貨名:", {10, 4}, 70, 200, FieldKind::Text).edit;
    addLabel(bottom, filterHint, {290, 4}, 260);
    title = addLabel(bottom, filterHint, {10, 36}, 540);
    print = addButton(bottom, {560, 14}, 110, 36);
    close = addButton(bottom, {680, 14}, 110, 36);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid, 1);
    layout->addWidget(bottom);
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
