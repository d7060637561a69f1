#include "sales/DeleteSaleForm.h"

#include "catalogue/BookLists.h"
#include "common/DataFile.h"
#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/ListGrid.h"
#include "common/Money.h"
#include "common/PickerParts.h"
#include "common/PasswordGate.h"
#include "data/Database.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/GridColumns.h"
#include "platform/text/Cp950.h"
#include "printing/PrintPreviewForm.h"
#include "sales/SaleList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

namespace {
constexpr int saleCols = static_cast<int>(SaleListCol::Count);
bool filled(const std::string& text) { return !trimText(text).empty(); }
}  // namespace

TDeleteSaleForm::TDeleteSaleForm(QWidget* owner) : Form(owner) {
    setCaption("銷貨列表");
    resize(800, 600);

    memberId = new Edit(this, FieldKind::Code);
    barcode = new Edit(this, FieldKind::Code);
    barcode->setAsciiForms(true);
    grid = new StringGrid(this);
    grid->setRowSelect(true);
    grid->setRangeSelect(true);
    grid->setColSizing(true);
    grid->setDefaultRowHeight(18);
    StatusBar1 = new StatusBar(this);
    StatusBar1->addPanel(200);

    SaveDialog1.save = true;
    SaveDialog1.filter = "Comma 分隔檔案|*.csv";
    SaveDialog1.defaultExt = "csv";

    auto* top = new QHBoxLayout;
    top->addWidget(new Label("會員編號 (輸入'0'為非會員), 然後按[Enter]:", this));
    top->addWidget(memberId);
    top->addWidget(new Label("貨品條碼:", this));
    top->addWidget(barcode);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton** b : {&pSave, &cPrint, &pDelete, &BitBtn8}) {
        *b = new PushButton(this);
        (*b)->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(*b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    saveAction = addAction("儲存F8", Qt::Key_F8, [this] { saveActionExecute(); });
    printAction = addAction("列印F9", Qt::Key_F9, [this] { printActionExecute(); });
    deleteAction = addAction("刪除 F10", Qt::Key_F10, [this] { deleteActionExecute(); });
    closeAction = addAction("退出F12", Qt::Key_F12, [this] { closeActionExecute(); });
    saveAction->bind(pSave);
    printAction->bind(cPrint);
    deleteAction->bind(pDelete);
    closeAction->bind(BitBtn8);

    onKey(memberId, [this](const KeyPress& k) {
        if (!k.endsCode()) return false;
        barcode->selectAll();
        barcode->setFocus();
        applySaleFilter();
        return true;
    });
    onKey(barcode, [this](const KeyPress& k) {
        if (k.endsCode()) {
            grid->setFocus();
            applySaleFilter();
            return true;
        }
        if (k.key == Qt::Key_Up) {
            memberId->selectAll();
            memberId->setFocus();
            return true;
        }
        return false;
    });

    grid->setCellSource([this](int col, int row) { return storedRows_ ? grid->cell(col, row) : saleCellText(col, row); });
    setListLook(grid, 5);

    maximiseOnSmallScreen();

    // At opening the sales come in the table's own order.
    int count = sales.select();
    setUpGrid(grid, saleListColumns, count);
    showCount(count);
}

TDeleteSaleForm::~TDeleteSaleForm() {
    // The grid may still paint while the form goes; the cursor must not be read then.
    grid->setCellSource({});
}

void TDeleteSaleForm::showCount(int count) { StatusBar1->setPanelText(0, "共" + intToText(count) + "資料."); }

std::string TDeleteSaleForm::saleCellText(int col, int row) {
    if (row == 0) return grid->cell(col, row);
    if (col < 0 || col >= saleCols) return "Error";
    Sale* sale = sales.at(row - 1);
    if (!sale) return {};
    return saleListCells(*sale)[static_cast<SaleListCol>(col)];
}

void TDeleteSaleForm::applySaleFilter() {
    storedRows_ = false;
    dbQuery q;
    saleListQuery(memberId->text(), barcode->text(), q);
    int count = sales.select(q);
    grid->setRowCount(count + 1);
    if (count > 0) grid->setFixedRows(1);
    showCount(count);
    grid->viewport()->update();
}

// ----- print and save ---------------------------------------------------------------

void TDeleteSaleForm::printActionExecute() {
    std::string third;
    if (filled(memberId->text())) third = "會員編號: " + memberId->text();
    if (filled(barcode->text())) third += (third.empty() ? "貨品條碼: " : " 貨品條碼: ") + barcode->text();

    const GridRect selected = grid->selection();
    const int rowCount = grid->rowCount();
    if (selected.top >= 1 && selected.bottom > selected.top) {
        // Only the selected rows, under the heading, while the preview shows.
        std::vector<std::vector<std::string>> rows;
        for (int r = selected.top; r <= selected.bottom; ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < saleCols; ++c) row.push_back(saleCellText(c, r));
            rows.push_back(std::move(row));
        }
        storedRows_ = true;
        grid->setRowCount(static_cast<int>(rows.size()) + 1);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < saleCols; ++c) grid->setCell(c, static_cast<int>(r) + 1, rows[r][static_cast<std::size_t>(c)]);
    } else if (rowCount > 10000 && !confirmYesNo("列印資料很多, 可能需要等有久, 繼續嗎?")) {
        return;
    }
    {
        TPrintPreviewForm preview(this);
        preview.setHeading(shopName, "銷貨列表", third);
        preview.setGrid(60, 150, grid, -1);
        preview.ShowModal();
    }
    // The whole list comes back at once.
    if (storedRows_) {
        storedRows_ = false;
        grid->setRowCount(rowCount);
        grid->viewport()->update();
    }
}

void TDeleteSaleForm::saveActionExecute() {
    selectAgainIfLost(sales, grid->rowCount() - 1, [this] { applySaleFilter(); });
    std::optional<FileChoice> choice = chooseFile(SaveDialog1);
    if (!choice) return;
    const std::string file = choice->fileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !askYesNo("檔案存在, 取代它嗎?", this)) return;

    std::vector<std::vector<std::string>> rows;
    {
        BusyCursor busy;
        for (int r = 0; r < grid->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < saleCols; ++c) row.push_back(grid->cellText(c, r));
            rows.push_back(std::move(row));
        }
    }
    std::string error;
    if (!writeFileBytes(file, pickerGridCommaSeparated(rows), error)) {
        showMessageBox(error, this);
        return;
    }
    showMessageBox("檔案已成功存到" + file, this);
}

// ----- void -------------------------------------------------------------------------

void TDeleteSaleForm::deleteActionExecute() {
    const int row = grid->selection().top;
    if (row < 1 || row >= grid->rowCount() || storedRows_) return;
    if (passwordGate(this, passwordDelete) == PasswordAnswer::Refused) return;
    Sale* sale = sales.at(row - 1);
    if (!sale) return;
    const dbReference<Sale> ref = sales.currentId();
    if (!askYesNo(voidQuestion(*sale), this)) return;
    grid->setRowCount(1);
    if (!voidSale(ref)) {
        showMessageBox("數量錯誤.", this);
        applySaleFilter();
        return;
    }
    database.commit();
    applySaleFilter();
}

void TDeleteSaleForm::closeActionExecute() { setModalResult(mrCancel); }
