// The stock-in screen's editing: a new or changed title, its field chain,
// stock-in lines, deleting and saving.
#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "sales/InForm.h"
#include "sales/SaleGoods.h"

void TInForm::focusSelected(Edit* field) {
    field->setFocus();
    field->selectAll();
}

// ----- the field chain ----------------------------------------------------------------
// Enter acts on the field and moves on; Up goes back; Tab walks on, but in
// a bar code field, where a scanner's Tab after a code acts as Enter.

void TInForm::connectFieldChain() {
    onKey(category, [this](const KeyPress& k) { return categoryKeyDown(k); });
    struct Step {
        Edit* field;
        std::function<void()> enter;
        Edit* up;
        bool code = false;  // a bar code field
    };
    const Step steps[] = {
        {name, [this] { publisher->setFocus(); }, nullptr},
        {publisher, [this] { focusSelected(author); }, name},
        {author, [this] { focusSelected(purchasePrice); }, publisher},
        {purchasePrice, [this] { priceEntered(purchasePrice, salePrice); }, author},
        {salePrice, [this] { priceEntered(salePrice, no); }, purchasePrice},
        {no, [this] { noKeyDown(); }, salePrice},
        {count, [this] { countKeyDown(); }, no},
        {barcode, [this] { stockInLine(); }, count, true},
        {barcodeSearch, [this] { barcodeSearchKeyDown(); }, nullptr, true},
    };
    for (const Step& s : steps) {
        onKey(s.field, [s](const KeyPress& k) {
            if (s.code ? k.endsCode() : k.isEnter()) {
                s.enter();
                return true;
            }
            if (k.key == Qt::Key_Up && s.up) {
                focusSelected(s.up);
                return true;
            }
            return false;
        });
    }
}

bool TInForm::categoryKeyDown(const KeyPress& k) {
    if (!k.isEnter()) return false;
    if (category->itemIndex() < 0)
        refuseField(category, [this] { showMessageBox("請選擇類別.", this); });
    else
        focusSelected(name);
    return true;
}

TypedAmount TInForm::typedPriceOf(const Edit* field) const {
    kavorCursor<SaleItem> titles;
    const SaleItem* title = currentSaleItem.isNull() ? nullptr : titles.at(currentSaleItem);
    const double stored = !title ? 0 : field == purchasePrice ? title->purchasePrice : title->salePrice;
    return typedPrice(field->text(), stored);
}

void TInForm::priceEntered(Edit* field, Edit* next) {
    const TypedAmount price = typedPriceOf(field);
    if (!price) {
        refuseTypedNumber(field, price.message, this);
        return;
    }
    field->setText(amountText(price.value));  // as it is kept
    next->setEnabled(true);
    focusSelected(next);
}

void TInForm::noKeyDown() {
    if (!typedIssueNumber(no->text())) {
        refuseTypedNumber(no, "期數錯誤.", this);
        return;
    }
    count->setEnabled(true);
    focusSelected(count);
}

void TInForm::countKeyDown() {
    TypedQuantity q = typedQuantity(count->text());
    if (q.kind == TypedQuantity::Blank) return;
    if (q.kind == TypedQuantity::Bad) {
        refuseTypedNumber(count, "數量錯誤.", this);
        return;
    }
    barcode->setEnabled(true);
    focusSelected(barcode);
}

// ----- a stock-in line ------------------------------------------------------------------------

void TInForm::stockInLine() {
    // Every number is converted before anything is written.
    StockInLine line;
    line.quantity = strToInt(count->text());
    line.no = strToInt(no->text());
    line.barcode = barcode->text();
    const TypedAmount purchase = typedPriceOf(purchasePrice), sale = typedPriceOf(salePrice);
    // A field changed after its own check is checked again.
    if (!typedIssueNumber(no->text())) {
        refuseTypedNumber(no, "期數錯誤.", this);
        return;
    }
    if (typedQuantity(count->text()).kind != TypedQuantity::Number) {
        refuseTypedNumber(count, "數量錯誤.", this);
        return;
    }
    for (const auto& [field, price] : {std::pair{purchasePrice, &purchase}, std::pair{salePrice, &sale}}) {
        if (!*price) {
            refuseTypedNumber(field, price->message, this);
            return;
        }
    }
    // The line is made from the prices as they show (a title's stored one too).
    line.purchasePrice = shownAmount(purchase.value);
    line.salePrice = shownAmount(sale.value);

    StockInOutcome out = stockIn(currentSaleItem, line);
    switch (out.kind) {
        case StockInOutcome::Zero:
            showMessageBox("無法採購零.", this);
            return;
        case StockInOutcome::NoTitle:
            showMessageBox("系列編號錯誤.", this);
            return;
        case StockInOutcome::BarcodeTaken:
            refuseField(barcode, [this] { showMessageBox("已有其他的期數用這條碼.", this); });
            return;
        case StockInOutcome::CountOutOfRange:
            refuseTypedNumber(count, "數量錯誤.", this);
            return;
        case StockInOutcome::Raised:
            for (int row = 1; row < saleSubItem->rowCount(); ++row) {
                if (gridCell(saleSubItem, SaleIssueCol::Index, row) != intToText(out.index)) continue;
                saleSubItem->setCell(colIndex(SaleIssueCol::Barcode), row, line.barcode);
                saleSubItem->setCell(colIndex(SaleIssueCol::PurchasePrice), row, amountText(line.purchasePrice));
                saleSubItem->setCell(colIndex(SaleIssueCol::SalePrice), row, amountText(line.salePrice));
                saleSubItem->setCell(colIndex(SaleIssueCol::Stock), row, intToText(out.count));
                saleSubItem->setSelection({0, row, saleSubItem->colCount() - 1, row});
                saleSubItem->setTopRow(topRowShowing(row, saleSubItem->topRow(), saleSubItem->visibleRowCount()));
                break;
            }
            barcode->setText("");
            no->setText("");
            count->setText("");
            no->setEnabled(true);
            no->setFocus();
            return;
        case StockInOutcome::Added: {
            dbCursor<SaleItem> title;
            fillIssueGrid(*title.at(currentSaleItem));
            barcode->setText("");
            count->setText("0");
            no->setText("");
            no->setEnabled(true);
            focusSelected(no);
            return;
        }
    }
}

// ----- insert, update, save ------------------------------------------------------------------

void TInForm::insertActionExecute() {
    // Stored first: a title the store refuses leaves the screen on the one it showed.
    const dbReference<SaleItem> added = insert(SaleItem{});
    setMode(Mode::Editing);
    category->setItemIndex(-1);
    for (Edit* e : {name, publisher, author, no, barcode, purchasePrice, salePrice}) e->setText("");
    layGrid(saleSubItem, saleIssueColumns, std::vector<GridRow<SaleIssueCol>>{});
    currentSaleItem = added;
    updateAction->setEnabled(false);
    // A new title stores what is typed, nothing that was shown.
    shownAsRead();
    category->setFocus();
}

void TInForm::updateActionExecute() {
    if (currentSaleItem.isNull()) return;
    setMode(Mode::Editing);
    no->setEnabled(true);
    no->setFocus();
    updateAction->setEnabled(false);
}

void TInForm::saveActionExecute() {
    if (!currentSaleItem.isNull()) {
        // A title without a category would be lost to the category lists.
        dbReference<Category> chosen = chosenCategory();
        if (chosen.isNull()) {
            refuseField(category, [this] { showMessageBox("請選擇類別.", this); });
            return;
        }
        const TypedAmount purchase = typedPriceOf(purchasePrice);
        const TypedAmount sale = typedPriceOf(salePrice);
        if (!purchase || !sale) {
            refuseTypedNumber(purchase ? salePrice : purchasePrice, purchase ? sale.message : purchase.message, this);
            return;
        }
        dbCursor<SaleItem> title(dbCursorForUpdate);
        title.at(currentSaleItem);
        title->category = chosen;
        title->name = name->text();
        title->publisher = publisher->text();
        title->author = author->text();
        title->purchasePrice = static_cast<real4>(purchase.value);
        title->salePrice = static_cast<real4>(sale.value);
        title.update();
    }
    database.commit();
    fillCategoryTotals();
    setMode(Mode::Browsing);
    if (!currentSaleItem.isNull()) showSaleItem(currentSaleItem);
    updateAction->setEnabled(!currentSaleItem.isNull());
}

// ----- delete -----------------------------------------------------------------------------------

void TInForm::deleteActionExecute() {
    if (currentSaleItem.isNull()) return;
    dbCursor<SaleItem> title;
    const int issues = title.at(currentSaleItem)->saleSubItems.length();
    if (issues <= 1) {
        if (!askYesNo("刪除整個系列嗎?  ", this)) return;
        removeTitle(currentSaleItem);
        database.commit();
        currentSaleItem = {};
        setMode(Mode::Browsing);
        firstActionExecute();
        return;
    }
    dbReference<SaleSubItem> issue = issueAtRow(saleSubItem->row());
    if (issue.isNull()) return;
    dbCursor<SaleSubItem> s;
    if (!askYesNo("刪除第" + intToText(s.at(issue)->no) + "期嗎?  ", this)) return;
    removeIssue(issue);
    // The title's fields keep what was typed into them; the issues are shown as they now stand.
    fillIssueGrid(*title.at(currentSaleItem));
    updateAction->setEnabled(false);
}
