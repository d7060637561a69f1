#include "counter/ReturnForm.h"

#include "catalogue/SearchBookForm.h"
#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

namespace {
const char* const weekdays[] = {" 星期日", " 星期一", " 星期二", " 星期三", " 星期四", " 星期五", " 星期六"};

Edit* figure(QWidget* parent, const std::string& caption, QPoint at, int captionWidth = 60, int width = 70) {
    Edit* e = labelledEdit(parent, caption, at, captionWidth, width, FieldKind::Figure).edit;
    e->setAlignment(Qt::AlignRight);
    return e;
}

Edit* readOnlyFigure(QWidget* parent, const std::string& caption, QPoint at, int captionWidth = 60, int width = 70) {
    Edit* e = labelledEdit(parent, caption, at, captionWidth, width, FieldKind::Display).edit;
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Both grids: headings in the fixed colour, data in black, a waiting hold
// and a new copy in aqua, the selected rows highlighted. The aqua marks show
// in a selected row too: the copy just taken back stays selected, and its
// hold must be seen at once.
void styleCounterGrid(StringGrid* grid, int nameCol, int holdCol, int newCol, int rightFrom) {
    grid->setRowSelect(true);
    grid->setCellStyler([=](int col, int row, const CellState& state, CellLook& look) {
        look.indent = 1;
        if (state.fixed) {
            look.background = grid->fixedColor();
            return;
        }
        look.textColor = clBlack;
        const std::string fresh = grid->cell(newCol, row);
        const bool marked = (col == holdCol && !grid->cell(holdCol, row).empty()) ||
                            (col == nameCol && !fresh.empty() && fresh != "0");
        if (marked) {
            look.background = clAqua;
        } else if (state.selected) {
            look.background = clHighlight;
            look.textColor = clWhite;
        }
        if (rightFrom >= 0 && col >= rightFrom) look.align = CellAlign::Right;
    });
}
}  // namespace

TReturnForm::TReturnForm(QWidget* owner) : Form(owner) {
    resize(800, 600);
    maximiseOnSmallScreen();
    setCaption(screenCaption("還貨服務"));

    // Customer.
    memberId = labelledEdit(this, "會員編號:", {8, 8}, 76, 110, FieldKind::Code).edit;
    searchMemberButton = addButton(this, {196, 8}, 28, 26, "...");
    memberName = labelledEdit(this, "姓名:", {232, 8}, 44, 150, FieldKind::Display).edit;
    coupon = readOnlyFigure(this, "套票餘額:", {8, 40}, 76, 70);
    mark = readOnlyFigure(this, "積分:", {160, 40}, 44, 70);
    couponExpireDateLabel = addLabel(this, "套票有效日期: ", {280, 40}, 100);
    couponExpireDate = addEdit(this, {380, 40}, 100, FieldKind::Display);
    couponExpireDate->setFocusPolicy(Qt::NoFocus);
    messageGroup = new QGroupBox("留言", this);
    messageGroup->setGeometry(490, 0, 302, 72);
    message = new Memo(messageGroup, FieldKind::Text);
    message->setGeometry(6, 18, 290, 48);

    // Copies.
    bookPanel = new QWidget(this);
    bookPanel->setGeometry(0, 76, 490, 32);
    barcode = labelledEdit(bookPanel, "條碼:", {8, 2}, 44, 150, FieldKind::Code).edit;
    barcode->setUpperCase(true);
    barcode->setAsciiForms(true);
    searchBookButton = addButton(bookPanel, {204, 2}, 28, 26, "...");
    bookName = labelledEdit(bookPanel, "名稱:", {240, 2}, 44, 200, FieldKind::Display).edit;
    bookName->setFocusPolicy(Qt::NoFocus);

    todayBook = new StringGrid(this);
    todayBook->setGeometry(8, 112, 600, 190);
    history = new StringGrid(this);
    history->setGeometry(8, 308, 600, 190);
    setUpGrid(todayBook, returnedColumns, 0);
    setUpGrid(history, outstandingColumns, 0);
    styleCounterGrid(todayBook, colIndex(ReturnedCol::Name), colIndex(ReturnedCol::Hold), colIndex(ReturnedCol::New),
                     colIndex(ReturnedCol::Fine));
    styleCounterGrid(history, colIndex(OutstandingCol::Name), colIndex(OutstandingCol::Hold), colIndex(OutstandingCol::New), -1);

    // Figures.
    lendTotal = readOnlyFigure(this, "已租:", {616, 112});
    totalAmount = readOnlyFigure(this, "交回:", {616, 142});
    overDue = readOnlyFigure(this, "過期:", {616, 172});
    totalPrice = figure(this, "總罰款:", {616, 202});
    totalPunishCoupon = figure(this, "總罰票:", {616, 232});
    depositPanel = new QWidget(this);
    depositPanel->setGeometry(608, 262, 180, 60);
    deposit = readOnlyFigure(depositPanel, "按金:", {8, 0});
    totalDeposit = readOnlyFigure(depositPanel, "總按金:", {8, 30});
    depositPanel->hide();
    totalText = addLabel(this, "應收:", {616, 326}, 60);
    total = addEdit(this, {676, 326}, 110, FieldKind::Display);
    total->setAlignment(Qt::AlignRight);
    total->setFocusPolicy(Qt::NoFocus);
    receiveText = addLabel(this, "收取:", {616, 358}, 60);
    receive = addEdit(this, {676, 358}, 110, FieldKind::Figure);
    receive->setAlignment(Qt::AlignRight);
    change = readOnlyFigure(this, "找贖:", {616, 390}, 60, 110);
    isCash = new CheckBox("現金", this);
    isCash->setGeometry(616, 424, 100, 26);
    isCash->setToolTip("按 F5 鍵也可以");
    addLabel(this, "今日:", {616, 456}, 44);
    today = addLabel(this, "", {660, 456}, 126);
    for (Edit* e : {lendTotal, totalAmount, overDue, totalPrice, totalPunishCoupon, deposit, totalDeposit, total,
                    receive, change, coupon, mark})
        e->setText("0");

    // Commands.
    helpButton = addButton(this, {8, 510}, 60, 40, "說明");
    lendButton = addButton(this, {74, 510}, 84, 40);
    printButton = addButton(this, {164, 510}, 84, 40);
    deleteButton = addButton(this, {254, 510}, 84, 40);
    returnButton = addButton(this, {344, 510}, 84, 40);
    buyCouponButton = addButton(this, {434, 510}, 84, 40);
    saveButton = addButton(this, {524, 510}, 130, 40);
    cancelButton = addButton(this, {660, 510}, 130, 40);
    helpAction = addAction("說明", Qt::Key_F1, [this] { helpActionExecute(); });
    lendAction = addAction("租借F2", Qt::Key_F2, [this] { lendActionExecute(); });
    printAction = addAction("列印F4", Qt::Key_F4, [this] { printActionExecute(); });
    cashAction = addAction("", Qt::Key_F5, [this] { cashActionExecute(); });
    calAction = addAction("", Qt::Key_F6, [] {});
    deleteAction = addAction("刪除F7", Qt::Key_F7, [this] { deleteActionExecute(); });
    returnAction = addAction("交還F8", Qt::Key_F8, [this] { returnActionExecute(); });
    completeAction = addAction("此單完成F9", Qt::Key_F9, [this] { completeActionExecute(); });
    buyCouponAction = addAction("購買", Qt::Key_F10, [this] { buyCouponActionExecute(); });
    cancelAction = addAction("取消服務F12", Qt::Key_F12, [this] { cancelActionExecute(); });
    helpAction->bind(helpButton, false);
    lendAction->bind(lendButton);
    printAction->bind(printButton);
    deleteAction->bind(deleteButton);
    returnAction->bind(returnButton);
    buyCouponAction->bind(buyCouponButton);
    buyCouponButton->setToolTip("按 F10 也可以");
    completeAction->bind(saveButton, false);
    saveButton->setText("確定此單F9");
    cancelAction->bind(cancelButton, false);
    cancelButton->setText("取消此單F12");

    // Keys and events.
    onKey(memberId, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        memberIdKeyPress();
        // Consumed, so that the focus stays where the entry put it.
        return true;
    });
    onClick(searchMemberButton, [this] { searchMemberButtonClick(); });
    onClick(message, [this] { messageClick(); });
    on(message, &QPlainTextEdit::textChanged, [this] { messageChange(); });
    onKey(barcode, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        barcodeKeyPress();
        return true;
    });
    onClick(searchBookButton, [this] { searchBookButtonClick(); });
    onKey(totalPrice, [this](const KeyPress& k) {
        if (!k.isEnter() && !k.isTab()) return false;
        totalPriceKeyPress();
        return true;
    });
    onKey(totalPunishCoupon, [this](const KeyPress& k) {
        if (!k.isEnter() && !k.isTab()) return false;
        totalPunishCouponKeyPress();
        return true;
    });
    onKey(receive, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        receiveKeyPress();
        return true;
    });
    onClick(receiveText, [this] { receiveTextClick(); });
    todayBook->onDoubleClick([this] { todayBookDblClick(); });
    todayBook->onSelectCell([this](int, int row) {
        todayBookSelectCell(row);
        return true;
    });
    history->onDoubleClick([this] { historyDblClick(); });
    keepTabToChain(this, {memberId, barcode, receive}, {barcode});

    const kavorTDateTime now = kavorTDateTime::today();
    today->setText(formatDayMonth(now) + weekdays[now.dayOfWeek() - 1]);

    dbCursor<Config> settings;
    if (settings.select() > 0) {
        drawerPort = settings->cashier_port;
        displayPort = settings->display_port;
        couponValidity = settings->expireCoupon;
    }
    couponExpireDate->setVisible(couponValidity > 0);
    couponExpireDateLabel->setVisible(couponValidity > 0);

    // Only a choice: the counter's transaction must not be committed by an import.
    searchBookForm = std::make_unique<TSearchBookForm>(this, TSearchBookForm::Use::ChooseOnly);

    message->setReadOnly(true);
    setMode(Mode::Waiting);
    printAction->setEnabled(false);
    barcode->setFocus();
}

TReturnForm::~TReturnForm() = default;

void TReturnForm::setMode(Mode mode) {
    mode_ = mode;
    memberId->setEnabled(mode == Mode::Waiting);
    searchMemberButton->setEnabled(mode == Mode::Waiting);
    completeAction->setEnabled(mode == Mode::Pending);
}

// ----- commands ---------------------------------------------------------------------

void TReturnForm::helpActionExecute() { openHelpPage("return.htm"); }

void TReturnForm::cashActionExecute() {
    if (isCash->isEnabled()) isCash->setChecked(!isCash->isChecked());
}

void TReturnForm::cancelActionExecute() { setModalResult(mrCancel); }

void TReturnForm::lendActionExecute() {
    if (mode_ == Mode::Pending) {
        if (!askYesNo("要確定取消此單?", this)) return;
        database.rollback();
    }
    setMode(Mode::Waiting);
    memberName->setText("");
    setModalResult(mrOk);
}

bool TReturnForm::FormCloseQuery() {
    if (mode_ == Mode::Waiting) return true;
    if (mode_ == Mode::Pending && !askYesNo("要確定取消此單?", this)) return false;
    database.rollback();
    clearCounter();
    return false;
}

// The visit is not in the file: the counter starts afresh.
void TReturnForm::entriesCancelled() { clearCounter(); }

// ----- the total rule and clearing ------------------------------------------------------

void TReturnForm::updateTotal() {
    const VisitTotal t =
        visitTotal(strToFloat(totalPrice->text()), strToFloat(totalDeposit->text()), otherCharges);
    money().showTotal(t.text);
    totalText->setText(t.payable ? "應付" : "應收");
    receiveText->setText(t.payable ? "支付" : "收取");
    total->setFontColor(t.payable ? noteRed : clBlue);
}

void TReturnForm::receiveTotal() { money().receiveTheTotal(); }

void TReturnForm::clearCounter() {
    otherCharges = 0;
    currentMember = {};
    setMode(Mode::Waiting);
    memberId->setText("");
    memberName->setText("");
    barcode->setText("");
    bookName->setText("");
    mark->setText("0");
    coupon->setText("0");
    setUpGrid(todayBook, returnedColumns, 0);
    setUpGrid(history, outstandingColumns, 0);
    for (Edit* e : {totalPrice, deposit, totalPunishCoupon, totalDeposit, totalAmount, overDue, receive, lendTotal})
        e->setText("0");
    money().showTotal("0");
    total->setFontColor(clBlue);
    totalText->setText("應收:");
    receiveText->setText("收取:");
    message->setPlainText("");
    QPalette pal = message->palette();
    pal.setColor(QPalette::Base, qColor(clSilver));
    message->setPalette(pal);
    message->setReadOnly(true);
    barcode->setFocus();
    printAction->setEnabled(false);
    showOnCounterDisplay("0");
}

// ----- helpers ------------------------------------------------------------------------------

int TReturnForm::selectedRow(const StringGrid* grid) {
    const int row = grid->selection().top;
    return grid->fixedRows() == 1 && row >= 1 && row < grid->rowCount() ? row : 0;
}

void TReturnForm::addTo(Edit* field, double amount) { field->setText(amountText(strToFloat(field->text()) + amount)); }

std::vector<std::optional<double>> TReturnForm::fineCells(ReturnedCol col) const {
    std::vector<std::optional<double>> cells;
    for (int r = 1; r < todayBook->rowCount(); ++r) {
        const std::string text = gridCell(todayBook, col, r);
        cells.push_back(text.empty() ? std::nullopt : std::optional<double>(strToFloat(text)));
    }
    return cells;
}

double TReturnForm::sum(const std::vector<std::optional<double>>& cells) {
    double s = 0;
    for (const auto& c : cells)
        if (c) s += *c;
    return s;
}

void TReturnForm::showOnCounterDisplay(const std::string& text) { showOnDisplay(displayPort, text, 1); }
