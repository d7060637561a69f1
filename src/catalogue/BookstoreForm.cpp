#include "catalogue/BookstoreForm.h"

#include "catalogue/BookStoreConfig.h"
#include "catalogue/CatalogueRules.h"
#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/NameOrder.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <QMouseEvent>

namespace {
// The heading, and the look the screen gives every grid cell.
void styleCell(StringGrid* grid, const CellState& s, CellLook& look) {
    look.indent = 1;
    look.textColor = clBlack;
    if (s.fixed) {
        look.background = grid->fixedColor();
    } else if (s.selected) {
        look.background = clHighlight;
        look.textColor = clWhite;
    } else {
        look.background = clWindow;
    }
}
}  // namespace

TBookstoreForm::TBookstoreForm(QWidget* owner) : RecordScreen(owner) {
    maximiseOnSmallScreen();
    setCaption(screenCaption("貨庫"));
    buildLayout();
    buildGrids();
    connectEvents();
    connectFieldChain();
    showCategoryTotals();
    clearSeries();
    setMode(Mode::Browsing);

    BookStoreCaptions captions = readBookStoreConfig();
    if (captions.stored) {
        holdBarcode->setChecked(captions.holdBarcode);
        publisherLabel->setText(captions.publisher);
        authorLabel->setText(captions.author);
    } else {
        // The new record carries the captions and the tick as designed.
        ensureBookStoreConfig();
    }
}

void TBookstoreForm::buildLayout() {
    resize(800, 600);

    addLabel(this, "類別:", {10, 10}, 60);
    category = new ComboBox(this, FieldKind::Choice);
    category->setGeometry(70, 10, 160, 26);
    category->setEnabled(false);

    name = labelledEdit(this, "名稱:", {10, 42}, 60, 300, FieldKind::Text).edit;
    LabelledEdit publisherRow = labelledEdit(this, defaultPublisherCaption, {10, 74}, 60, 300, FieldKind::Text);
    publisherLabel = publisherRow.label;
    publisher = publisherRow.edit;
    publisher->setUpperCase(true);
    LabelledEdit authorRow = labelledEdit(this, defaultAuthorCaption, {10, 106}, 60, 300, FieldKind::Text);
    authorLabel = authorRow.label;
    author = authorRow.edit;

    deposit = labelledEdit(this, "按金:", {390, 10}, 50, 70, FieldKind::Figure).edit;
    price = labelledEdit(this, "租金:", {390, 42}, 50, 70, FieldKind::Figure).edit;
    coupon = labelledEdit(this, "套票:", {390, 74}, 50, 70, FieldKind::Figure).edit;
    punish = labelledEdit(this, "罰款:", {520, 10}, 50, 70, FieldKind::Figure).edit;
    punishCoupon = labelledEdit(this, "罰票:", {520, 42}, 50, 70, FieldKind::Figure).edit;
    addLabel(this, "預留總數:", {520, 74}, 70);
    requestNo = addLabel(this, "0", {595, 74}, 45);

    barcodePanel = new QWidget(this);
    barcodePanel->setGeometry(10, 138, 500, 32);
    barcodeSearch = labelledEdit(barcodePanel, "輸入條碼找尋:", {0, 2}, 105, 200, FieldKind::Code).edit;
    barcodeSearch->setUpperCase(true);
    barcodeSearch->setAsciiForms(true);

    // The copy entry lies over the barcode search while editing.
    noPanel = new QWidget(this);
    noPanel->setGeometry(10, 138, 500, 32);
    no = labelledEdit(noPanel, "期數:", {0, 2}, 45, 70, FieldKind::figure("編號錯誤.")).edit;
    no->setUpperCase(true);
    no->setAsciiForms(true);
    no->setEnabled(false);
    barcode = labelledEdit(noPanel, "條碼:", {125, 2}, 45, 180, FieldKind::Code).edit;
    barcode->setUpperCase(true);
    barcode->setAsciiForms(true);
    holdBarcode = new CheckBox("停留條碼欄", noPanel);
    holdBarcode->setGeometry(360, 2, 120, 26);
    holdBarcode->setChecked(true);
    noPanel->hide();

    subItem = new StringGrid(this);
    // Maximised on the shop's screen a window manager's title bar leaves the
    // form 568 pixels: the lists end where the two rows of buttons still fit.
    subItem->setGeometry(10, 176, 200, 296);
    book = new StringGrid(this);
    book->setGeometry(216, 176, 574, 296);
    categoryCount = new StringGrid(this);
    categoryCount->setGeometry(650, 10, 140, 160);

    addNavigation({10, 478, 360, 36}, {0, 2}, 84, 32, 88);
    batchInsertButton = addButton(this, {380, 480}, 90, 32, "批次加入");
    BitBtn1 = addButton(this, {480, 480}, 90);

    addCommandButtons({10, 520}, 70, 32, 72);
    BitBtn2 = addButton(this, {370, 520}, 100);
    helpButton = addButton(this, {610, 520}, 84);
    closeButton = addButton(this, {700, 520}, 84);

    addRecordCommands(this, helpButton, closeButton);
    quickInsertAction = addAction("快速加入 F11", Qt::Key_F11, [this] { quickInsertActionExecute(); });
    moveAction = addAction("移動", 0, [this] { moveActionExecute(); });
    quickInsertAction->bind(BitBtn2);
    moveAction->bind(BitBtn1);
}

void TBookstoreForm::buildGrids() {
    for (StringGrid* g : {subItem, book, categoryCount}) g->setRowSelect(true);
    setUpGrid(subItem, issueColumns, 0);
    setUpGrid(book, copyColumns, 0);
    setUpGrid(categoryCount, categoryCountColumns, 0);

    book->setCellStyler([this](int col, int row, const CellState& s, CellLook& look) {
        styleCell(book, s, look);
        if (s.fixed) return;
        if (gridCell(book, CopyCol::Removed, row) == "1") {
            look.background = clRed;
            look.textColor = clWhite;
        } else if (col == colIndex(CopyCol::Return) && gridCell(book, CopyCol::Overdue, row) == "1") {
            look.background = clAqua;
            look.textColor = clBlack;
        }
    });
    subItem->setCellStyler([this](int col, int row, const CellState& s, CellLook& look) {
        styleCell(subItem, s, look);
        if (s.fixed || col != colIndex(IssueCol::Holds)) return;
        const std::string holds = gridCell(subItem, IssueCol::Holds, row);
        if (holds != "0" && !holds.empty()) {
            look.background = clAqua;
            look.textColor = clBlack;
        }
    });
    subItem->viewport()->installEventFilter(this);
    book->viewport()->installEventFilter(this);
}

bool TBookstoreForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseMove) {
        QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == subItem->viewport()) subItemPointer_ = pos;
        if (watched == book->viewport()) bookPointer_ = pos;
    }
    return Form::eventFilter(watched, event);
}

GridCoord TBookstoreForm::pointerCell(StringGrid* grid) const {
    QPoint pos = grid == subItem ? subItemPointer_ : bookPointer_;
    if (pos.x() < 0) return {};
    return grid->mouseToCell(pos);
}

void TBookstoreForm::connectEvents() {
    onKey(barcodeSearch, [this](const KeyPress& k) {
        if (!k.endsScan()) return false;
        barcodeSearchKeyDown();
        return true;
    });
    subItem->onSelectCell([this](int, int row) {
        if (!currentItem.isNull() && row >= 1 && row <= issueCount()) showCopies(issueAtRow(row));
        return true;
    });
    subItem->onDoubleClick([this] { subItemDblClick(); });
    book->onDoubleClick([this] { bookDblClick(); });
    onKey(book, [this](const KeyPress& k) {
        if (!k.isEnter() && !k.isTab()) return false;
        bookKeyDown();
        return true;
    });
    onDoubleClick(publisherLabel, [this] {
        std::string text = publisherLabel->text();
        if (askText("請輸入顯示字樣:", text, this)) publisherLabel->setText(text);
    });
    onDoubleClick(authorLabel, [this] {
        std::string text = authorLabel->text();
        if (askText("請輸入顯示字樣:", text, this)) authorLabel->setText(text);
    });
    onClick(batchInsertButton, [this] { batchInsertButtonClick(); });
}

bool TBookstoreForm::loadCategories() {
    category->clearItems();
    dbCursor<Category> c;
    if (c.select() == 0) {
        showMessageBox("請先到系統加入類別.", this);
        return false;
    }
    do {
        category->addItem(c->name);
    } while (c.next());
    return true;
}

void TBookstoreForm::FormShow() {
    firstActionExecute();
    // The screen opens ready for a scanned barcode.
    barcodeSearch->setFocus(Qt::OtherFocusReason);
    dbCursor<Item> items;
    if (items.select() == 0) openHelpPage("batch.htm");
}

// ----- modes -------------------------------------------------------------------------

void TBookstoreForm::setMode(Mode mode, std::optional<OrderPlace> place) {
    mode_ = mode;
    const bool browsing = mode == Mode::Browsing;
    for (Action* a : {searchAction, insertAction, quickInsertAction}) a->setEnabled(browsing);
    batchInsertButton->setEnabled(browsing);
    saveAction->setEnabled(!browsing);
    deleteAction->setEnabled(mode == Mode::Updating);
    moveAction->setEnabled(mode == Mode::Updating);
    updateAction->setEnabled(browsing && !currentItem.isNull());

    for (Edit* e : {name, publisher, author, deposit, price, coupon, punish, punishCoupon}) {
        e->setReadOnly(browsing);
        e->setColor(browsing ? clSilver : clWhite);
    }
    category->setEnabled(!browsing);
    noPanel->setVisible(!browsing);
    barcodePanel->setVisible(browsing);
    if (browsing && place) {
        showNavigationEnds(place->atFirst(), place->atLast());
    } else if (browsing) {
        showNavigation();
    } else {
        hideNavigation();
        no->setEnabled(true);
        barcode->setEnabled(true);
    }
}

// The ends of the name order disable the moves past them.
void TBookstoreForm::showNavigation() {
    if (currentItem.isNull()) {
        showNavigationWithoutRecord(!orderEnd<Item>(false).isNull());
        return;
    }
    const OrderPlace place = orderPlace(currentItem);
    showNavigationEnds(place.atFirst(), place.atLast());
}

// ----- showing a series -----------------------------------------------------------

void TBookstoreForm::showSeries(dbReference<Item> item, dbReference<Book> copy) {
    const SeriesShown shown = seriesShown(item, kavorTDateTime::today().stamp, copy);
    currentItem = item;
    showSeries(shown);
}

void TBookstoreForm::showSeries(const SeriesShown& shown) {
    clearSeries();
    const Item& item = shown.record;
    category->setItemIndex(shown.categoryIndex);
    name->setText(item.name);
    publisher->setText(item.publisher);
    author->setText(item.author);
    deposit->setText(amountText(item.deposit));
    price->setText(amountText(item.price));
    coupon->setText(amountText(item.coupon));
    punishCoupon->setText(amountText(item.punishCoupon));
    punish->setText(amountText(item.punish));
    requestNo->setText(intToText(item.requests.length()));
    layGrid(subItem, issueColumns, shown.issues);
    if (shown.issueRow > 0) selectGridRow(subItem, shown.issueRow);
    layGrid(book, copyColumns, shown.copies);
    if (shown.copyRow > 0) selectGridRow(book, shown.copyRow);
    setMode(mode_, shown.place);
    shownAsRead();
}

void TBookstoreForm::showIssues(const Item& item) {
    layGrid(subItem, issueColumns, issueRows(item));
    if (item.subItems.length() > 0) {
        selectGridRow(subItem, 1);
        showCopies(issueAtRow(1));
    } else {
        layGrid(book, copyColumns, std::vector<GridRow<CopyCol>>{});
    }
}

void TBookstoreForm::showCopies(dbReference<SubItem> issue) {
    layGrid(book, copyColumns, copyRows(issue, kavorTDateTime::today().stamp));
}

void TBookstoreForm::showCategoryTotals() { layGrid(categoryCount, categoryCountColumns, categoryCountRows()); }

void TBookstoreForm::clearSeries() {
    category->setItemIndex(-1);
    for (Edit* e : {name, publisher, author, deposit, price, coupon, punish, punishCoupon}) e->setText("");
    requestNo->setText("0");
    layGrid(subItem, issueColumns, std::vector<GridRow<IssueCol>>{});
    layGrid(book, copyColumns, std::vector<GridRow<CopyCol>>{});
    quickMode = false;
}

// ----- grid rows ----------------------------------------------------------------------

int TBookstoreForm::issueCount() {
    if (currentItem.isNull()) return 0;
    dbCursor<Item> c;
    return c.at(currentItem)->subItems.length();
}

dbReference<SubItem> TBookstoreForm::issueAtRow(int row) {
    if (currentItem.isNull()) return {};
    return rowReference<SubItem>(subItem, IssueCol::Id, row);
}

dbReference<SubItem> TBookstoreForm::selectedIssue() { return issueAtRow(subItem->row()); }

dbReference<Book> TBookstoreForm::selectedCopy() {
    auto issue = selectedIssue();
    if (issue.isNull() || book->fixedRows() == 0) return {};
    int row = book->row();
    dbCursor<SubItem> s;
    const auto& copies = s.at(issue)->books;
    if (row < 1 || row > copies.length()) return {};
    return copies[row - 1];
}

void TBookstoreForm::selectGridRow(StringGrid* grid, int row) {
    grid->setSelection({0, row, grid->colCount() - 1, row});
    grid->setTopRow(topRowShowing(row, grid->topRow(), grid->visibleRowCount()));
}

dbReference<Category> TBookstoreForm::chosenCategory() const {
    int index = category->itemIndex();
    if (index < 0) return {};
    kavorCursor<Category> c;
    c.select();
    if (!c.at(index)) return {};
    return c.currentId();
}

// ----- browsing --------------------------------------------------------------------------

void TBookstoreForm::firstActionExecute() {
    if (editing()) return;
    const dbReference<Item> first = orderEnd<Item>(false);
    if (!first.isNull()) {
        showSeries(first);
        return;
    }
    currentItem = {};
    clearSeries();
    setMode(Mode::Browsing);
    shownAsRead();
}

void TBookstoreForm::prevActionExecute() { showNeighbour(false); }

void TBookstoreForm::nextActionExecute() { showNeighbour(true); }

// The series before or after the shown one in name order (it stays at the ends).
void TBookstoreForm::showNeighbour(bool forward) {
    if (editing() || currentItem.isNull()) return;
    dbReference<Item> beside = orderStep(currentItem, forward);
    if (!beside.isNull()) showSeries(beside);
}

void TBookstoreForm::lastActionExecute() {
    if (editing()) return;
    dbReference<Item> last = orderEnd<Item>(true);
    if (!last.isNull()) showSeries(last);
}

// ----- finding ---------------------------------------------------------------------------

void TBookstoreForm::searchActionExecute() {
    if (editing()) return;
    dbReference<Item> chosen;
    int result = mrCancel;
    {
        TSearchBookForm picker(this);
        result = picker.ShowModal();
        chosen = picker.items.currentId();
    }
    if (result == mrOk) {
        if (!chosen.isNull()) showSeries(chosen);
    } else if (result == mrYes) {
        closeForm();
    }
}

void TBookstoreForm::barcodeSearchKeyDown() {
    std::string text = barcodeSearch->text();
    if (trimText(text).empty()) {
        refuseField(barcodeSearch, [this] { showMessageBox("條碼錯誤.", this); });
        return;
    }
    dbCursor<Book> b;
    dbQuery q;
    q = "barcode=", text;
    if (b.select(q) == 0) {
        refuseField(barcodeSearch, [this] { showMessageBox("條碼不存在.", this); });
        return;
    }
    dbCursor<SubItem> s;
    showSeries(s.at(b->subItem)->item, b.currentId());
    barcodeSearch->setText("");
    barcodeSearch->setFocus();
}

// ----- help and closing ----------------------------------------------------------------

void TBookstoreForm::helpActionExecute() { openHelpPage("bookstore.htm"); }

void TBookstoreForm::closeActionExecute() { closeForm(); }

void TBookstoreForm::backToBrowsing() {
    // The series edited may be gone: none is current and no edit command is
    // offered until the first is read. Every move on, with no place read.
    currentItem = {};
    setMode(Mode::Browsing, OrderPlace{});
    firstActionExecute();
}

// Browsing with none current (the one shown is gone), the series fields show
// none; a series shown stays as its show left it; an edit keeps what was
// typed. After a cancel whose read back failed no series is current and none
// of its fields shows.
void TBookstoreForm::showCurrentAgain() {
    if (shownUnread()) {
        currentItem = {};
        clearSeries();
        setMode(Mode::Browsing, OrderPlace{});
        browseUnread();
        return;
    }
    if (!editing() && currentItem.isNull()) clearSeries();
}

void TBookstoreForm::writeCaptions() {
    kavorBuffer buffer;
    writeBookStoreConfig(buffer.add(publisherLabel->text()), buffer.add(authorLabel->text()),
                         holdBarcode->isChecked());
}

// The edit is not in the file: back to browsing the series as stored (a new
// series went with the transaction).
void TBookstoreForm::entriesCancelled() {
    const dbReference<Item> edited = currentItem;
    backToBrowsing();
    showCategoryTotals();
    kavorCursor<Item> stored;
    if (stored.at(edited)) showSeries(edited);
    // Where a good save leaves it: ready for the next scanned barcode.
    barcodeSearch->setFocus(Qt::OtherFocusReason);
}

bool TBookstoreForm::FormCloseQuery() {
    if (editing()) {
        if (!askYesNo("取消此單?", this)) return false;
        database.rollback();
        backToBrowsing();
        writeCaptions();
        database.commit();
        return false;
    }
    writeCaptions();
    database.commit();
    return true;
}
