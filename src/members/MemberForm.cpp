#include "members/MemberForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/ListGrid.h"
#include "common/MemberNumber.h"
#include "common/Money.h"
#include "common/NameOrder.h"
#include "data/Cursors.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/ScanFocus.h"
#include "printing/MemberBarcodeForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QTabWidget>

#include <cmath>

namespace {

// The colour of the edit box that has the focus.
constexpr TColor focusColor = 8253677;

QPlainTextEdit* addMemo(QWidget* parent, QRect at) {
    auto* m = new Memo(parent, FieldKind::Text);
    m->setGeometry(at);
    m->setTabChangesFocus(true);
    return m;
}

// An edit box with the focus shows the focus colour over its own.
void showFocusColor(Edit* edit) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, qColor(focusColor));
    edit->setPalette(pal);
}

void setMemoColor(QPlainTextEdit* memo, TColor color) {
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, qColor(color));
    memo->setPalette(pal);
}

void setMemoText(QPlainTextEdit* memo, const std::string& text) {
    memo->setPlainText(QString::fromStdString(text));
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::Start);
    memo->setTextCursor(c);
}

std::string memoText(const QPlainTextEdit* memo) { return memo->toPlainText().toStdString(); }

}  // namespace

// ----- a tab ------------------------------------------------------------------------

MemberTabPage::MemberTabPage(MemberTab tab, std::function<dbReference<Member>()> shown, QWidget* parent)
    : QWidget(parent), tab(tab), shown_(std::move(shown)) {
    grid = new StringGrid(this);
    grid->setGeometry(0, 0, 300, 280);
    switch (tab) {
        case MemberTab::History: setUpGrid(grid, historyColumns, 0); break;
        case MemberTab::Holds: setUpGrid(grid, holdColumns, 0); break;
        case MemberTab::Requests: setUpGrid(grid, requestColumns, 0); break;
    }
    grid->setRowSelect(true);
    grid->setRangeSelect(true);
    grid->setColSizing(true);
    setListLook(grid, 0);
    grid->setCellSource([this](int col, int row) -> std::string {
        if (row == 0) return grid->cell(col, 0);
        dbReference<Member> ref = shown_();
        kavorCursor<Member> member;
        Member* m = member.at(ref);
        return m ? tabCellText(*m, this->tab, col, row) : std::string();
    });
}

void MemberTabPage::load(const Member& m) {
    const int rows = tabLength(m, tab);
    grid->setRowCount(rows + 1);
    grid->setFixedRows(rows > 0 ? 1 : 0);
    grid->viewport()->update();
}

// ----- the screen ---------------------------------------------------------------------

TMemberForm::TMemberForm(QWidget* owner) : RecordScreen(owner) {
    setCaption(screenCaption("會員"));
    resize(800, 600);
    buildLayout();
    buildActions();
    buildKeys();
    maximiseOnSmallScreen();
    clearDisplay();
    setMode(Mode::Browsing);
    saleButton->setVisible(!isLendingOnly());
}

TMemberForm::~TMemberForm() {
    // The grids may still paint while the form goes.
    for (StringGrid* g : {history, holdList, requestList}) g->setCellSource({});
}

void TMemberForm::buildLayout() {
    id = labelledEdit(this, "會員編號:", {10, 10}, 70, 110, FieldKind::Code).edit;
    helpButton = addButton(this, {200, 8}, 40, 30, "?");
    helpButton->setToolTip("說明");
    needDeposit = new CheckBox("需繳按金", this);
    needDeposit->setGeometry(260, 10, 90, 26);
    bad = new CheckBox("黑名單", this);
    bad->setGeometry(360, 10, 80, 26);

    addLabel(this, "登記日期:", {10, 44}, 70);
    joinDate = new DatePicker(this);
    joinDate->setGeometry(80, 44, 110, 26);
    addLabel(this, "到期日期:", {200, 44}, 70);
    expireDate = new DatePicker(this);
    expireDate->setGeometry(270, 44, 110, 26);
    addLabel(this, "套票購買日期:", {390, 44}, 100);
    couponDate = new DatePicker(this);
    couponDate->setGeometry(490, 44, 110, 26);

    editPanel = new QWidget(this);
    editPanel->setGeometry(0, 76, 470, 440);
    name = labelledEdit(editPanel, "姓名:", {10, 0}, 60, 180, FieldKind::Text).edit;
    hkid = labelledEdit(editPanel, "身份證:", {260, 0}, 60, 140, FieldKind::Text).edit;
    hkid->setUpperCase(true);
    hkid->setFocusPolicy(Qt::ClickFocus);
    addLabel(editPanel, "會員分類:", {10, 32}, 70);
    category = new ComboBox(editPanel, FieldKind::Choice);
    category->setGeometry(80, 32, 170, 26);
    coupon = labelledEdit(editPanel, "套票:", {260, 32}, 40, 70, FieldKind::Display).edit;
    coupon->setFocusPolicy(Qt::ClickFocus);
    updateCouponButton = addButton(editPanel, {380, 30}, 60, 30, "更改");
    discount = labelledEdit(editPanel, "折扣率:", {10, 64}, 60, 60, FieldKind::Figure).edit;
    discount->setFocusPolicy(Qt::ClickFocus);
    mark = labelledEdit(editPanel, "值分:", {140, 64}, 40, 80, FieldKind::Figure).edit;
    mark->setFocusPolicy(Qt::ClickFocus);

    auto* phones = new QGroupBox("電話", editPanel);
    phones->setGeometry(10, 96, 450, 80);
    homeTel = labelledEdit(phones, "住宅:", {10, 20}, 40, 160, FieldKind::Text).edit;
    officeTel = labelledEdit(phones, "公司:", {230, 20}, 40, 160, FieldKind::Text).edit;
    mobile = labelledEdit(phones, "手提:", {10, 50}, 40, 160, FieldKind::Text).edit;
    pager = labelledEdit(phones, "其他:", {230, 50}, 40, 160, FieldKind::Text).edit;

    auto* addressBox = new QGroupBox("聯絡地址", editPanel);
    addressBox->setGeometry(10, 180, 450, 70);
    address = addMemo(addressBox, {8, 18, 434, 46});
    auto* schoolBox = new QGroupBox("學校", editPanel);
    schoolBox->setGeometry(10, 252, 450, 50);
    school = labelledEdit(schoolBox, "名稱:", {10, 18}, 40, 230, FieldKind::Text).edit;
    level = labelledEdit(schoolBox, "級別:", {290, 18}, 40, 100, FieldKind::Text).edit;
    auto* messageBox = new QGroupBox("留言", editPanel);
    messageBox->setGeometry(10, 304, 220, 80);
    message = addMemo(messageBox, {8, 18, 204, 56});
    auto* remarkBox = new QGroupBox("備註", editPanel);
    remarkBox->setGeometry(240, 304, 220, 80);
    remark = addMemo(remarkBox, {8, 18, 204, 56});
    email = labelledEdit(editPanel, "電郵:", {10, 392}, 40, 360, FieldKind::Text).edit;
    mailButton = addButton(this, {420, 466}, 30, 28, "@");

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(480, 76, 310, 330);
    auto shown = [this] { return currentMember; };
    historyPage = new MemberTabPage(MemberTab::History, shown, PageControl1);
    holdPage = new MemberTabPage(MemberTab::Holds, shown, PageControl1);
    requestPage = new MemberTabPage(MemberTab::Requests, shown, PageControl1);
    PageControl1->addTab(historyPage, "租還記錄");
    PageControl1->addTab(holdPage, "留書");
    PageControl1->addTab(requestPage, "預留");
    history = historyPage->grid;
    holdList = holdPage->grid;
    requestList = requestPage->grid;
    deleteHistoryButton = addButton(this, {480, 412}, 90, 30);
    hsitoryButton = addButton(this, {580, 412}, 65, 30, "租借");
    couponButton = addButton(this, {650, 412}, 65, 30, "套票");
    saleButton = addButton(this, {720, 412}, 65, 30, "購貨");

    addNavigation({10, 520, 260, 34}, {0, 0}, 60, 32, 65);
    const int x = addCommandButtons({280, 520}, 70, 32, 73);
    printBarcode = addButton(this, {x, 520}, 70, 32);
    BitBtn8 = addButton(this, {x + 73, 520}, 70, 32);
}

void TMemberForm::buildActions() {
    addRecordCommands(this, helpButton, BitBtn8, {"說明", false});
    barcodeAction = addAction("列印F11", Qt::Key_F11, [this] { barcodeActionExecute(); });
    deleteHistoryAction = addAction("刪除記錄", 0, [this] { deleteHistoryActionExecute(); });
    barcodeAction->bind(printBarcode);
    deleteHistoryAction->bind(deleteHistoryButton);

    on(mailButton, &QPushButton::clicked, [this] { mailButtonClick(); });
    on(updateCouponButton, &QPushButton::clicked, [this] { updateCouponButtonClick(); });
    on(couponButton, &QPushButton::clicked, [this] { couponButtonClick(); });
    on(saleButton, &QPushButton::clicked, [this] { saleButtonClick(); });
    on(hsitoryButton, &QPushButton::clicked, [this] { hsitoryButtonClick(); });
    on(category, &ComboBox::userChanged, [this] { categoryChange(); });
    on(PageControl1, &QTabWidget::currentChanged, [this] { PageControl1Change(); });
}

void TMemberForm::buildKeys() {
    onKey(id, [this](const KeyPress& k) {
        if (!k.isEnter() && !k.isTab()) return false;
        idEntered();
        return true;
    });
    auto focus = [](QWidget* w, bool select) {
        w->setEnabled(true);
        w->setFocus();
        if (!select) return;
        if (auto* e = qobject_cast<Edit*>(w)) e->selectAll();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->selectAll();
    };
    // Enter or Tab goes on to `next`, Up back to `back`; both consumed.
    auto chain = [this, focus](QWidget* field, QWidget* next, bool selectNext, QWidget* back, bool selectBack) {
        onKey(field, [=](const KeyPress& k) {
            if (k.isEnter() || k.isTab()) {
                focus(next, selectNext);
                return true;
            }
            if (k.key == Qt::Key_Up) {
                focus(back, selectBack);
                return true;
            }
            return false;
        });
    };
    chain(name, hkid, true, id, true);
    for (Edit* field : {hkid, coupon, mark, email, discount}) {
        onKey(field, [this, focus](const KeyPress& k) {
            if (k.isEnter() || k.isTab()) {
                focus(category, false);
                // A chosen category stays: only an empty choice takes the first.
                if (category->itemIndex() < 0 && category->count() > 0) category->setItemIndex(0);
                return true;
            }
            if (k.key == Qt::Key_Up) {
                focus(name, true);
                return true;
            }
            return false;
        });
    }
    onKey(category, [this, focus](const KeyPress& k) {
        if (k.isEnter() || k.isTab()) {
            if (category->itemIndex() >= 0) focus(homeTel, false);
            return true;
        }
        if (k.key == Qt::Key_Up) {
            focus(hkid, true);
            return true;
        }
        return false;
    });
    chain(homeTel, officeTel, false, category, false);
    chain(officeTel, mobile, false, homeTel, true);
    chain(mobile, pager, false, officeTel, true);
    chain(pager, address, false, mobile, true);
    chain(school, level, false, address, true);
    chain(level, message, false, school, true);

    // The edit box that has the focus shows it in its own colour.
    for (Edit* e : {id, name, hkid, coupon, discount, mark, homeTel, officeTel, mobile, pager, email, school, level})
        e->installEventFilter(this);
}

bool TMemberForm::loadCategories() {
    dbCursor<MemberCategory> categories;
    if (categories.select() == 0) {
        showMessageBox("請先到系統加入類別.", this);
        return false;
    }
    do category->addItem(categories->name);
    while (categories.next());
    return true;
}

MemberInput TMemberForm::read() const {
    MemberInput in;
    in.id = id->text();
    in.name = name->text();
    in.hkid = hkid->text();
    in.categoryIndex = category->itemIndex();
    in.homeTel = homeTel->text();
    in.officeTel = officeTel->text();
    in.mobile = mobile->text();
    in.pager = pager->text();
    in.address = memoText(address);
    in.message = memoText(message);
    in.remark = memoText(remark);
    in.email = email->text();
    in.school = school->text();
    in.level = level->text();
    in.coupon = coupon->text();
    in.mark = mark->text();
    in.discount = discount->text();
    in.bad = bad->isChecked();
    in.needDeposit = needDeposit->isChecked();
    in.joinDate = joinDate->stamp();
    in.expireDate = expireDate->stamp();
    in.couponDate = couponDate->stamp();
    return in;
}

// ----- modes ------------------------------------------------------------------------

void TMemberForm::setMode(Mode mode, const MemberShown* shown) {
    mode_ = mode;
    const bool browsing = mode == Mode::Browsing;
    editPanel->setEnabled(!browsing);
    bad->setEnabled(!browsing);
    needDeposit->setEnabled(!browsing);
    for (DatePicker* d : {joinDate, expireDate, couponDate}) d->setEnabled(mode == Mode::Updating);
    insertAction->setEnabled(browsing);
    searchAction->setEnabled(browsing);
    saveAction->setEnabled(!browsing);
    updateAction->setEnabled(browsing && !currentMember.isNull());
    PageControl1->setVisible(mode != Mode::Inserting);
    if (browsing && shown) {
        showNavigation(&shown->record, shown->place);
    } else if (browsing) {
        showNavigation();
    } else {
        // Entering a new member leaves delete as it was: with no member
        // current it deletes nothing.
        if (mode == Mode::Updating) {
            deleteAction->setEnabled(false);
            hideNavigation();
        }
        idWhite_ = true;
    }
    setEditColors(!browsing);
    PageControl1Change();
}

void TMemberForm::setEditColors(bool white) {
    const TColor color = white ? clWhite : clSilver;
    for (Edit* e : {name, hkid, discount, mark, homeTel, officeTel, mobile, pager, email, school, level})
        e->setColor(color);
    for (QPlainTextEdit* m : {address, message, remark}) setMemoColor(m, color);
    coupon->setColor(clSilver);
    id->setColor(idWhite_ ? clWhite : clSilver);
    // The box that keeps the focus through a change of mode keeps its colour.
    if (auto* e = qobject_cast<Edit*>(focusWidget())) showFocusColor(e);
}

void TMemberForm::showNavigation() {
    if (currentMember.isNull()) {
        dbCursor<Member> any;
        showNavigationWithoutRecord(any.select() > 0);
        deleteAction->setEnabled(false);
        return;
    }
    kavorCursor<Member> shown;
    const Member* m = shown.at(currentMember);
    showNavigation(m, orderPlace(currentMember, "id"));
}

void TMemberForm::showNavigation(const Member* m, OrderPlace place) {
    deleteAction->setEnabled(m && m->lends.empty() && m->lendHistorys.empty() && m->holds.empty() &&
                             m->requests.empty());
    showNavigationEnds(place.atFirst(), place.atLast());
}

// ----- showing ----------------------------------------------------------------------

void TMemberForm::clearDisplay() {
    for (Edit* e : {id, name, hkid, homeTel, officeTel, email, mobile, pager, school, level}) e->setText("");
    for (Edit* e : {coupon, mark, discount}) e->setText("0");
    for (QPlainTextEdit* m : {address, message, remark}) m->clear();
    const double now = kavorTDateTime::now().stamp;
    for (DatePicker* d : {joinDate, couponDate, expireDate}) d->setStamp(now);
    bad->setChecked(false);
    needDeposit->setChecked(false);
    for (MemberTabPage* p : {historyPage, holdPage, requestPage}) p->load(Member{});
}

void TMemberForm::displayMember(const MemberShown& shown) {
    const Member& m = shown.record;
    shownId_ = intToText(m.id);
    id->setText(shownId_);
    name->setText(m.name);
    hkid->setText(m.hkid);
    coupon->setText(amountText(m.coupon));
    category->setItemIndex(shown.categoryIndex);
    homeTel->setText(m.homeTel);
    officeTel->setText(m.officeTel);
    mark->setText(amountText(m.mark));
    discount->setText(intToText(m.discount));
    email->setText(m.email);
    mobile->setText(m.mobile);
    pager->setText(m.pager);
    setMemoText(address, m.address);
    setMemoText(message, m.message);
    setMemoText(remark, m.remark);
    school->setText(m.school);
    level->setText(m.level);
    joinDate->setStamp(std::floor(m.joinDate.stamp));
    expireDate->setStamp(std::floor(m.expireDate.stamp));
    couponDate->setStamp(m.couponDate.stamp);
    bad->setChecked(m.bad);
    needDeposit->setChecked(m.needDeposit);

    for (MemberTabPage* p : {historyPage, holdPage, requestPage}) p->load(m);
    shownAsRead();
    PageControl1->setCurrentWidget(historyPage);
    PageControl1Change();

    if (!currentMember.isNull()) {
        updateAction->setEnabled(mode_ == Mode::Browsing);
        if (mode_ == Mode::Browsing) showNavigation(&m, shown.place);
    }
    id->setFocus();
    id->selectAll();
}

void TMemberForm::showMember(dbReference<Member> ref) {
    const std::optional<MemberShown> shown = memberShown(ref);
    if (!shown) return;
    currentMember = ref;
    // Showing another member ends an entry that was never saved.
    if (mode_ == Mode::Inserting) setMode(Mode::Browsing, &*shown);
    displayMember(*shown);
}

void TMemberForm::FormShow() { firstActionExecute(); }

// Browsing, the number box names the member shown, or none; while editing
// what was typed waits for F9 or the cancel. After a cancel whose read back
// failed no member is current and none of its fields shows.
void TMemberForm::showCurrentAgain() {
    if (shownUnread()) {
        currentMember = {};
        clearDisplay();
        const MemberShown none;  // no place read
        setMode(Mode::Browsing, &none);
        browseUnread();
        return;
    }
    if (editing()) return;
    if (!currentMember.isNull()) {
        id->setText(shownId_);
        return;
    }
    clearDisplay();
    for (Action* a : {updateAction, deleteAction}) a->setEnabled(false);
}

// ----- browsing ---------------------------------------------------------------------

// Members are stepped in number order, one indexed seek per step.
void TMemberForm::firstActionExecute() {
    dbReference<Member> first = orderEnd<Member>(false, "id");
    if (!first.isNull()) {
        showMember(first);
        return;
    }
    currentMember = {};
    clearDisplay();
    setMode(Mode::Browsing);
    navPanel->hide();
    shownAsRead();
}

void TMemberForm::prevActionExecute() {
    if (currentMember.isNull()) return;
    dbReference<Member> before = orderStep(currentMember, false, "id");
    if (!before.isNull()) showMember(before);
}

void TMemberForm::nextActionExecute() {
    if (currentMember.isNull()) return;
    dbReference<Member> after = orderStep(currentMember, true, "id");
    if (!after.isNull()) showMember(after);
}

void TMemberForm::lastActionExecute() {
    dbReference<Member> last = orderEnd<Member>(true, "id");
    if (!last.isNull()) showMember(last);
}

// ----- the number box -----------------------------------------------------------------

void TMemberForm::idEntered() {
    const std::string cleaned = cleanMemberNumber(id->text());
    id->setText(cleaned);
    std::optional<int4> number = memberNumberOf(cleaned);
    if (!number) {
        refuseField(id, [this] { showMessageBox("會員編號錯誤.", this); });
        return;
    }
    if (editing()) {
        // The member being changed may keep its own number.
        if (!memberNumbered(*number, currentMember).isNull()) {
            refuseField(id, [this] { showMessageBox("會員編號已存在.", this); });
            return;
        }
        name->setEnabled(true);
        name->setFocus();
        return;
    }
    dbReference<Member> found = memberNumbered(*number);
    if (found.isNull()) {
        refuseField(id, [this] { showMessageBox("會員編號不存在.", this); });
        return;
    }
    showMember(found);
}

// ----- picker, card, help, mail, close --------------------------------------------------

void TMemberForm::searchActionExecute() {
    TSearchMemberForm picker(this);
    switch (picker.ShowModal()) {
        case mrOk:
            showMember(picker.members.currentId());
            break;
        case mrYes:
            firstActionExecute();
            break;
        default:
            break;
    }
}

void TMemberForm::barcodeActionExecute() {
    // The card commits the open transaction, an edit in progress included.
    TMemberBarcodeForm card(this);
    card.memberId = id->text();
    card.memberName = name->text();
    card.prepareCard();
    card.ShowModal();
}

void TMemberForm::helpActionExecute() { openHelpPage("member.htm"); }

void TMemberForm::mailButtonClick() {
    const std::string address = email->text();
    if (address.find('@') != std::string::npos) shellOpenUrl("mailto", address);
}

void TMemberForm::closeActionExecute() { closeForm(); }

bool TMemberForm::FormCloseQuery() {
    if (!editing()) return true;
    if (askYesNo("你是否要取消輸入資料嗎?", this)) cancelEdit();
    // An edit never closes the screen: a cancelled one goes back to browsing.
    return false;
}

bool TMemberForm::eventFilter(QObject* watched, QEvent* event) {
    if (auto* e = qobject_cast<Edit*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            showFocusColor(e);
        } else if (event->type() == QEvent::FocusOut) {
            e->setColor(e->color());
        }
    }
    return Form::eventFilter(watched, event);
}
