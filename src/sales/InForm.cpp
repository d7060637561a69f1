#include "sales/InForm.h"

#include "catalogue/BookStoreConfig.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/ListGrid.h"
#include "common/Money.h"
#include "common/NameOrder.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "printing/ListForm.h"
#include "sales/SaleGoods.h"
#include "sales/SearchSaleForm.h"

#include <QMouseEvent>

TInForm::TInForm(QWidget* owner) : RecordScreen(owner) {
    maximiseOnSmallScreen();
    setCaption(screenCaption("進貨"));
    buildLayout();
    buildGrids();
    connectFieldChain();
    // The line's 條碼 takes an unknown code as a new issue's without a word:
    // a scan typed into a figure is refused rather than handed to it.
    keepTabToChain(this, {category, name, publisher, author, purchasePrice, salePrice, no, count, barcode, barcodeSearch},
                   {barcode, barcodeSearch}, {barcode});
    fillCategoryTotals();
    clearSaleItem();
    setMode(Mode::Browsing);

    BookStoreCaptions captions = readBookStoreConfig();
    if (captions.stored) {
        publisherLabel->setText(captions.publisher);
        authorLabel->setText(captions.author);
    }
}

void TInForm::buildLayout() {
    resize(800, 600);

    addLabel(this, "類別:", {10, 10}, 70);
    category = new ComboBox(this, FieldKind::Choice);
    category->setGeometry(80, 10, 160, 26);
    name = labelledEdit(this, "名稱:", {10, 42}, 70, 300, FieldKind::Text).edit;
    LabelledEdit publisherRow = labelledEdit(this, defaultPublisherCaption, {10, 74}, 70, 300, FieldKind::Text);
    publisherLabel = publisherRow.label;
    publisher = publisherRow.edit;
    LabelledEdit authorRow = labelledEdit(this, defaultAuthorCaption, {10, 106}, 70, 300, FieldKind::Text);
    authorLabel = authorRow.label;
    author = authorRow.edit;
    purchasePrice = labelledEdit(this, "採購金額:", {400, 42}, 80, 80, FieldKind::Figure).edit;
    salePrice = labelledEdit(this, "銷售金額:", {400, 74}, 80, 80, FieldKind::Figure).edit;

    barcodePanel = new QWidget(this);
    barcodePanel->setGeometry(10, 140, 560, 32);
    barcodeSearch = labelledEdit(barcodePanel, "條碼找尋:", {0, 2}, 80, 200, FieldKind::Code).edit;
    barcodeSearch->setUpperCase(true);

    // The stock-in entry lies over the barcode search while editing.
    noPanel = new QWidget(this);
    noPanel->setGeometry(10, 140, 560, 32);
    no = labelledEdit(noPanel, "期數:", {0, 2}, 45, 70, FieldKind::figure("期數錯誤.")).edit;
    count = labelledEdit(noPanel, "數量:", {125, 2}, 45, 70, FieldKind::figure("數量錯誤.")).edit;
    barcode = labelledEdit(noPanel, "條碼:", {250, 2}, 45, 200, FieldKind::Code).edit;
    for (Edit* e : {barcodeSearch, no, count, barcode}) {
        e->setUpperCase(true);
        e->setAsciiForms(true);
    }

    saleSubItem = new StringGrid(this);
    // Maximised on the shop's screen a window manager's title bar leaves the
    // form 568 pixels: the lists end where the two rows of buttons still fit.
    saleSubItem->setGeometry(10, 178, 560, 294);
    categoryCount = new StringGrid(this);
    categoryCount->setGeometry(590, 10, 200, 462);

    addNavigation({10, 478, 360, 36}, {0, 2}, 84, 32, 88);
    addCommandButtons({10, 520}, 76, 32, 80);
    helpButton = addButton(this, {610, 520}, 84);
    closeButton = addButton(this, {700, 520}, 84);
    addRecordCommands(this, helpButton, closeButton);
    updateAction->setEnabled(false);
}

void TInForm::buildGrids() {
    for (StringGrid* g : {saleSubItem, categoryCount}) g->setRowSelect(true);
    setUpGrid(saleSubItem, saleIssueColumns, 0);
    setUpGrid(categoryCount, categoryStockColumns, 0);
    for (StringGrid* g : {saleSubItem, categoryCount}) setListLook(g, 1);
    saleSubItem->onDoubleClick([this] { saleSubItemDblClick(); });
    saleSubItem->viewport()->installEventFilter(this);
}

bool TInForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == saleSubItem->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::MouseMove))
        gridPointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return Form::eventFilter(watched, event);
}

GridCoord TInForm::pointerCell() const {
    if (gridPointer_.x() < 0) return {};
    return saleSubItem->mouseToCell(gridPointer_);
}

bool TInForm::loadCategories() {
    category->clearItems();
    dbCursor<Category> c;
    if (c.select() == 0) {
        showMessageBox("請先到系統加入類別.", this);
        return false;
    }
    do category->addItem(c->name);
    while (c.next());
    return true;
}

void TInForm::FormShow() { firstActionExecute(); }

// ----- modes ----------------------------------------------------------------------

void TInForm::setMode(Mode mode) {
    mode_ = mode;
    const bool edit = mode == Mode::Editing;
    insertAction->setEnabled(!edit);
    saveAction->setEnabled(edit);
    deleteAction->setEnabled(edit);
    searchAction->setEnabled(!edit);
    if (edit) {
        updateAction->setEnabled(false);
        hideNavigation();
    } else {
        // The stock-in entry opens field by field again.
        for (Edit* e : {no, count, barcode}) e->setEnabled(false);
    }
    category->setEnabled(edit);
    for (Edit* e : {name, publisher, author, purchasePrice, salePrice}) {
        e->setReadOnly(!edit);
        e->setColor(edit ? clWhite : clSilver);
    }
    noPanel->setVisible(edit);
    barcodePanel->setVisible(!edit);
    // Browsing, a scan finds its title: the barcode search waits for it.
    if (!edit) barcodeSearch->setFocus();
}

// ----- showing a title ----------------------------------------------------------------

void TInForm::fillCategoryTotals() { layGrid(categoryCount, categoryStockColumns, categoryStockRows()); }

void TInForm::clearSaleItem() {
    category->setItemIndex(-1);
    for (Edit* e : {name, publisher, author, purchasePrice, salePrice}) {
        e->setText("");
        e->setColor(editing() ? clWhite : clSilver);
    }
    layGrid(saleSubItem, saleIssueColumns, std::vector<GridRow<SaleIssueCol>>{});
}

void TInForm::showSaleItem(dbReference<SaleItem> ref) {
    const SaleTitleShown shown = saleTitleShown(ref);
    currentSaleItem = ref;
    clearSaleItem();
    const SaleItem& title = shown.record;
    category->setItemIndex(shown.categoryIndex);
    name->setText(title.name);
    publisher->setText(title.publisher);
    author->setText(title.author);
    purchasePrice->setText(amountText(title.purchasePrice));
    salePrice->setText(amountText(title.salePrice));
    layGrid(saleSubItem, saleIssueColumns, shown.issues);
    updateAction->setEnabled(true);
    if (!editing()) showNavigationEnds(shown.place.atFirst(), shown.place.atLast());
    shownAsRead();
}

// Browsing with none current (the one shown is gone), the title's fields
// show none; a title shown stays as its show left it; an edit keeps what was
// typed. After a cancel whose read back failed no title is current and none
// of its fields shows.
void TInForm::showCurrentAgain() {
    if (shownUnread()) {
        currentSaleItem = {};
        setMode(Mode::Browsing);
        clearSaleItem();
        browseUnread();
        return;
    }
    if (!editing() && currentSaleItem.isNull()) clearSaleItem();
}

void TInForm::fillIssueGrid(const SaleItem& title) { layGrid(saleSubItem, saleIssueColumns, saleIssueRows(title)); }

dbReference<SaleSubItem> TInForm::issueAtRow(int row) {
    if (currentSaleItem.isNull() || row < 1 || row >= saleSubItem->rowCount()) return {};
    int index = 0;
    if (!tryStrToInt(gridCell(saleSubItem, SaleIssueCol::Index, row), index)) return {};
    dbCursor<SaleItem> c;
    const auto& issues = c.at(currentSaleItem)->saleSubItems;
    if (index < 0 || index >= issues.length()) return {};
    return issues[index];
}

dbReference<Category> TInForm::chosenCategory() {
    kavorCursor<Category> c;
    c.select();
    if (category->itemIndex() < 0 || !c.at(category->itemIndex())) return {};
    return c.currentId();
}

// ----- browsing ------------------------------------------------------------------------

void TInForm::firstActionExecute() {
    if (editing()) return;
    saveAction->setEnabled(false);
    searchAction->setEnabled(true);
    const dbReference<SaleItem> first = orderEnd<SaleItem>(false);
    if (!first.isNull()) {
        showSaleItem(first);
    } else {
        currentSaleItem = {};
        navPanel->hide();
        updateAction->setEnabled(false);
        clearSaleItem();
        shownAsRead();
    }
    deleteAction->setEnabled(false);
}

void TInForm::prevActionExecute() { showNeighbour(false); }

void TInForm::nextActionExecute() { showNeighbour(true); }

// The title before or after the shown one in name order (it stays at the ends).
void TInForm::showNeighbour(bool forward) {
    if (editing() || currentSaleItem.isNull()) return;
    dbReference<SaleItem> beside = orderStep(currentSaleItem, forward);
    if (!beside.isNull()) showSaleItem(beside);
}

void TInForm::lastActionExecute() {
    if (editing()) return;
    dbReference<SaleItem> last = orderEnd<SaleItem>(true);
    if (!last.isNull()) showSaleItem(last);
}

// ----- finding ------------------------------------------------------------------------------

void TInForm::searchActionExecute() {
    if (editing()) return;
    int result;
    dbReference<SaleItem> chosen;
    {
        TSearchSaleForm picker(this);
        result = picker.ShowModal();
        chosen = picker.saleItems.currentId();
    }
    if (result == mrOk && !chosen.isNull()) {
        showSaleItem(chosen);
    } else if (result == mrYes) {
        closeForm();
    }
}

void TInForm::barcodeSearchKeyDown() {
    const std::string text = barcodeSearch->text();
    if (trimText(text).empty()) {
        refuseField(barcodeSearch, [this] { showMessageBox("條碼錯誤.", this); });
        return;
    }
    dbCursor<SaleSubItem> issue;
    dbQuery q;
    q = "barcode=", text;
    if (issue.select(q) == 0) {
        refuseField(barcodeSearch, [this] { showMessageBox("條碼不存在.", this); });
        return;
    }
    showSaleItem(issue->saleItem);
    barcodeSearch->setText("");
    barcodeSearch->setFocus();
}

// ----- the lists of an issue ----------------------------------------------------------------

void TInForm::saleSubItemDblClick() {
    GridCoord cell = pointerCell();
    if (currentSaleItem.isNull() || cell.row < 1 || cell.row >= saleSubItem->rowCount()) return;
    dbReference<SaleSubItem> issue = issueAtRow(cell.row);
    if (issue.isNull()) return;
    TListForm window(this);
    bool any;
    if (cell.col == colIndex(SaleIssueCol::PurchasePrice)) {
        RecordList<PurchaseCol> list = issuePurchaseList(issue, name->text());
        any = !list.rows.empty();
        layGrid(window.grid, purchaseColumns, list.rows);
        window.reportTitle->setText(list.title);
    } else {
        RecordList<IssueSaleCol> list = issueSaleList(issue, name->text());
        any = !list.rows.empty();
        layGrid(window.grid, issueSaleColumns, list.rows);
        window.reportTitle->setText(list.title);
    }
    if (!any) {
        showMessageBox("沒有資料.", this);
        return;
    }
    window.deleteButton->hide();
    window.ShowModal();
}

// ----- help and closing ----------------------------------------------------------------------

void TInForm::helpActionExecute() { openHelpPage("in.htm"); }

void TInForm::closeActionExecute() { closeForm(); }

// The edit is not in the file: back to browsing the title as stored (a new
// title went with the transaction).
void TInForm::entriesCancelled() {
    const dbReference<SaleItem> edited = currentSaleItem;
    setMode(Mode::Browsing);
    fillCategoryTotals();
    kavorCursor<SaleItem> stored;
    if (stored.at(edited)) {
        showSaleItem(edited);
    } else {
        firstActionExecute();
    }
}

bool TInForm::FormCloseQuery() {
    if (!editing()) return true;
    if (!askYesNo("取消此單?", this)) return false;
    database.rollback();
    return true;
}
