#include "catalogue/BookstoreForm.h"

#include "catalogue/BookStoreConfig.h"
#include "catalogue/CatalogueRules.h"
#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <QMouseEvent>

namespace {
constexpr int issueCols = 6;
constexpr int copyCols = 10;
constexpr int issueIndexCol = 5;
constexpr int issueHoldsCol = 3;
constexpr int issueCopiesCol = 1;
constexpr int copyReturnCol = 3;
constexpr int copyOverdueCol = 8;
constexpr int copyRemovedCol = 9;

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

TBookstoreForm::TBookstoreForm(QWidget* owner) : Form(owner) {
    maximiseOnSmallScreen();
    setCaption(screenCaption("貨庫"));
    buildLayout();
    buildGrids();
    connectEvents();
    connectFieldChain();
    showCategoryTotals();
    clearSeries();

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

    makeLabel(this, "類別:", 10, 10, 50);
    category = new ComboBox(this);
    category->setGeometry(70, 10, 160, 26);
    category->setEnabled(false);

    makeLabel(this, "名稱:", 10, 42, 50);
    name = makeEdit(this, 70, 42, 300);
    publisherLabel = makeLabel(this, defaultPublisherCaption, 10, 74, 60);
    publisher = makeEdit(this, 70, 74, 300, true);
    authorLabel = makeLabel(this, defaultAuthorCaption, 10, 106, 60);
    author = makeEdit(this, 70, 106, 300);

    makeLabel(this, "按金:", 390, 10, 45);
    deposit = makeEdit(this, 440, 10, 70);
    makeLabel(this, "租金:", 390, 42, 45);
    price = makeEdit(this, 440, 42, 70);
    makeLabel(this, "套票:", 390, 74, 45);
    coupon = makeEdit(this, 440, 74, 70);
    makeLabel(this, "罰款:", 520, 10, 45);
    punish = makeEdit(this, 570, 10, 70);
    makeLabel(this, "罰票:", 520, 42, 45);
    punishCoupon = makeEdit(this, 570, 42, 70);
    makeLabel(this, "預留總數:", 520, 74, 70);
    requestNo = makeLabel(this, "0", 595, 74, 45);

    barcodePanel = new QWidget(this);
    barcodePanel->setGeometry(10, 138, 500, 32);
    makeLabel(barcodePanel, "輸入條碼找尋:", 0, 2, 100);
    barcodeSearch = makeEdit(barcodePanel, 105, 2, 200, true);

    // The copy entry lies over the barcode search while editing.
    noPanel = new QWidget(this);
    noPanel->setGeometry(10, 138, 500, 32);
    makeLabel(noPanel, "期數:", 0, 2, 45);
    no = makeEdit(noPanel, 45, 2, 70, true);
    no->setEnabled(false);
    makeLabel(noPanel, "條碼:", 125, 2, 45);
    barcode = makeEdit(noPanel, 170, 2, 180, true);
    holdBarcode = new QCheckBox("停留條碼欄", noPanel);
    holdBarcode->setGeometry(360, 2, 120, 26);
    holdBarcode->setChecked(true);
    noPanel->hide();

    subItem = new StringGrid(this);
    subItem->setGeometry(10, 176, 200, 330);
    book = new StringGrid(this);
    book->setGeometry(216, 176, 574, 330);
    categoryCount = new StringGrid(this);
    categoryCount->setGeometry(650, 10, 140, 160);

    navPanel = new QWidget(this);
    navPanel->setGeometry(10, 512, 360, 36);
    pFirst = makeButton(navPanel, 0, 2);
    pPrevious = makeButton(navPanel, 88, 2);
    pNext = makeButton(navPanel, 176, 2);
    pLast = makeButton(navPanel, 264, 2);
    batchInsertButton = makeButton(this, 380, 514, 90);
    batchInsertButton->setText("批次加入");
    BitBtn1 = makeButton(this, 480, 514, 90);

    pInsert = makeButton(this, 10, 556, 70);
    pDelete = makeButton(this, 82, 556, 70);
    pUpdate = makeButton(this, 154, 556, 70);
    pSave = makeButton(this, 226, 556, 70);
    pSearch = makeButton(this, 298, 556, 70);
    BitBtn2 = makeButton(this, 370, 556, 100);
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
    quickInsertAction = addAction("快速加入 F11", Qt::Key_F11, [this] { quickInsertActionExecute(); });
    closeAction = addAction("退出F12", Qt::Key_F12, [this] { closeActionExecute(); });
    moveAction = addAction("移動", 0, [this] { moveActionExecute(); });
    updateAction->setEnabled(false);
    saveAction->setEnabled(false);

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
    quickInsertAction->bind(BitBtn2);
    closeAction->bind(closeButton);
    moveAction->bind(BitBtn1);
}

void TBookstoreForm::buildGrids() {
    subItem->setColCount(issueCols);
    subItem->setFixedCols(0);
    subItem->setDefaultColWidth(30);
    subItem->setColWidth(issueIndexCol, 0);
    subItem->setRowSelect(true);
    const char* issueHeads[] = {"期", "共", "租", "留", "次"};
    for (int c = 0; c < 5; ++c) subItem->setCell(c, 0, issueHeads[c]);

    book->setColCount(copyCols);
    book->setFixedCols(0);
    book->setRowSelect(true);
    const char* copyHeads[] = {"本", "條碼", "租出", "交還", "會號", "會員", "位置", "入貨", "過期", "刪除"};
    const int copyWidths[] = {25, 100, 50, 50, 70, 150, 30, 70, 0, 0};
    for (int c = 0; c < copyCols; ++c) {
        book->setCell(c, 0, copyHeads[c]);
        book->setColWidth(c, copyWidths[c]);
    }

    categoryCount->setColCount(2);
    categoryCount->setFixedCols(0);
    categoryCount->setRowSelect(true);
    categoryCount->setCell(0, 0, "總類");
    categoryCount->setCell(1, 0, "數量");

    cutToHeading(subItem);
    cutToHeading(book);
    cutToHeading(categoryCount);

    book->setCellStyler([this](int col, int row, const CellState& s, CellLook& look) {
        look.indent = 1;
        look.textColor = clBlack;
        if (row < book->fixedRows()) {
            look.background = book->fixedColor();
        } else if (book->cell(copyRemovedCol, row) == "1") {
            look.background = clRed;
            look.textColor = clWhite;
        } else if (col == copyReturnCol && book->cell(copyOverdueCol, row) == "1") {
            look.background = clAqua;
        } else if (s.selected) {
            look.background = clHighlight;
            look.textColor = clWhite;
        } else {
            look.background = clWindow;
        }
    });
    subItem->setCellStyler([this](int col, int row, const CellState& s, CellLook& look) {
        look.indent = 1;
        look.textColor = clBlack;
        if (row < subItem->fixedRows()) {
            look.background = subItem->fixedColor();
        } else if (col == issueHoldsCol && subItem->cell(issueHoldsCol, row) != "0" &&
                   !subItem->cell(issueHoldsCol, row).empty()) {
            look.background = clAqua;
        } else if (s.selected) {
            look.background = clHighlight;
            look.textColor = clWhite;
        } else {
            look.background = clWindow;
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
        if (!k.isEnter() && !k.isTab()) return false;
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
    dbCursor<Item> items;
    if (items.select() == 0) openHelpPage("batch.htm");
}

bool TBookstoreForm::editing() const { return saveAction->isEnabled(); }

// ----- showing a series -----------------------------------------------------------

void TBookstoreForm::showSeries(dbReference<Item> item) {
    dbCursor<Item> c;
    Item rec = *c.at(item);
    showSeries(rec);
}

void TBookstoreForm::showSeries(const Item& item) {
    clearSeries();
    int index = -1;
    if (!item.category.isNull()) {
        kavorCursor<Category> categories;
        categories.select();
        if (categories.locate(item.category)) index = categories.getPosition();
    }
    category->setItemIndex(index);
    name->setText(item.name);
    publisher->setText(item.publisher);
    author->setText(item.author);
    deposit->setText(amountText(item.deposit));
    price->setText(amountText(item.price));
    coupon->setText(amountText(item.coupon));
    punishCoupon->setText(amountText(item.punishCoupon));
    punish->setText(amountText(item.punish));
    requestNo->setText(intToText(item.requests.length()));
    showIssues(item);
    updateAction->setEnabled(true);

    if (!currentItem.isNull()) {
        kavorCursor<Item> order;
        order.select("order by name");
        order.locate(currentItem);
        int pos = order.getPosition();
        navPanel->show();
        for (Action* a : {firstAction, prevAction, nextAction, lastAction}) a->setEnabled(true);
        if (pos == 0) {
            firstAction->setEnabled(false);
            prevAction->setEnabled(false);
        }
        if (pos == order.getNumberOfRecords() - 1) {
            nextAction->setEnabled(false);
            lastAction->setEnabled(false);
        }
    }
}

void TBookstoreForm::showIssues(const Item& item) {
    const int n = item.subItems.length();
    subItem->setRowCount(n + 1);
    subItem->setFixedRows(n > 0 ? 1 : 0);

    std::vector<int> numbers;
    dbCursor<SubItem> s;
    for (const auto& ref : item.subItems) numbers.push_back(s.at(ref)->no);
    std::vector<int> order = issueGridOrder(numbers);
    for (int row = 1; row <= n; ++row) {
        int index = order[static_cast<std::size_t>(row - 1)];
        IssueCounts counts = countIssue(item.subItems[index]);
        subItem->setCell(0, row, intToText(numbers[static_cast<std::size_t>(index)]));
        subItem->setCell(1, row, intToText(counts.copies));
        subItem->setCell(2, row, intToText(counts.lent));
        subItem->setCell(3, row, intToText(counts.holds));
        subItem->setCell(4, row, intToText(counts.lendings));
        subItem->setCell(issueIndexCol, row, intToText(index));
    }
    if (n > 0) {
        selectGridRow(subItem, 1);
        showCopies(item.subItems[order[0]]);
    } else {
        cutToHeading(book);
    }
}

void TBookstoreForm::showCopies(dbReference<SubItem> issue) {
    dbCursor<SubItem> s;
    const std::vector<dbReference<Book>> copies = s.at(issue)->books.vector();
    const int n = static_cast<int>(copies.size());
    book->setRowCount(n + 1);
    book->setFixedRows(n > 0 ? 1 : 0);
    const double today = kavorTDateTime::today().stamp;
    dbCursor<Book> b;
    dbCursor<Lend> l;
    dbCursor<Member> m;
    for (int row = 1; row <= n; ++row) {
        b.at(copies[static_cast<std::size_t>(row - 1)]);
        book->setCell(0, row, intToText(b->no));
        book->setCell(1, row, b->barcode);
        std::string lendDay, returnDay, memberId, memberName, overdue = "0";
        if (!b->lend.isNull()) {
            l.at(b->lend);
            lendDay = formatDayMonth(l->lendDate);
            returnDay = formatDayMonth(l->returnDate);
            if (l->member.isNull()) {
                memberId = "0";
                memberName = "非會員";
            } else {
                m.at(l->member);
                memberId = intToText(m->id);
                memberName = m->name;
            }
            if (today > l->returnDate.stamp) overdue = "1";
        }
        book->setCell(2, row, lendDay);
        book->setCell(3, row, returnDay);
        book->setCell(4, row, memberId);
        book->setCell(5, row, memberName);
        book->setCell(6, row, intToText(b->position));
        book->setCell(7, row, formatDate(b->enterDate));
        book->setCell(copyOverdueCol, row, overdue);
        book->setCell(copyRemovedCol, row, b->removed ? "1" : "0");
    }
}

void TBookstoreForm::showCategoryTotals() {
    kavorCursor<Category> c;
    const int n = c.select();
    categoryCount->setRowCount(n + 1);
    categoryCount->setFixedRows(n > 0 ? 1 : 0);
    for (int row = 1; row <= n; ++row) {
        Category* rec = c.at(row - 1);
        if (!rec) break;
        categoryCount->setCell(0, row, rec->name);
        categoryCount->setCell(1, row, intToText(countCategoryCopies(c.currentId())));
    }
}

void TBookstoreForm::clearSeries() {
    category->setItemIndex(-1);
    for (Edit* e : {name, publisher, author, deposit, price, coupon, punish, punishCoupon}) {
        e->setText("");
        e->setReadOnly(true);
        e->setColor(clSilver);
    }
    requestNo->setText("0");
    cutToHeading(subItem);
    cutToHeading(book);
    quickMode = false;
}

void TBookstoreForm::setSeriesEditable(bool editable) {
    for (Edit* e : {name, publisher, author, deposit, price, coupon, punish, punishCoupon}) {
        e->setReadOnly(!editable);
        e->setColor(editable ? clWhite : clSilver);
    }
    category->setEnabled(editable);
}

void TBookstoreForm::setCopyEntryShown(bool shown) {
    noPanel->setVisible(shown);
    barcodePanel->setVisible(!shown);
}

// ----- grid rows ----------------------------------------------------------------------

int TBookstoreForm::issueCount() {
    if (currentItem.isNull()) return 0;
    dbCursor<Item> c;
    return c.at(currentItem)->subItems.length();
}

dbReference<SubItem> TBookstoreForm::issueAtRow(int row) {
    if (currentItem.isNull() || row < 1 || row >= subItem->rowCount()) return {};
    int index = 0;
    if (!tryStrToInt(subItem->cell(issueIndexCol, row), index)) return {};
    dbCursor<Item> c;
    const auto& issues = c.at(currentItem)->subItems;
    if (index < 0 || index >= issues.length()) return {};
    return issues[index];
}

dbReference<SubItem> TBookstoreForm::selectedIssue() {
    if (subItem->fixedRows() == 0) return {};
    return issueAtRow(subItem->row());
}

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

dbReference<Category> TBookstoreForm::chosenCategory() {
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
    saveAction->setEnabled(false);
    for (Action* a : {searchAction, insertAction, quickInsertAction}) a->setEnabled(true);
    batchInsertButton->setEnabled(true);
    category->setEnabled(false);
    kavorCursor<Item> order;
    if (order.select("order by name") > 0) {
        currentItem = order.currentId();
        showSeries(currentItem);
        navPanel->show();
    } else {
        navPanel->hide();
        currentItem = {};
        updateAction->setEnabled(false);
        clearSeries();
    }
    deleteAction->setEnabled(false);
    moveAction->setEnabled(false);
}

void TBookstoreForm::prevActionExecute() { showNeighbour(false); }

void TBookstoreForm::nextActionExecute() { showNeighbour(true); }

// The series before or after the shown one in name order (it stays at the ends).
void TBookstoreForm::showNeighbour(bool forward) {
    if (editing() || currentItem.isNull()) return;
    kavorCursor<Item> order;
    order.select("order by name");
    if (!order.locate(currentItem)) return;
    if (forward)
        order.moveNext();
    else
        order.movePrev();
    currentItem = order.currentId();
    showSeries(currentItem);
}

void TBookstoreForm::lastActionExecute() {
    if (editing()) return;
    kavorCursor<Item> order;
    if (order.select("order by name") == 0) return;
    order.moveLast();
    currentItem = order.currentId();
    showSeries(currentItem);
}

// ----- finding ---------------------------------------------------------------------------

void TBookstoreForm::searchActionExecute() {
    if (editing()) return;
    auto* picker = new TSearchBookForm(this);
    int result = picker->ShowModal();
    dbReference<Item> chosen = picker->items.currentId();
    delete picker;
    if (result == mrOk) {
        if (chosen.isNull()) return;
        currentItem = chosen;
        showSeries(currentItem);
    } else if (result == mrYes) {
        closeForm();
    }
}

void TBookstoreForm::barcodeSearchKeyDown() {
    std::string text = barcodeSearch->text();
    if (trimText(text).empty()) {
        showMessageBox("條碼錯誤.", this);
        barcodeSearch->selectAll();
        return;
    }
    dbCursor<Book> b;
    dbQuery q;
    q = "barcode=", text;
    if (b.select(q) == 0) {
        showMessageBox("條碼不存在.", this);
        barcodeSearch->selectAll();
        return;
    }
    dbCursor<SubItem> s;
    s.at(b->subItem);
    const std::string issueNo = intToText(s->no);
    const std::string copyNo = intToText(b->no);
    currentItem = s->item;
    showSeries(currentItem);
    for (int row = 1; row < subItem->rowCount(); ++row) {
        if (subItem->cell(0, row) != issueNo) continue;
        selectGridRow(subItem, row);
        showCopies(issueAtRow(row));
    }
    for (int row = 1; row < book->rowCount(); ++row)
        if (book->cell(0, row) == copyNo) selectGridRow(book, row);
    barcodeSearch->setText("");
    barcodeSearch->setFocus();
}

// ----- help and closing ----------------------------------------------------------------

void TBookstoreForm::helpActionExecute() { openHelpPage("bookstore.htm"); }

void TBookstoreForm::closeActionExecute() { closeForm(); }

void TBookstoreForm::backToBrowsing() {
    saveAction->setEnabled(false);
    firstActionExecute();
    insertAction->setEnabled(true);
    quickInsertAction->setEnabled(true);
    batchInsertButton->setEnabled(true);
    deleteAction->setEnabled(false);
    moveAction->setEnabled(false);
    setCopyEntryShown(false);
    setSeriesEditable(false);
    searchAction->setEnabled(true);
}

void TBookstoreForm::writeCaptions() {
    kavorBuffer buffer;
    writeBookStoreConfig(buffer.add(publisherLabel->text()), buffer.add(authorLabel->text()),
                         holdBarcode->isChecked());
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
