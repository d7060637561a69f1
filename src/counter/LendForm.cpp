#include "counter/LendForm.h"

#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

#include <QMouseEvent>

const GridColumns<TLendForm::LineCol> TLendForm::lineColumns{{
    {"借號", 1},
    {"類別", 50},
    {"名稱             (現租)", 250},
    {"期", 35},
    {"交還", 50},
    {"按金", 55},
    {"租金", 55},
    {"套票", 40},
    {"入貨日", 0},
}};

const GridColumns<TLendForm::LoanCol> TLendForm::loanColumns{{
    {"借號", 1},
    {"類別", 50},
    {"名稱             (已租)", 320},
    {"期", 35},
    {"交還", 55},
    {"過期", 50},
    {"新貨", 0},
}};

const GridColumns<TLendForm::DueCol> TLendForm::dueColumns{{
    {"類別", 48},
    {"交期", 100},
    {"星期", 47},
}};

namespace {

constexpr TColor formGreen = 4227072;

// Captions in white on the green form.
Label* label(QWidget* parent, const std::string& text, int x, int y, int w) {
    Label* l = addLabel(parent, text, {x, y}, w, 24);
    l->setFontColor(clWhite);
    return l;
}

Edit* edit(QWidget* parent, int x, int y, int w, FieldKind kind) { return addEdit(parent, {x, y}, w, std::move(kind), 24); }

// A field that only shows.
Edit* shown(QWidget* parent, int x, int y, int w) { return edit(parent, x, y, w, FieldKind::Display); }

QPushButton* button(QWidget* parent, int x, int y, int w, const std::string& caption = {}) {
    return addButton(parent, {x, y}, w, 30, caption);
}

}  // namespace

TLendForm::TLendForm(QWidget* owner) : Form(owner) {
    maximiseOnSmallScreen();
    setCaption(screenCaption("租借服務"));
    resize(800, 600);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qColor(formGreen));
    // Captions on the green form are white.
    pal.setColor(QPalette::WindowText, qColor(clWhite));
    setPalette(pal);

    buildLayout();
    buildGrids();
    connectEvents();
    keepTabToChain(this, {memberId, barcode, receive}, {barcode, memberId});

    kavorTDateTime now = kavorTDateTime::now();
    static const char* const weekdays[] = {" 星期日", " 星期一", " 星期二", " 星期三",
                                           " 星期四", " 星期五", " 星期六"};
    today->setText(formatDayMonth(now) + "/" + std::to_string(now.year()) + weekdays[(now.dayOfWeek() - 1) % 7]);

    dbCursor<Config> config;
    if (config.select() > 0) {
        drawerPort = config->cashier_port;
        displayPort = config->display_port;
        couponValidity = config->expireCoupon;
    }
    bool validity = couponValidity > 0;
    couponExpireDate->setVisible(validity);
    couponExpireDateLabel->setVisible(validity);
    database.commit();
    otherCharges = 0;

    searchBookForm = std::make_unique<TSearchBookForm>(this, TSearchBookForm::Use::ChooseOnly);

    for (Action* a : {printAction, continueAction, deleteAction, changeBookAction, completeAction, changeDateAction})
        a->setEnabled(false);
    bookPanel->setEnabled(false);
    mark->setEnabled(false);
    message->setReadOnly(true);
    setMessageColor(clSilver);
    lendDate->hide();
    lendDate->setEnabled(false);
    memberId->setFocus();
}

TLendForm::~TLendForm() = default;

void TLendForm::buildLayout() {
    label(this, "會員編號:", 8, 8, 72);
    memberId = edit(this, 80, 8, 110, FieldKind::Code);
    searchMemberButton = button(this, 192, 7, 26, "...");
    label(this, "姓名:", 226, 8, 40);
    memberName = shown(this, 266, 8, 150);
    label(this, "積分:", 422, 8, 40);
    mark = edit(this, 462, 8, 70, FieldKind::Figure);

    expirePanel = new QWidget(this);
    expirePanel->setGeometry(540, 4, 252, 32);
    label(expirePanel, "到期:", 0, 4, 40);
    expireDate = shown(expirePanel, 40, 4, 110);
    Button1 = button(expirePanel, 156, 1, 60);
    expirePanel->hide();

    label(this, "套票餘額:", 8, 40, 72);
    coupon = shown(this, 80, 40, 80);
    coupon->setText("0");
    buyCouponButton = button(this, 164, 37, 60);
    buyCouponButton->setToolTip("按 F10 鍵也可以");
    couponExpireDateLabel = label(this, "套票有效日期:", 232, 40, 100);
    couponExpireDate = shown(this, 332, 40, 100);
    label(this, "今日:", 440, 40, 40);
    today = label(this, "", 480, 40, 150);

    messageBox = new QGroupBox("留言", this);
    messageBox->setGeometry(636, 36, 156, 100);
    message = new Memo(messageBox, FieldKind::Text);
    message->setGeometry(6, 20, 144, 74);

    bookPanel = new QWidget(this);
    bookPanel->setGeometry(8, 70, 576, 30);
    label(bookPanel, "條碼:", 0, 3, 40);
    barcode = edit(bookPanel, 40, 3, 160, FieldKind::Code);
    barcode->setUpperCase(true);
    barcode->setAsciiForms(true);
    searchBookButton = button(bookPanel, 202, 0, 26, "...");
    label(bookPanel, "名稱:", 236, 3, 40);
    bookName = shown(bookPanel, 276, 3, 300);

    todayBook = new StringGrid(this);
    todayBook->setGeometry(8, 104, 576, 190);
    history = new StringGrid(this);
    history->setGeometry(8, 300, 576, 150);
    // Wide enough for its three columns, the weekday included.
    lendDate = new StringGrid(this);
    lendDate->setGeometry(590, 144, 202, 306);

    label(this, "現租:", 8, 458, 40);
    totalAmount = shown(this, 48, 458, 50);
    label(this, "租金:", 104, 458, 40);
    totalPrice = edit(this, 144, 458, 70, FieldKind::Figure);
    label(this, "過期:", 220, 458, 40);
    overDue = shown(this, 260, 458, 50);
    label(this, "套票:", 316, 458, 40);
    payCoupon = edit(this, 356, 458, 70, FieldKind::Figure);
    isCash = new CheckBox("只用現金", this);
    isCash->setGeometry(434, 458, 90, 24);
    isCash->setToolTip("按 F5 鍵也可以");
    giftButton = button(this, 530, 455, 90);
    gift = shown(this, 622, 458, 60);

    depositPanel = new QWidget(this);
    depositPanel->setGeometry(8, 488, 160, 30);
    label(depositPanel, "總按金:", 0, 3, 56);
    totalDeposit = shown(depositPanel, 56, 3, 90);
    label(this, "應收:", 176, 491, 40);
    total = shown(this, 216, 491, 90);
    Label16 = label(this, "收取:", 314, 491, 40);
    receive = edit(this, 354, 491, 90, FieldKind::Figure);
    label(this, "找贖:", 452, 491, 40);
    change = shown(this, 492, 491, 90);
    for (Edit* e : {mark, totalAmount, totalPrice, overDue, payCoupon, gift, totalDeposit, total, receive, change})
        e->setText("0");

    int x = 8;
    auto next = [&](int w = 84) {
        QPushButton* b = button(this, x, 530, w);
        x += w + 2;
        return b;
    };
    helpButton = next(40);
    helpButton->setText("?");
    helpButton->setToolTip("說明");
    returnButton = next();
    printButton = next();
    continueButton = next();
    deleteButton = next();
    changeBookButton = next();
    changeDateButton = next(96);
    saveButton = next(96);
    cancelButton = next(96);

    helpAction = addAction("", Qt::Key_F1, [this] { helpActionExecute(); });
    giftAction = addAction("贈券 F2:", Qt::Key_F2, [this] { giftActionExecute(); });
    returnAction = addAction("交還F3", Qt::Key_F3, [this] { returnActionExecute(); });
    printAction = addAction("列印F4", Qt::Key_F4, [this] { printActionExecute(); });
    cashAction = addAction("", Qt::Key_F5, [this] { cashActionExecute(); });
    continueAction = addAction("續借F6", Qt::Key_F6, [this] { continueActionExecute(); });
    deleteAction = addAction("刪除F7", Qt::Key_F7, [this] { deleteActionExecute(); });
    changeBookAction = addAction("換書F8", Qt::Key_F8, [this] { changeBookActionExecute(); });
    completeAction = addAction("此單完成F9", Qt::Key_F9, [this] { completeActionExecute(); });
    buyCouponAction = addAction("購買", Qt::Key_F10, [this] { buyCouponActionExecute(); });
    changeDateAction = addAction("更改日期F11", Qt::Key_F11, [this] { changeDateActionExecute(); });
    cancelAction = addAction("取消服務F12", Qt::Key_F12, [this] { cancelActionExecute(); });
    continueMemberAction = addAction("續期", 0, [this] { continueMemberActionExecute(); });

    helpAction->bind(helpButton, false);
    giftAction->bind(giftButton);
    returnAction->bind(returnButton);
    printAction->bind(printButton);
    continueAction->bind(continueButton);
    deleteAction->bind(deleteButton);
    changeBookAction->bind(changeBookButton);
    completeAction->bind(saveButton, false);
    saveButton->setText("確定此單F9");
    buyCouponAction->bind(buyCouponButton);
    changeDateAction->bind(changeDateButton);
    cancelAction->bind(cancelButton, false);
    cancelButton->setText("取消此單F12");
    continueMemberAction->bind(Button1);
}

void TLendForm::buildGrids() {
    setUpGrid(todayBook, lineColumns, 0);
    setUpGrid(history, loanColumns, 0);
    setUpGrid(lendDate, dueColumns, 0);
    for (StringGrid* g : {todayBook, history}) g->setRowSelect(true);
    lendDate->setEditable(true);
    lendDate->setColumnEditable(1, true);
    lendDate->setEditMask(1, "00/00/9999;1");

    auto style = [](StringGrid* grid, bool lines) {
        grid->setCellStyler([grid, lines](int col, int row, const CellState& s, CellLook& look) {
            look.indent = 1;
            if (s.fixed) {
                look.background = grid->fixedColor();
                return;
            }
            look.textColor = clBlack;
            if (lines && col >= colIndex(LineCol::Deposit)) look.align = CellAlign::Right;
            bool fresh = lines ? !grid->cell(colIndex(LineCol::NewMark), row).empty()
                               : std::atoi(grid->cell(colIndex(LoanCol::NewNumber), row).c_str()) != 0;
            if (col == colIndex(LineCol::Name) && fresh) look.background = clAqua;
            if (s.selected) {
                look.background = clHighlight;
                look.textColor = clWhite;
            }
        });
    };
    style(todayBook, true);
    style(history, false);
}

void TLendForm::connectEvents() {
    onKey(memberId, [this](const KeyPress& k) { return memberIdKeyPress(k); });
    onClick(searchMemberButton, [this] { searchMemberButtonClick(); });
    onKey(barcode, [this](const KeyPress& k) { return barcodeKeyPress(k); });
    onClick(searchBookButton, [this] { searchBookButtonClick(); });
    onKey(lendDate, [this](const KeyPress& k) { return lendDateKeyDown(k); });
    lendDate->onSelectCell([](int, int row) { return row > 0; });
    onKey(receive, [this](const KeyPress& k) { return receiveKeyPress(k); });
    onClick(Label16, [this] { Label16Click(); });
    onKey(totalPrice, [this](const KeyPress& k) { return totalPriceKeyPress(k); });
    onKey(payCoupon, [this](const KeyPress& k) { return payCouponKeyPress(k); });
    todayBook->onDoubleClick([this] { todayBookDblClick(); });
    history->onDoubleClick([this] { historyDblClick(); });
    todayBook->onClick([this] { judgeRowActions(); });
    history->onClick([this] { judgeRowActions(); });
    onClick(message->viewport(), [this] { messageClick(); });
    todayBook->viewport()->installEventFilter(this);
    on(message, &QPlainTextEdit::textChanged, [this] { messageChange(); });
}

// ----- state ------------------------------------------------------------------------

void TLendForm::setMode(Mode mode) {
    mode_ = mode;
    bool serving = mode != Mode::Idle;
    memberId->setEnabled(!serving);
    searchMemberButton->setEnabled(!serving);
    bookPanel->setEnabled(serving);
    completeAction->setEnabled(mode == Mode::Pending);
}

void TLendForm::setMessageColor(TColor color) {
    messageColor_ = color;
    QPalette pal = message->palette();
    pal.setColor(QPalette::Base, qColor(color));
    message->setPalette(pal);
}

void TLendForm::resetForm() {
    otherCharges = 0;
    exchangedRent = 0;
    held_.clear();
    exchangedCoupons_ = 0;
    currentMember = {};
    setMode(Mode::Idle);
    memberId->setText("");
    memberName->setText("");
    mark->setText("0");
    mark->setEnabled(false);
    gift->setText("0");
    coupon->setText("0");
    // The next customer's receipt must not show this one's coupon expiry.
    couponExpireDate->setText("");
    // Nor the last member's expiry and its renewal.
    expirePanel->hide();
    expireDate->setText("");
    barcode->setText("");
    bookName->setText("");
    receive->setText("0");
    setUpGrid(todayBook, lineColumns, 0);
    setUpGrid(history, loanColumns, 0);
    todayBook->viewport()->update();
    history->viewport()->update();
    setUpGrid(lendDate, dueColumns, 0);
    lendDate->hide();
    lendDate->setEnabled(false);
    for (Edit* e : {totalPrice, totalDeposit, totalAmount, payCoupon, overDue}) e->setText("0");
    showTotal(0);
    for (Action* a : {deleteAction, printAction, completeAction, changeDateAction, changeBookAction, continueAction})
        a->setEnabled(false);
    giftAction->setEnabled(true);
    message->setReadOnly(true);
    setMessageColor(clSilver);
    message->clear();
    memberId->setFocus();
    showOnDisplay("0");
}

void TLendForm::updateTotal() { showTotal(value(totalPrice) + value(totalDeposit) + otherCharges); }

void TLendForm::showTotal(double due) { money().showTotal(amountText(due)); }

void TLendForm::receiveTotal() { money().receiveTheTotal(); }

double TLendForm::value(const Edit* field) { return strToFloat(field->text()); }

void TLendForm::setAmount(Edit* field, double amount) { field->setText(amountText(amount)); }

void TLendForm::addAmount(Edit* field, double amount) { setAmount(field, value(field) + amount); }

void TLendForm::showOnDisplay(const std::string& text, int mode) { ::showOnDisplay(displayPort, text, mode); }

LendCustomer TLendForm::customer() const {
    LendCustomer c;
    c.member = currentMember;
    c.isCash = isCash->isChecked();
    if (!currentMember.isNull()) {
        kavorCursor<Member> m;
        if (Member* rec = m.at(currentMember)) c.needDeposit = rec->needDeposit;
        c.balance = value(coupon);
    }
    return c;
}

// ----- closing and the hand-over --------------------------------------------------------

bool TLendForm::FormCloseQuery() {
    if (mode_ == Mode::Pending) {
        if (!askYesNo("你是否要取消此單嗎?", this)) return false;
    } else if (mode_ == Mode::Idle) {
        return true;
    }
    database.rollback();
    resetForm();
    return false;
}

// The visit is not in the file: the counter starts afresh.
void TLendForm::entriesCancelled() { resetForm(); }

void TLendForm::cancelActionExecute() { setModalResult(mrCancel); }

void TLendForm::returnActionExecute() {
    if (mode_ == Mode::Pending) {
        if (!askYesNo("你是否要取消此單嗎?", this)) return;
        database.rollback();
    }
    mode_ = Mode::Idle;
    bookPanel->setEnabled(false);
    completeAction->setEnabled(false);
    setModalResult(mrOk);
}

bool TLendForm::eventFilter(QObject* watched, QEvent* event) {
    auto type = event->type();
    if (watched == todayBook->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove))
        linePointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return Form::eventFilter(watched, event);
}

void TLendForm::helpActionExecute() { openHelpPage("lend.htm"); }

void TLendForm::cashActionExecute() {
    if (isCash->isEnabled()) isCash->setChecked(!isCash->isChecked());
}

void TLendForm::messageClick() { setMessageColor(clRed); }

void TLendForm::messageChange() {
    if (mode_ != Mode::Idle) setPending();
}
