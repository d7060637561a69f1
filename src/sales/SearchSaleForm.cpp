#include "sales/SearchSaleForm.h"

#include "catalogue/BookLists.h"
#include "catalogue/BookStoreConfig.h"
#include "common/DataFile.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/ListGrid.h"
#include "common/PickerParts.h"
#include "common/Money.h"
#include "platform/forms/Feedback.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "platform/forms/GridColumns.h"
#include "printing/ListPrint.h"
#include "sales/SaleGoods.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr const char* fileFilter = "Excel File|*.xls|Comma 分隔檔案|*.csv";

bool hasText(const std::string& text) { return !trimText(text).empty(); }

}  // namespace

TSearchSaleForm::TSearchSaleForm(QWidget* owner) : Form(owner) {
    setCaption("銷售貨品列表");
    resize(800, 600);

    nameLabel = new Label("名稱:", this);
    name = new Edit(this, FieldKind::Text);
    publisherLabel = new Label("出版社:", this);
    publisher = new Edit(this, FieldKind::Text);
    authorLabel = new Label("作者:", this);
    author = new Edit(this, FieldKind::Text);
    author->setUpperCase(true);
    categoryLabel = new Label("類別:", this);
    category = new ComboBox(this, FieldKind::Choice);
    category->setMinimumWidth(140);

    grid = new StringGrid(this);
    grid->setRowSelect(true);
    grid->setDefaultRowHeight(18);

    StatusBar1 = addPickerStatusBar(this);
    actionPanel = new QWidget(this);
    ProgressBar1 = addPickerProgress(this);
    setDataFileRequests(OpenDialog2, SaveDialog2, fileFilter);

    addButtonRow(actionPanel,
                 {&helpButton, &exportButton, &importButton, &checkButton, &saveButton, &printButton, &closeButton});
    layPicker(this,
              {widgetRow({nameLabel, name, publisherLabel, publisher, authorLabel, author, categoryLabel, category})},
              grid, ProgressBar1, actionPanel, StatusBar1);

    addPickerCommands(this, {
        {&helpAction, helpButton, "說明F1", Qt::Key_F1, [this] { helpActionExecute(); }},
        {&exportAction, exportButton, "輸出F3", Qt::Key_F3, [this] { exportActionExecute(); }},
        {&importAction, importButton, "輸入F4", Qt::Key_F4, [this] { importActionExecute(); }},
        {&checkAction, checkButton, "查貨F7", Qt::Key_F7, [this] { checkActionExecute(); }},
        {&saveAction, saveButton, "儲存F8", Qt::Key_F8, [this] { saveActionExecute(); }},
        {&printAction, printButton, "列印F9", Qt::Key_F9, [this] { printActionExecute(); }},
        {&closeAction, closeButton, "退出F12", Qt::Key_F12, [this] { closeActionExecute(); }},
    });

    onKey(name, [this](const KeyPress& k) { return nameKeyDown(k); });
    onKey(publisher, [this](const KeyPress& k) { return publisherKeyDown(k); });
    onKey(author, [this](const KeyPress& k) { return authorKeyDown(k); });
    onKey(category, [this](const KeyPress& k) { return categoryKeyDown(k); });
    onKey(grid, [this](const KeyPress& k) { return gridKeyDown(k); });
    on(category, &ComboBox::userChanged, [this] { categoryChange(); });
    grid->onDoubleClick([this] { gridDblClick(); });

    grid->setCellSource([this](int col, int row) { return cellText(col, row); });
    setListLook(grid, 10);

    maximiseOnSmallScreen();

    BookStoreCaptions captions = readBookStoreConfig();
    if (captions.stored) {
        publisherLabel->setText(captions.publisher);
        authorLabel->setText(captions.author);
    }

    category->addItem("所有");
    {
        dbCursor<Category> categories;
        if (categories.select() > 0) {
            do category->addItem(categories->name);
            while (categories.next());
        }
    }
    category->setItemIndex(0);

    int count = saleItems.select();
    listedTitles_ = count;
    setTitleColumns(count, captions.publisher, captions.author);
    showTitleCount(count);
    stockCheckMode = false;
}

TSearchSaleForm::~TSearchSaleForm() {
    // The grid may still paint while the form goes; the cursor must not be read then.
    grid->setCellSource({});
}

bool TSearchSaleForm::panelOffered() const { return !actionPanel->isHidden(); }

void TSearchSaleForm::setTitleColumns(int titles, const std::string& publisherHeading,
                                      const std::string& authorHeading) {
    setUpGrid(grid, saleTitleColumns, titles);
    grid->setCell(colIndex(SaleTitleCol::Publisher), 0, publisherHeading);
    grid->setCell(colIndex(SaleTitleCol::Author), 0, authorHeading);
}

void TSearchSaleForm::showTitleCount(int count) { StatusBar1->setPanelText(0, "共" + intToText(count) + "資料."); }

// ----- the title list -------------------------------------------------------------

void TSearchSaleForm::applyFilter() {
    // Each condition text is followed by its value, which is bound.
    dbQuery q;
    bool any = false;
    auto part = [&](const char* condition, const std::string& value) {
        q.append(any ? (std::string("and ") + condition).c_str() : condition);
        q.append(value);
        any = true;
    };
    if (category->itemIndex() > 0) part("category.name=", category->text());
    if (hasText(name->text())) part("name like", dbLikeContaining(name->text()));
    if (hasText(author->text())) part("author like", dbLikeContaining(author->text()));
    // The publisher is matched from its start.
    if (hasText(publisher->text())) part("publisher like", dbLikeLiteral(publisher->text()) + "%");

    int count = any ? saleItems.select(q) : saleItems.select();
    listedTitles_ = count;
    setTitleColumns(count, saleTitleColumns[colIndex(SaleTitleCol::Publisher)].heading,
                    saleTitleColumns[colIndex(SaleTitleCol::Author)].heading);
    stockCheckMode = false;
    showTitleCount(count);
    grid->viewport()->update();
}

std::string TSearchSaleForm::cellText(int col, int row) {
    if (row == 0 || stockCheckMode) return grid->cell(col, row);
    SaleItem* title = saleItems.at(row - 1);
    if (!title) return {};
    switch (static_cast<SaleTitleCol>(col)) {
        case SaleTitleCol::Name: return title->name;
        case SaleTitleCol::Publisher: return title->publisher;
        case SaleTitleCol::Author: return title->author;
        case SaleTitleCol::Issues: return saleIssueRangeText(*title);
        case SaleTitleCol::Stock: return saleStockText(*title);
        case SaleTitleCol::Category: return saleCategoryText(*title);
        case SaleTitleCol::Count: break;
    }
    return {};
}

void TSearchSaleForm::categoryChange() { applyFilter(); }

// ----- choosing ---------------------------------------------------------------------

void TSearchSaleForm::gridDblClick() {
    if (grid->rowCount() <= 1) return;
    int row = grid->row();
    if (row < 1 || row >= grid->rowCount()) return;
    if (stockCheckMode) {
        dbQuery q;
        q = "name=", gridCell(grid, LowStockCol::Name, row);
        if (saleItems.select(q) == 0) {
            showMessageBox("找不到貨品資料.", this);
            return;
        }
    } else if (!saleItems.at(row - 1)) {
        // A title gone since it was listed cannot be handed back.
        return;
    }
    setModalResult(mrOk);
}

// ----- keys ---------------------------------------------------------------------------
// Enter acts and moves on; Up goes back; Tab is left to Qt's focus chain.

bool TSearchSaleForm::nameKeyDown(const KeyPress& k) {
    if (!k.isEnter()) return false;
    publisher->selectAll();
    publisher->setFocus();
    applyFilter();
    return true;
}

bool TSearchSaleForm::publisherKeyDown(const KeyPress& k) {
    if (k.isEnter()) {
        author->setFocus();
        applyFilter();
        return true;
    }
    if (k.key == Qt::Key_Up) {
        name->selectAll();
        name->setFocus();
        return true;
    }
    return false;
}

bool TSearchSaleForm::authorKeyDown(const KeyPress& k) {
    if (k.isEnter()) {
        category->setFocus();
        applyFilter();
        return true;
    }
    if (k.key == Qt::Key_Up) {
        publisher->selectAll();
        publisher->setFocus();
        return true;
    }
    return false;
}

bool TSearchSaleForm::categoryKeyDown(const KeyPress& k) {
    if (!k.isEnter()) return false;
    grid->setFocus();
    applyFilter();
    return true;
}

bool TSearchSaleForm::gridKeyDown(const KeyPress& k) {
    if (!k.isEnter()) return false;
    gridDblClick();
    return true;
}

// ----- low stock --------------------------------------------------------------------------

void TSearchSaleForm::checkActionExecute() {
    if (!panelOffered()) return;
    std::string answer = "10";
    if (!askFigure("查詢幾多件數以下的貨品:", answer, this)) return;
    name->setText("");
    publisher->setText("");
    author->setText("");
    int limit = strToInt(answer);

    std::string categoryName = category->itemIndex() > 0 ? category->text() : std::string();
    LowStock list = lowStock(limit, categoryName);
    if (list.count == 0) {
        grid->setRowCount(1);
        grid->setFixedRows(0);
        showMessageBox("沒有資料.", this);
        return;
    }
    layGrid(grid, lowStockColumns, list.rows);
    StatusBar1->setPanelText(0, lowStockStatus(list));
    stockCheckMode = true;
    grid->viewport()->update();
}

// ----- print -----------------------------------------------------------------------------

void TSearchSaleForm::printActionExecute() {
    if (!panelOffered()) return;
    if (!stockCheckMode) selectAgainIfLost(saleItems, listedTitles_, [this] { applyFilter(); });
    std::string subtitle;
    if (stockCheckMode) {
        subtitle = StatusBar1->panelText(0);
    } else {
        subtitle = "類別: " + category->text();
        if (hasText(name->text())) subtitle += " 名稱: " + name->text();
        if (hasText(publisher->text())) subtitle += " 出版社: " + publisher->text();
        if (hasText(author->text())) subtitle += " 作者: " + author->text();
    }
    previewListGrid(this, grid, [this](int c, int r) { return cellText(c, r); }, caption(), subtitle);
}

// ----- saving the list ---------------------------------------------------------------------

// Another ending writes nothing and says nothing.
std::string TSearchSaleForm::chooseFileToWrite() { return chooseDataFileToWrite(SaveDialog2, this, false); }

void TSearchSaleForm::showProgress(long long done, long long total) {
    showPickerProgress(ProgressBar1, done, total);
}

void TSearchSaleForm::endProgress() { ProgressBar1->hide(); }

void TSearchSaleForm::saveActionExecute() {
    if (!panelOffered()) return;
    // The low-stock list holds its texts.
    if (!stockCheckMode) selectAgainIfLost(saleItems, listedTitles_, [this] { applyFilter(); });
    std::string file = chooseFileToWrite();
    if (file.empty()) return;

    savePickerGrid(
        this, file, grid, [this](int c, int r) { return cellText(c, r); }, ProgressBar1, writePickerGridFile);
}

// ----- help and close ------------------------------------------------------------------------

void TSearchSaleForm::helpActionExecute() { openHelpPage("in.htm"); }

void TSearchSaleForm::closeActionExecute() { setModalResult(mrCancel); }
