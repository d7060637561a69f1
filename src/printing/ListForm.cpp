#include "printing/ListForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/PasswordGate.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/LogFont.h"
#include "platform/forms/StringGrid.h"
#include "platform/text/Convert.h"
#include "printing/PrintPreviewForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TListForm::TListForm(QWidget* owner) : Form(owner) {
    setCaption("資料列表");
    resize(780, 560);

    grid = new StringGrid(this);
    grid->setFixedCols(0);
    LogFont lf;
    lf.height = -16;
    lf.charSet = LogFont::chineseBig5Charset;
    lf.faceName = "細明體";
    grid->setFont(qFont(lf));
    grid->setRowSelect(true);
    grid->setColSizing(true);

    reportTitle = new Label("reportTitle", this);
    subTitle = new Label("", this);
    deleteButton = new PushButton(this);
    print = new PushButton(this);
    close = new PushButton(this);

    auto* labels = new QVBoxLayout;
    labels->addWidget(reportTitle);
    labels->addWidget(subTitle);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(labels, 1);
    bottom->addWidget(deleteButton);
    bottom->addWidget(print);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    deleteAction = addAction("刪除 F7", Qt::Key_F7, [this] { deleteActionExecute(); });
    deleteAction->bind(deleteButton);
    PrintAction = addAction("列印 F10", Qt::Key_F10, [this] { printClick(); });
    PrintAction->bind(print);
    closeAction = addAction("關閉 F12", Qt::Key_F12, [this] { closeActionExecute(); });
    closeAction->bind(close);

    maximiseOnSmallScreen();
}

void TListForm::printClick() {
    TPrintPreviewForm preview(this);
    preview.setHeading(shopName, reportTitle->text(), subTitle->text());
    preview.setGrid(60, 130, grid, -1);
    preview.ShowModal();
}

void TListForm::closeActionExecute() { setModalResult(mrCancel); }

void TListForm::deleteActionExecute() {
    if (deleteButton->isHidden()) return;
    if (!couponMode) {
        if (askYesNo("刪除表格上所有資料嗎?", this)) setModalResult(mrYes);
        return;
    }
    const int row = grid->selection().top;
    if (row < 1) return;
    if (!askYesNo("刪除以上選擇的套票購買記錄嗎?", this)) return;
    if (passwordGate(this, passwordCouponEdits) == PasswordAnswer::Refused) return;
    deleteCoupon(row);
}

void TListForm::deleteCoupon(int row) {
    const int id = strToInt(grid->cell(0, row));
    dbCursor<Coupon> coupons(dbCursorForUpdate);
    coupons.at(dbReference<Coupon>(static_cast<oid_t>(id)));
    const double coupon = coupons->coupon;
    // The balance and the purchase as amounts show: an older file's balance
    // of 10 less a purchase kept as 2.25 (2.3) is 7.7.
    if (!coversAsShown(couponTotal, coupon)) {
        showMessageBox("刪除這個記錄會導致會員總套票負數, 不能刪除.", this);
        return;
    }
    coupons.remove();
    // Read before anything shows it: a read that fails leaves the list as it was.
    const std::string title = couponTitle ? couponTitle() : reportTitle->text();
    couponTotal = shownAmount(shownAmount(couponTotal) - shownAmount(coupon));
    // The rows below move up and the grid loses its last row.
    for (int r = row; r + 1 < grid->rowCount(); ++r)
        for (int c = 0; c < grid->colCount(); ++c) grid->setCell(c, r, grid->cell(c, r + 1));
    grid->setRowCount(grid->rowCount() - 1);
    reportTitle->setText(title);
}
