#include "catalogue/SearchBookForm.h"

#include "catalogue/BookLists.h"
#include "catalogue/BookStoreConfig.h"
#include "common/Globals.h"
#include "common/ListGrid.h"
#include "common/PickerParts.h"
#include "common/Money.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr const char* fileFilter = "Excel File|*.xls|Comma 分隔檔案|*.csv";

bool hasText(const std::string& text) { return !trimText(text).empty(); }

}  // namespace

TSearchBookForm::TSearchBookForm(QWidget* owner, Use use) : Form(owner) {
    setCaption("貨庫列表");
    resize(800, 600);

    nameLabel = new Label("名稱:", this);
    name = new Edit(this, FieldKind::Text);
    publisherLabel = new Label("出版社:", this);
    publisher = new Edit(this, FieldKind::Text);
    publisher->setUpperCase(true);
    authorLabel = new Label("作者:", this);
    author = new Edit(this, FieldKind::Text);
    categoryLabel = new Label("類別:", this);
    category = new ComboBox(this, FieldKind::Choice);
    category->setMinimumWidth(140);
    sortByLabel = new Label("排列:", this);
    sortBy = new ComboBox(this, FieldKind::Choice);
    sortBy->setMinimumWidth(100);

    grid = new StringGrid(this);
    grid->setColCount(6);
    grid->setRowCount(1);
    grid->setFixedCols(0);
    grid->setFixedRows(0);
    grid->setRowSelect(true);
    grid->setColSizing(true);
    grid->setDefaultRowHeight(18);

    StatusBar1 = addPickerStatusBar(this);
    actionPanel = new QWidget(this);
    actionPanel->setVisible(use == Use::Full);
    ProgressBar1 = addPickerProgress(this);
    setDataFileRequests(OpenDialog2, SaveDialog2, fileFilter);

    QHBoxLayout* choices = widgetRow({categoryLabel, category, sortByLabel, sortBy});
    choices->addStretch();
    addButtonRow(actionPanel, {&helpButton, &exportButton, &importButton, &newBookButton, &popularButton,
                               &missButton, &saveButton, &printButton, &closeButton});
    layPicker(this, {widgetRow({nameLabel, name, publisherLabel, publisher, authorLabel, author}), choices}, grid,
              ProgressBar1, actionPanel, StatusBar1);

    addPickerCommands(this, {
        {&helpAction, helpButton, "說明F1", Qt::Key_F1, [this] { helpActionExecute(); }},
        {&exportAction, exportButton, "輸出F3", Qt::Key_F3, [this] { exportActionExecute(); }},
        {&importAction, importButton, "輸入F4", Qt::Key_F4, [this] { importActionExecute(); }},
        {&newBookAction, newBookButton, "新貨F5", Qt::Key_F5, [this] { newBookActionExecute(); }},
        {&popular, popularButton, "流行F6", Qt::Key_F6, [this] { popularExecute(); }},
        {&miss, missButton, "錯漏F7", Qt::Key_F7, [this] { missExecute(); }},
        {&saveAction, saveButton, "儲存F8", Qt::Key_F8, [this] { saveActionExecute(); }},
        {&printAction, printButton, "列印F9", Qt::Key_F9, [this] { printActionExecute(); }},
        {&closeAction, closeButton, "退出F12", Qt::Key_F12, [this] { closeActionExecute(); }},
    });

    onKey(name, [this](const KeyPress& k) { return nameKeyDown(k); });
    onKey(publisher, [this](const KeyPress& k) { return publisherKeyDown(k); });
    onKey(author, [this](const KeyPress& k) { return authorKeyDown(k); });
    onKey(category, [this](const KeyPress& k) { return categoryKeyDown(k); });
    onKey(sortBy, [this](const KeyPress& k) { return sortByKeyDown(k); });
    onKey(grid, [this](const KeyPress& k) { return gridKeyDown(k); });
    on(category, &ComboBox::userChanged, [this] { categoryChange(); });
    on(sortBy, &ComboBox::userChanged, [this] { categoryChange(); });
    grid->onDoubleClick([this] { gridDblClick(); });

    grid->setCellSource([this](int col, int row) { return cellText(col, row); });
    setListLook(grid, 10);

    maximiseOnSmallScreen();

    for (const char* s : {"無", "名稱", "出版社", "作者"}) sortBy->addItem(s);
    sortBy->setItemIndex(0);

    const char* headings[] = {"名稱", "出版社", "作者", "期數", "類別", "ID"};
    // 期數 holds a range of four-digit numbers whole ("2601-2602").
    const int widths[] = {250, 150, 150, 80, 60, 0};
    for (int c = 0; c < 6; ++c) {
        grid->setCell(c, 0, headings[c]);
        grid->setColWidth(c, widths[c]);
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

    listMode = false;

    BookStoreCaptions captions = readBookStoreConfig();
    if (captions.stored) {
        publisherLabel->setText(captions.publisher);
        authorLabel->setText(captions.author);
        grid->setCell(1, 0, captions.publisher);
        grid->setCell(2, 0, captions.author);
    }
}

TSearchBookForm::~TSearchBookForm() {
    // The grid may still paint while the form goes; the cursor must not be read then.
    grid->setCellSource({});
}

void TSearchBookForm::FormShow() { runSearch(); }

bool TSearchBookForm::panelOffered() const { return !actionPanel->isHidden(); }

void TSearchBookForm::setStatusCount(int count) {
    StatusBar1->setPanelText(0, "共" + intToText(count) + "資料.");
}

// ----- search -------------------------------------------------------------------

void TSearchBookForm::runSearch() {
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
    if (hasText(publisher->text())) part("publisher like", dbLikeContaining(publisher->text()));

    const char* order = nullptr;
    switch (sortBy->itemIndex()) {
        case 1: order = "order by name"; break;
        case 2: order = "order by publisher"; break;
        case 3: order = "order by author"; break;
        default: break;
    }
    if (order) q.append(order);

    int count = any || order ? items.select(q) : items.select();
    grid->setRowCount(count + 1);
    listMode = false;
    grid->setCell(4, 0, "類別");
    if (count > 0) grid->setFixedRows(1);
    setStatusCount(count);
    grid->viewport()->update();
}

std::string TSearchBookForm::cellText(int col, int row) {
    if (row == 0 || listMode) return grid->cell(col, row);
    Item* item = items.at(row - 1);
    if (!item) return {};
    switch (col) {
        case 0: return item->name;
        case 1: return item->publisher;
        case 2: return item->author;
        case 3: return issueRangeText(*item);
        case 4: return categoryNameText(*item);
        case 5: return std::to_string(items.currentOid());
        default: return {};
    }
}

void TSearchBookForm::categoryChange() { runSearch(); }

// ----- choosing -------------------------------------------------------------------

Item* TSearchBookForm::seriesOfRow(int row) {
    if (!listMode) return items.at(row - 1);
    int id = 0;
    if (!tryStrToInt(grid->cell(5, row), id) || id <= 0) return nullptr;
    return items.at(dbReference<Item>(static_cast<oid_t>(id)));
}

void TSearchBookForm::gridDblClick() {
    if (grid->rowCount() <= 1) return;
    int row = grid->row();
    if (row < 1) return;
    // A series gone since it was listed cannot be handed back.
    if (!seriesOfRow(row)) return;
    setModalResult(mrOk);
}

// ----- keys -----------------------------------------------------------------------
// Enter and Tab act alike. Tab is kept from Qt once the focus has been put
// where it belongs, or Qt's own move would take it one field further.

bool TSearchBookForm::nameKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        publisher->selectAll();
        publisher->setFocus();
        runSearch();
        return k.isTab();
    }
    if (k.key == Qt::Key_Up) name->selectAll();
    return false;
}

bool TSearchBookForm::publisherKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        author->selectAll();
        author->setFocus();
        runSearch();
        return k.isTab();
    }
    return false;
}

bool TSearchBookForm::authorKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        category->setFocus();
        runSearch();
        return k.isTab();
    }
    if (k.key == Qt::Key_Up) author->selectAll();
    return false;
}

bool TSearchBookForm::categoryKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        sortBy->setFocus();
        runSearch();
        return k.isTab();
    }
    return false;
}

bool TSearchBookForm::sortByKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        grid->setFocus();
        runSearch();
        return k.isTab();
    }
    return false;
}

bool TSearchBookForm::gridKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) gridDblClick();
    return false;
}

// ----- help and close -------------------------------------------------------------

void TSearchBookForm::helpActionExecute() { openHelpPage("searchProduct.htm"); }

void TSearchBookForm::closeActionExecute() { closeForm(); }
