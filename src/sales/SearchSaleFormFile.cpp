// The picker's export and import of the sale-goods file.
#include "catalogue/BookFile.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Database.h"
#include "platform/forms/Feedback.h"
#include "sales/SaleItemFile.h"
#include "sales/SearchSaleForm.h"

#include <optional>

void TSearchSaleForm::exportActionExecute() {
    if (!panelOffered()) return;
    std::string file = chooseFileToWrite();
    if (file.empty()) return;

    // The titles of the last filter, also while the low-stock list is shown.
    SaleGoodsRecords records;
    bool ok;
    std::string error;
    {
        BusyCursor busy;
        int titles = saleItems.getNumberOfRecords();
        for (int i = 0; i < titles; ++i) {
            showProgress(i + 1, titles);
            if (SaleItem* title = saleItems.at(i)) appendSaleGoods(*title, records);
        }
        ok = writeSaleGoodsFile(file, records, error);
        endProgress();
    }
    if (!ok) {
        showMessageBox(error, this);
        return;
    }
    showMessageBox(intToText(static_cast<int>(records.size())) + "資料已成功輸出到" + file, this);
}

void TSearchSaleForm::importActionExecute() {
    if (!panelOffered()) return;
    if (category->itemIndex() <= 0) {
        showMessageBox("先選擇類別.", this);
        category->setFocus();
        return;
    }
    std::optional<FileChoice> choice = chooseFile(OpenDialog2);
    if (!choice) return;
    const std::string file = choice->fileName;

    // The entries were filled in the table's order.
    dbReference<Category> chosen;
    {
        kavorCursor<Category> categories;
        categories.select();
        if (categories.at(category->itemIndex() - 1)) chosen = categories.currentId();
    }
    if (chosen.isNull()) {
        showMessageBox("先選擇類別.", this);
        category->setFocus();
        return;
    }

    // The whole file is read before anything is written, so that a file
    // that cannot be read changes nothing.
    SaleGoodsReading reading;
    std::string error;
    bool read;
    {
        BusyCursor busy;
        read = readSaleGoodsFile(file, reading, error);
    }
    if (!read) {
        showMessageBox(error, this);
        return;
    }

    grid->setRowCount(1);
    int imported = 0;
    int refused = 0;
    bool stopped = false;
    {
        BusyCursor busy;
        SaleGoodsImporter importer(chosen);
        int count = static_cast<int>(reading.records.size());
        for (int k = 0; k < count && !stopped; ++k) {
            showProgress(k + 1, count);
            const SaleGoodsRecord& record = reading.records[static_cast<std::size_t>(k)];
            switch (importer.add(record)) {
                case SaleGoodsImporter::Imported:
                    ++imported;
                    break;
                case SaleGoodsImporter::BarcodeExists:
                    ++refused;
                    showMessageBox("第 '" + intToText(record.line) + "' 行條碼 '" + importer.barcode() + "' 已存在.",
                                   this);
                    break;
                case SaleGoodsImporter::Unreadable:
                    ++refused;
                    stopped = true;
                    showMessageBox("第 '" + intToText(record.line) + "' 行無法讀取, 輸入停止.", this);
                    break;
            }
        }
        if (!stopped && reading.stop == SaleGoodsReading::Unreadable) {
            ++refused;
            showMessageBox("第 '" + intToText(reading.stopLine) + "' 行無法讀取, 輸入停止.", this);
        } else if (!stopped && reading.stop == SaleGoodsReading::TooLong) {
            showMessageBox("第 '" + intToText(reading.stopLine) + "' 行超過 255 字元, 輸入停止.", this);
        }

        database.commit();
        applyFilter();
        endProgress();
    }
    showMessageBox(intToText(imported) + "資料已成功由" + file + "輸入.", this);
    if (refused > 0) showMessageBox(intToText(refused) + "資料無法輸入.", this);
    setModalResult(mrYes);
}
