#include "sales/OutForm.h"

#include "common/Memo.h"
#include "common/Devices.h"
#include "common/Dialogs.h"
#include "common/ListGrid.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/YesNoForm.h"
#include "counter/CounterDisplay.h"
#include "counter/CounterLookup.h"
#include "counter/VisitCompletion.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "members/SearchMemberForm.h"
#include "common/NumberEntry.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "printing/CounterReceipt.h"
#include "sales/DeleteSaleForm.h"
#include "sales/SaleGoods.h"
#include "sales/SalesCounter.h"

#include <QGroupBox>

namespace {

// The settings record, or the defaults of none.
Config settings() {
    dbCursor<Config> c;
    return c.select() > 0 ? *c : Config{};
}

Edit* fieldAt(QWidget* parent, const char* caption, QPoint at, int captionWidth, int width, const char* text,
             FieldKind kind) {
    Edit* e = labelledEdit(parent, caption, at, captionWidth, width, std::move(kind)).edit;
    e->setText(text);
    return e;
}

}  // namespace

TOutForm::TOutForm(QWidget* owner) : Form(owner) {
    maximiseOnSmallScreen();
    setCaption(screenCaption("銷貨"));
    buildLayout();
    connectEvents();
    Config config = settings();
    cashierPort = config.cashier_port;
    displayPort = config.display_port;
}

void TOutForm::buildLayout() {
    resize(800, 600);
    memberId = fieldAt(this, "會員編號:", {10, 10}, 80, 120, "", FieldKind::Code);
    searchMemberButton = addButton(this, {214, 10}, 30, fieldHeight, "...");
    memberName = fieldAt(this, "姓名:", {260, 10}, 45, 180, "", FieldKind::Display);
    mark = fieldAt(this, "積分:", {500, 10}, 45, 80, "0", FieldKind::Display);

    auto* messageBox = new QGroupBox("留言", this);
    messageBox->setGeometry(10, 44, 615, 70);
    message = new Memo(messageBox, FieldKind::Text);
    message->setGeometry(8, 20, 599, 44);
    setMessageColor(clSilver);

    barcode = fieldAt(this, "條碼:", {10, 122}, 45, 180, "", FieldKind::Code);
    amount = fieldAt(this, "數量:", {245, 122}, 45, 60, "1", FieldKind::figure("數量錯誤."));
    for (Edit* e : {barcode, amount}) {
        e->setUpperCase(true);
        e->setAsciiForms(true);
    }
    bookName = fieldAt(this, "貨名:", {360, 122}, 45, 220, "", FieldKind::Display);

    grid = new StringGrid(this);
    grid->setGeometry(10, 156, 615, 300);
    grid->setRowSelect(true);
    setUpGrid(grid, orderColumns, 0);
    setListLook(grid, 1, colIndex(OrderCol::Price));

    totalAmount = fieldAt(this, "總數量:", {640, 156}, 60, 90, "0", FieldKind::Display);
    discount = fieldAt(this, "折扣率:", {640, 190}, 60, 90, "0", FieldKind::Display);
    total = fieldAt(this, "應收:", {640, 224}, 60, 90, "0", FieldKind::Display);
    receive = fieldAt(this, "收取:", {640, 258}, 60, 90, "0", FieldKind::Figure);
    change = fieldAt(this, "找贖:", {640, 292}, 60, 90, "0", FieldKind::Display);

    saveButton = addButton(this, {10, 470}, 110, 34);
    BitBtn8 = addButton(this, {126, 470}, 110, 34);
    cPrint = addButton(this, {242, 470}, 110, 34);
    pDelete = addButton(this, {358, 470}, 110, 34);
    helpButton = addButton(this, {474, 470}, 110, 34);

    completeAction = addAction("此單完成F9", Qt::Key_F9, [this] { completeActionExecute(); });
    cancelAction = addAction("取消服務F12", Qt::Key_F12, [this] { cancelActionExecute(); });
    printAction = addAction("列印F4", Qt::Key_F4, [this] { printActionExecute(); });
    deleteAction = addAction("取消往單F5", Qt::Key_F5, [this] { deleteActionExecute(); });
    helpAction = addAction("說明F1", Qt::Key_F1, [this] { helpActionExecute(); });
    completeAction->bind(saveButton, false);
    saveButton->setText("確定此單F9");
    cancelAction->bind(BitBtn8, false);
    BitBtn8->setText("取消此單F12");
    printAction->bind(cPrint);
    deleteAction->bind(pDelete);
    helpAction->bind(helpButton);
    updateActions();

    // The amount received is no tab stop: an empty barcode leads to it.
    keepTabToChain(this, {memberId, barcode, amount}, {barcode, memberId});
    memberId->setFocus();
}

void TOutForm::connectEvents() {
    onKey(memberId, [this](const KeyPress& k) {
        if (!k.endsCode()) return false;
        memberIdKeyPress();
        return true;
    });
    onClick(searchMemberButton, [this] { searchMemberButtonClick(); });
    onKey(barcode, [this](const KeyPress& k) {
        if (k.endsCode()) {
            barcodeKeyPress();
            return true;
        }
        if (k.key == Qt::Key_Down) {
            amount->setFocus();
            amount->selectAll();
            return true;
        }
        return false;
    });
    onKey(amount, [this](const KeyPress& k) { return amountKeyDown(k); });
    onKey(receive, [this](const KeyPress& k) {
        if (!k.isEnter()) return false;
        receiveKeyPress();
        return true;
    });
    grid->onDoubleClick([this] { gridDblClick(); });
    onClick(message->viewport(), [this] { setMessageColor(clRed); });
}

void TOutForm::setMessageColor(TColor color) {
    messageColor_ = color;
    QPalette p = message->palette();
    p.setColor(QPalette::Base, qColor(color));
    message->setPalette(p);
}

void TOutForm::display(const std::string& text) { showOnDisplay(displayPort, text, 1); }

// ----- the order ---------------------------------------------------------------------

void TOutForm::resetSale() {
    member = {};
    mark->setText("0");
    barcode->setText("");
    barcode->setEnabled(false);
    bookName->setText("");
    totalAmount->setText("0");
    amount->setText("1");
    showTotal(0);
    setUpGrid(grid, orderColumns, 0);
    memberId->setText("");
    memberName->setText("");
    discount->setText("0");
    message->clear();
    setMessageColor(clSilver);
    memberId->setEnabled(true);
    memberId->setFocus();
    searchMemberButton->setEnabled(true);
    memberStepDone_ = false;
    updateActions();
    display("0");
}

void TOutForm::clearMemberFields() {
    memberName->setText("");
    mark->setText("0");
    discount->setText("0");
    message->clear();
    setMessageColor(clSilver);
}

void TOutForm::openOrder() {
    memberStepDone_ = true;
    memberId->setEnabled(false);
    searchMemberButton->setEnabled(false);
    updateActions();
    barcode->setEnabled(true);
    barcode->setFocus();
}

bool TOutForm::hasLines() const { return grid->rowCount() > 1; }

bool TOutForm::orderPending() const { return !member.isNull() || hasLines(); }

void TOutForm::updateActions() {
    completeAction->setEnabled(orderPending());
    printAction->setEnabled(hasLines());
    // The sales list's void commits: never while an order is open.
    deleteAction->setEnabled(!memberStepDone_ && !hasLines());
}

void TOutForm::memberIdKeyPress() {
    MemberLookup found = lookupMemberNumber(memberId->text());
    switch (found.entry) {
        case MemberEntry::NonMember:
            memberName->setText("非會員");
            mark->setText("0");
            discount->setText("0");
            openOrder();
            return;
        case MemberEntry::Invalid:
        case MemberEntry::NotFound:
            refuseField(memberId, [&] {
                beep();
                showMessageBox(found.entry == MemberEntry::Invalid ? badMemberNumberText : memberNotFoundText, this);
            });
            return;
        case MemberEntry::Found:
            break;
    }
    dbCursor<Member> m;
    const Member customer = *m.at(found.member);
    memberName->setText(customer.name);
    discount->setText(intToText(customer.discount));
    mark->setText(amountText(customer.mark));
    if (!trimText(customer.message).empty()) {
        message->setPlainText(QString::fromStdString(customer.message));
        setMessageColor(clRed);
    }

    bool refused = false;
    if (customer.bad) {
        TYesNoForm box(this);
        box.msg->setText("黑名單會員不能購貨.");
        box.msg->setFontColor(noteRed);
        box.msg->setPointSize(14);
        box.msg->setBold(true);
        box.NoButton->hide();
        box.YesButton->setText("確定");
        box.YesButton->move(158, box.YesButton->y());
        box.ShowModal();
        refused = true;
    } else {
        kavorCursor<MemberCategory> categories;
        MemberCategory* category = categories.at(customer.category);
        if (category && category->expireDay != 0 && customer.expireDate < kavorTDateTime::now())
            refused = !askYesNo("這會員已過期, 繼續租借嗎?", this);
    }
    if (refused) {
        // A member not accepted leaves no discount for the lines that follow.
        clearMemberFields();
        refuseField(memberId);
        return;
    }
    member = found.member;
    openOrder();
}

void TOutForm::searchMemberButtonClick() {
    // The picker only chooses: it never commits the open order.
    if (auto chosen = TSearchMemberForm::choose(this)) {
        memberId->setText(intToText(chosen->id));
        memberIdKeyPress();
    }
}

void TOutForm::barcodeKeyPress() {
    const std::string text = barcode->text();
    if (text.empty()) {
        receiveTotal();
        receive->setFocus();
        receive->selectAll();
        display(displayCountLine(totalAmount->text(), total->text()));
        return;
    }
    ScannedBarcode scanned = scanBarcode(text);
    switch (scanned.kind) {
        case ScannedBarcode::Issue:
            break;
        case ScannedBarcode::Unknown:
            refuseField(barcode, [this] {
                beep();
                showMessageBox("找不到貨品.", this);
            });
            return;
        case ScannedBarcode::LentCopy:
        case ScannedBarcode::RemovedCopy:
            refuseField(barcode, [&] {
                showMessageBox(scanned.kind == ScannedBarcode::LentCopy ? lentCopyText : removedCopyText, this);
            });
            return;
        case ScannedBarcode::FreeCopy:
            if (!askYesNo(sellCopyQuestion, this)) {
                refuseField(barcode);
                return;
            }
            scanned.issue = sellRentalCopy(scanned.copy);
            break;
    }
    addSaleLine(scanned.issue);
    barcode->setText("");
    barcode->setFocus();
}

bool TOutForm::amountKeyDown(const KeyPress& k) {
    if (k.isEnter()) {
        if (typedQuantity(amount->text()).kind == TypedQuantity::Number) {
            barcode->setFocus();
            barcode->selectAll();
        } else {
            refuseTypedNumber(amount, "數量錯誤.", this);
        }
        return true;
    }
    if (k.key == Qt::Key_Up) {
        barcode->setFocus();
        barcode->selectAll();
        return true;
    }
    return false;
}

std::vector<dbReference<Sale>> TOutForm::orderSales() const {
    std::vector<dbReference<Sale>> sales;
    for (int row = 1; row < grid->rowCount(); ++row) sales.push_back(rowReference<Sale>(grid, OrderCol::Id, row));
    return sales;
}

void TOutForm::receiveTotal() { money().receiveTheTotal(); }

void TOutForm::showTotal(double due) {
    money().showTotal(amountText(due));
    receiveTotal();
}

void TOutForm::addToTotals(double amountAdded, int quantity) {
    showTotal(strToFloat(total->text()) + amountAdded);
    totalAmount->setText(intToText(strToInt(totalAmount->text()) + quantity));
}

void TOutForm::addSaleLine(dbReference<SaleSubItem> issue) {
    // The quantity is stored in 16 bits: refused, never wrapped.
    std::optional<int2> typed = typedInt<int2>(amount, this, quantityRange());
    if (!typed) return;
    const int quantity = *typed;
    SaleLineInput in;
    in.issue = issue;
    in.quantity = quantity;
    in.discount = strToInt(discount->text());
    in.member = member;
    if (!member.isNull()) {
        dbCursor<Member> m;
        in.memberId = m.at(member)->id;
    }
    in.orderSales = orderSales();
    SaleLineOutcome out = ::addSaleLine(in);
    switch (out.kind) {
        case SaleLineOutcome::Short:
            beep();
            showMessageBox("數量不足.", this);
            return;
        case SaleLineOutcome::OutOfRange:
            showMessageBox("數量錯誤.", this);
            return;
        case SaleLineOutcome::Merged:
            break;
        case SaleLineOutcome::Added: {
            // The newest line is row 1; the others move down.
            const int rows = grid->rowCount();
            grid->setRowCount(rows + 1);
            grid->setFixedRows(1);
            for (int r = rows; r >= 2; --r)
                for (int c = 0; c < grid->colCount(); ++c) grid->setCell(c, r, grid->cell(c, r - 1));
            bookName->setText(out.name);
            GridRow<OrderCol> line;
            line[OrderCol::Id] = idText(out.sale);
            line[OrderCol::Category] = out.category;
            line[OrderCol::Name] = out.name;
            line[OrderCol::No] = out.no;
            line[OrderCol::Price] = amountText(out.price);
            for (int c = 0; c < grid->colCount(); ++c) grid->setCell(c, 1, line.cells()[static_cast<std::size_t>(c)]);
            updateActions();
            break;
        }
    }
    // A line's amount is its unit price as shown times its quantity.
    const double unit = shownAmount(out.price);
    grid->setCell(colIndex(OrderCol::Quantity), out.row, intToText(out.count));
    grid->setCell(colIndex(OrderCol::Amount), out.row, amountText(out.count * unit));
    addToTotals(unit * quantity, quantity);
    display(displayPriceLine(gridCell(grid, OrderCol::Amount, out.row)));
}

// ----- changing a price, taking the money ----------------------------------------------

void TOutForm::gridDblClick() {
    const int row = grid->row();
    if (grid->rowCount() <= 1 || row < 1 || row >= grid->rowCount()) return;
    std::string answer = gridCell(grid, OrderCol::Price, row);
    if (!askFigure("輸入新單價:", answer, this)) return;
    const std::optional<double> typed = typedAmount(answer, this);
    if (!typed) return;
    const double price = *typed;
    dbCursor<Sale> sale(dbCursorForUpdate);
    sale.at(rowReference<Sale>(grid, OrderCol::Id, row));
    sale->price = static_cast<real4>(price);
    sale.update();
    showTotal(strToFloat(total->text()) - strToFloat(gridCell(grid, OrderCol::Amount, row)) +
              strToInt(gridCell(grid, OrderCol::Quantity, row)) * price);
    grid->setCell(colIndex(OrderCol::Price), row, amountText(price));
    grid->setCell(colIndex(OrderCol::Amount), row, amountText(sale->count * price));
}

void TOutForm::receiveKeyPress() {
    if (!orderPending()) {
        refuseTextThatIsNoAmount(receive);
        return;
    }
    const std::optional<double> typed = money().typedReceived(this);
    if (!typed) return;
    const double received = *typed;
    const double due = strToFloat(total->text());
    if (!receivedCovers(received, due)) {
        refuseField(receive, [this] {
            showMessageBox("收取不能少於應收.", this);
            receiveTotal();
        });
        return;
    }
    money().showChange();
    saveButton->setFocus();
    openCashDrawer(cashierPort);
    display(displayReceiveLine(receive->text(), change->text()));
}

// ----- completing, printing, cancelling ---------------------------------------------------

void TOutForm::completeActionExecute() {
    const Config config = settings();
    const std::string text = withoutTrailingLineBreaks(message->toPlainText().toStdString(), OnlyLineBreaks::Kept);
    if (!member.isNull()) {
        dbCursor<Member> m(dbCursorForUpdate);
        m.at(member);
        m->message = text;
        if (config.saleMark > 0)
            m->mark = static_cast<real4>(
                pointsAfterVisit(strToFloat(mark->text()), config.saleMark, strToFloat(total->text())));
        m.update();
    }
    commitThenPrint(config.salePrint && hasLines(), [this] { return saleReceipt(); });
    if (!member.isNull()) message->setPlainText(QString::fromStdString(text));
    // A member's order without lines is stored all the same; only its receipt is refused.
    if (config.salePrint && !hasLines()) showMessageBox("請先輸入銷售貨品.", this);
    resetSale();
}

void TOutForm::printActionExecute() {
    if (!hasLines()) {
        showMessageBox("請先輸入銷售貨品.", this);
        return;
    }
    saleReceipt()->print();
}

std::unique_ptr<CounterReceipt> TOutForm::saleReceipt() {
    auto laidOut = std::make_unique<CounterReceipt>(settings().receiptType);
    CounterReceipt& receipt = *laidOut;
    receipt.prepare(*grid, receiptDateText(), ReceiptKind::Sale);
    CounterLines lines{total->text(), receive->text(), change->text(),
                       {"會員: " + memberId->text(), "總數量: " + totalAmount->text()}};
    // The roll's footer starts 20 mm below the first amount line.
    lines.footFrom = 20;
    receipt.addCounterLines(lines);
    return laidOut;
}

void TOutForm::cancelActionExecute() { closeForm(); }

bool TOutForm::FormCloseQuery() {
    if (!orderPending()) return true;
    if (askYesNo("取消此單?", this)) {
        database.rollback();
        resetSale();
    }
    return false;
}

// The sale is not in the file: the counter starts afresh.
void TOutForm::entriesCancelled() { resetSale(); }

void TOutForm::deleteActionExecute() {
    TDeleteSaleForm list(this);
    list.ShowModal();
}

void TOutForm::helpActionExecute() { openHelpPage("out.htm"); }
