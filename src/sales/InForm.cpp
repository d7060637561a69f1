#include "sales/InForm.h"

#include "catalogue/BookStoreConfig.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "printing/ListForm.h"
#include "sales/SaleGoods.h"
#include "sales/SearchSaleForm.h"

#include <QMouseEvent>

namespace {

constexpr int issueCols = 6;
constexpr int issueIndexCol = 5;
constexpr int purchasePriceCol = 2;

Edit* makeEdit(QWidget* parent, int x, int y, int w, bool upper = false) {
    auto* e = new Edit(parent);
    e->setGeometry(x, y, w, 26);
    e->setUpperCase(upper);
    return e;
}

Label* makeLabel(QWidget* parent, const std::string& text, int x, int y, int w = 70) {
    auto* l = new Label(text, parent);
    l->setGeometry(x, y, w, 26);
    return l;
}

QPushButton* makeButton(QWidget* parent, int x, int y, int w = 84) {
    auto* b = new QPushButton(parent);
    b->setGeometry(x, y, w, 32);
    return b;
}

void cutToHeading(StringGrid* grid) {
    grid->setRowCount(1);
    grid->setFixedRows(0);
}

}  // namespace

TInForm::TInForm(QWidget* owner) : Form(owner) {
    maximiseOnSmallScreen();
    setCaption(screenCaption("進貨"));
    buildLayout();
    buildGrids();
    connectFieldChain();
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

    makeLabel(this, "類別:", 10, 10, 60);
    category = new ComboBox(this);
    category->setGeometry(80, 10, 160, 26);
    makeLabel(this, "名稱:", 10, 42, 60);
    name = makeEdit(this, 80, 42, 300);
    publisherLabel = makeLabel(this, defaultPublisherCaption, 10, 74, 70);
    publisher = makeEdit(this, 80, 74, 300);
    authorLabel = makeLabel(this, defaultAuthorCaption, 10, 106, 70);
    author = makeEdit(this, 80, 106, 300);
    makeLabel(this, "採購金額:", 400, 42, 75);
    purchasePrice = makeEdit(this, 480, 42, 80);
    makeLabel(this, "銷售金額:", 400, 74, 75);
    salePrice = makeEdit(this, 480, 74, 80);

    barcodePanel = new QWidget(this);
    barcodePanel->setGeometry(10, 140, 560, 32);
    makeLabel(barcodePanel, "條碼找尋:", 0, 2, 75);
    barcodeSearch = makeEdit(barcodePanel, 80, 2, 200, true);

    // The stock-in entry lies over the barcode search while editing.
    noPanel = new QWidget(this);
    noPanel->setGeometry(10, 140, 560, 32);
    makeLabel(noPanel, "期數:", 0, 2, 45);
    no = makeEdit(noPanel, 45, 2, 70, true);
    makeLabel(noPanel, "數量:", 125, 2, 45);
    count = makeEdit(noPanel, 170, 2, 70, true);
    makeLabel(noPanel, "條碼:", 250, 2, 45);
    barcode = makeEdit(noPanel, 295, 2, 200, true);

    saleSubItem = new StringGrid(this);
    saleSubItem->setGeometry(10, 178, 560, 326);
    categoryCount = new StringGrid(this);
    categoryCount->setGeometry(590, 10, 200, 494);

    navPanel = new QWidget(this);
    navPanel->setGeometry(10, 512, 360, 36);
    pFirst = makeButton(navPanel, 0, 2);
    pPrevious = makeButton(navPanel, 88, 2);
    pNext = makeButton(navPanel, 176, 2);
    pLast = makeButton(navPanel, 264, 2);

    pInsert = makeButton(this, 10, 556, 76);
    pDelete = makeButton(this, 90, 556, 76);
    pUpdate = makeButton(this, 170, 556, 76);
    pSave = makeButton(this, 250, 556, 76);
    pSearch = makeButton(this, 330, 556, 76);
    helpButton = makeButton(this, 610, 556, 84);
    closeButton = makeButton(this, 700, 556, 84);

    helpAction = addAction("說明F1", Qt::Key_F1, [this] { helpActionExecute(); });
    firstAction = addAction("首F2", Qt::Key_F2, [this] { firstActionExecute(); });
    prevAction = addAction("上F3", Qt::Key_F3, [this] { prevActionExecute(); });
    nextAction = addAction("下F4", Qt::Key_F4, [this] { nextActionExecute(); });
    lastAction = addAction("尾F5", Qt::Key_F5, [this] { lastActionExecute(); });
    insertAction = addAction("新增F6", Qt::Key_F6, [this] { insertActionExecute(); });
    deleteAction = addAction("刪除F7", Qt::Key_F7, [this] { deleteActionExecute(); });
    updateAction = addAction("更改F8", Qt::Key_F8, [this] { updateActionExecute(); });
    saveAction = addAction("儲存F9", Qt::Key_F9, [this] { saveActionExecute(); });
    searchAction = addAction("尋找F10", Qt::Key_F10, [this] { searchActionExecute(); });
    closeAction = addAction("退出F12", Qt::Key_F12, [this] { closeActionExecute(); });
    updateAction->setEnabled(false);

    helpAction->bind(helpButton);
    firstAction->bind(pFirst);
    prevAction->bind(pPrevious);
    nextAction->bind(pNext);
    lastAction->bind(pLast);
    insertAction->bind(pInsert);
    deleteAction->bind(pDelete);
    updateAction->bind(pUpdate);
    saveAction->bind(pSave);
    searchAction->bind(pSearch);
    closeAction->bind(closeButton);
}

void TInForm::buildGrids() {
    saleSubItem->setColCount(issueCols);
    saleSubItem->setFixedCols(0);
    saleSubItem->setRowSelect(true);
    const char* headings[] = {"期", "條碼", "採購金額", "銷售金額", "數量", ""};
    const int widths[] = {50, 100, 100, 100, 50, 0};
    for (int c = 0; c < issueCols; ++c) {
        saleSubItem->setCell(c, 0, headings[c]);
        saleSubItem->setColWidth(c, widths[c]);
    }
    saleSubItem->setCellStyler([this](int, int row, const CellState& s, CellLook& look) {
        look.indent = 1;
        look.textColor = clBlack;
        if (row < saleSubItem->fixedRows()) {
            look.background = saleSubItem->fixedColor();
        } else if (s.selected) {
            look.background = clHighlight;
            look.textColor = clWhite;
        } else {
            look.background = clWindow;
        }
    });
    saleSubItem->onDoubleClick([this] { saleSubItemDblClick(); });
    saleSubItem->viewport()->installEventFilter(this);
    cutToHeading(saleSubItem);

    categoryCount->setColCount(2);
    categoryCount->setFixedCols(0);
    categoryCount->setCell(0, 0, "總類");
    categoryCount->setCell(1, 0, "數量");
    categoryCount->setColWidth(0, 110);
    categoryCount->setColWidth(1, 60);
    cutToHeading(categoryCount);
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
        for (Action* a : {firstAction, prevAction, nextAction, lastAction}) a->setEnabled(false);
        navPanel->hide();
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
}

// ----- showing a title ----------------------------------------------------------------

void TInForm::fillCategoryTotals() {
    std::vector<CategoryStock> totals = categoryStockTotals();
    const int n = static_cast<int>(totals.size());
    categoryCount->setRowCount(n + 1);
    categoryCount->setFixedRows(n > 0 ? 1 : 0);
    for (int row = 1; row <= n; ++row) {
        categoryCount->setCell(0, row, totals[static_cast<std::size_t>(row - 1)].name);
        categoryCount->setCell(1, row, intToText(totals[static_cast<std::size_t>(row - 1)].total));
    }
}

void TInForm::clearSaleItem() {
    category->setItemIndex(-1);
    for (Edit* e : {name, publisher, author, purchasePrice, salePrice}) {
        e->setText("");
        e->setColor(editing() ? clWhite : clSilver);
    }
    cutToHeading(saleSubItem);
}

void TInForm::showSaleItem(dbReference<SaleItem> ref) {
    dbCursor<SaleItem> c;
    const SaleItem title = *c.at(ref);
    clearSaleItem();
    int index = -1;
    if (!title.category.isNull()) {
        kavorCursor<Category> categories;
        categories.select();
        if (categories.locate(title.category)) index = categories.getPosition();
    }
    category->setItemIndex(index);
    name->setText(title.name);
    publisher->setText(title.publisher);
    author->setText(title.author);
    purchasePrice->setText(amountText(title.purchasePrice));
    salePrice->setText(amountText(title.salePrice));
    fillIssueGrid(title);
    updateAction->setEnabled(true);
    if (!editing() && !currentSaleItem.isNull()) showNavigation();
}

void TInForm::showNavigation() {
    kavorCursor<SaleItem> order;
    order.select("order by name");
    order.locate(currentSaleItem);
    const int pos = order.getPosition();
    for (Action* a : {firstAction, prevAction, nextAction, lastAction}) a->setEnabled(true);
    if (pos == 0) {
        firstAction->setEnabled(false);
        prevAction->setEnabled(false);
    }
    if (pos == order.getNumberOfRecords() - 1) {
        nextAction->setEnabled(false);
        lastAction->setEnabled(false);
    }
    navPanel->show();
}

void TInForm::fillIssueGrid(const SaleItem& title) {
    std::vector<IssueGridRow> rows = issueGridRows(title);
    const int n = static_cast<int>(rows.size());
    saleSubItem->setRowCount(n + 1);
    saleSubItem->setFixedRows(n > 0 ? 1 : 0);
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c < issueCols; ++c)
            saleSubItem->setCell(c, r, rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
}

dbReference<SaleSubItem> TInForm::issueAtRow(int row) {
    if (currentSaleItem.isNull() || row < 1 || row >= saleSubItem->rowCount()) return {};
    int index = 0;
    if (!tryStrToInt(saleSubItem->cell(issueIndexCol, row), index)) return {};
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
    kavorCursor<SaleItem> order;
    if (order.select("order by name") > 0) {
        currentSaleItem = order.currentId();
        showSaleItem(currentSaleItem);
    } else {
        navPanel->hide();
        currentSaleItem = {};
        updateAction->setEnabled(false);
        clearSaleItem();
    }
    deleteAction->setEnabled(false);
}

void TInForm::prevActionExecute() { showNeighbour(false); }

void TInForm::nextActionExecute() { showNeighbour(true); }

// The title before or after the shown one in name order (it stays at the ends).
void TInForm::showNeighbour(bool forward) {
    if (editing() || currentSaleItem.isNull()) return;
    kavorCursor<SaleItem> order;
    order.select("order by name");
    if (!order.locate(currentSaleItem)) return;
    if (forward)
        order.moveNext();
    else
        order.movePrev();
    currentSaleItem = order.currentId();
    showSaleItem(currentSaleItem);
}

void TInForm::lastActionExecute() {
    if (editing()) return;
    kavorCursor<SaleItem> order;
    if (order.select("order by name") == 0) return;
    order.moveLast();
    currentSaleItem = order.currentId();
    showSaleItem(currentSaleItem);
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
        currentSaleItem = chosen;
        showSaleItem(currentSaleItem);
    } else if (result == mrYes) {
        closeForm();
    }
}

void TInForm::barcodeSearchKeyDown() {
    const std::string text = barcodeSearch->text();
    if (trimText(text).empty()) {
        showMessageBox("條碼錯誤.", this);
        barcodeSearch->selectAll();
        return;
    }
    dbCursor<SaleSubItem> issue;
    dbQuery q;
    q = "barcode=", text;
    if (issue.select(q) == 0) {
        showMessageBox("條碼不存在.", this);
        barcodeSearch->selectAll();
        return;
    }
    currentSaleItem = issue->saleItem;
    showSaleItem(currentSaleItem);
    barcodeSearch->setText("");
    barcodeSearch->setFocus();
}

// ----- the lists of an issue ----------------------------------------------------------------

void TInForm::saleSubItemDblClick() {
    GridCoord cell = pointerCell();
    if (currentSaleItem.isNull() || cell.row < 1 || cell.row >= saleSubItem->rowCount()) return;
    dbReference<SaleSubItem> issue = issueAtRow(cell.row);
    if (issue.isNull()) return;
    RecordList list = cell.col == purchasePriceCol ? issuePurchaseList(issue, name->text())
                                                   : issueSaleList(issue, name->text());
    if (list.rows.empty()) {
        showMessageBox("沒有資料.", this);
        return;
    }
    TListForm window(this);
    const int cols = static_cast<int>(list.headings.size());
    const int rows = static_cast<int>(list.rows.size());
    window.grid->setColCount(cols);
    window.grid->setRowCount(rows + 1);
    window.grid->setFixedRows(1);
    for (int c = 0; c < cols; ++c) {
        window.grid->setCell(c, 0, list.headings[static_cast<std::size_t>(c)]);
        window.grid->setColWidth(c, list.widths[static_cast<std::size_t>(c)]);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            window.grid->setCell(c, r + 1, list.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    window.reportTitle->setText(list.title);
    window.deleteButton->hide();
    window.ShowModal();
}

// ----- help and closing ----------------------------------------------------------------------

void TInForm::helpActionExecute() { openHelpPage("in.htm"); }

void TInForm::closeActionExecute() { closeForm(); }

bool TInForm::FormCloseQuery() {
    if (!editing()) return true;
    if (!askYesNo("取消此單?", this)) return false;
    database.rollback();
    return true;
}
