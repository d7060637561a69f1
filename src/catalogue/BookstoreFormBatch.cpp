// The batch insert of numbered series from the catalogue screen.
#include "catalogue/BatchInsertForm.h"
#include "catalogue/BookstoreForm.h"
#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/text/Convert.h"

#include <QString>

#include <memory>

void TBookstoreForm::batchInsertButtonClick() {
    auto dialog = std::make_unique<TBatchInsertForm>(this);
    kavorCursor<Category> categories;
    const int count = categories.select();
    if (count == 0) {
        showMessageBox("請先到系統加入類別.", this);
        return;
    }
    for (int row = 0; row < count; ++row)
        if (Category* c = categories.at(row)) dialog->category->addItem(c->name);
    int index = category->itemIndex();
    dialog->category->setItemIndex(index >= 0 && index < count ? index : 0);

    if (dialog->ShowModal() != mrOk) {
        database.rollback();
        return;
    }
    const std::string fromText = dialog->from->text();
    BatchSettings s;
    s.first = strToInt(fromText);
    s.last = strToInt(dialog->to->text());
    if (s.first >= s.last) return;
    s.prefix = dialog->string->text();
    s.width = static_cast<int>(QString::fromStdString(fromText).size());
    s.nameIsBarcode = dialog->name->isChecked();
    s.publisherIsBarcode = dialog->publisher->isChecked();
    s.authorIsBarcode = dialog->author->isChecked();
    categories.select();
    if (!categories.at(std::max(dialog->category->itemIndex(), 0))) return;
    s.category = categories.currentId();
    // Each barcode is built in a working text of 84 bytes.
    if (!batchBarcodesFit(s)) {
        showMessageBox("條碼太長.", this);
        return;
    }

    const int added = runBatchInsert(s);
    database.commit();
    showCategoryTotals();
    firstActionExecute();
    showMessageBox("已成功加入" + intToText(added) + "貨品.", this);
}
