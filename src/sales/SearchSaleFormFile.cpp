// The picker's export and import of the sale-goods file.
#include "catalogue/BookFile.h"
#include "common/Dialogs.h"
#include "common/ImportReport.h"
#include "common/PickerParts.h"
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
    writeDataFileTelling(
        this, file, "資料已成功輸出到",
        [&](std::string& error) {
            SaleGoodsRecords records;
            int titles = saleItems.getNumberOfRecords();
            for (int i = 0; i < titles; ++i) {
                showProgress(i + 1, titles);
                if (SaleItem* title = saleItems.at(i)) appendSaleGoods(*title, records);
            }
            return writeSaleGoodsFile(file, records, error) ? static_cast<int>(records.size()) : -1;
        },
        [this] { endProgress(); });
}

void TSearchSaleForm::importActionExecute() {
    if (!panelOffered()) return;
    const dbReference<Category> chosen = importCategory(category, this);
    if (chosen.isNull()) return;
    SaleGoodsReading reading;
    const std::string file = chooseAndReadDataFile(this, OpenDialog2, [&](const std::string& f, std::string& error) {
        return readSaleGoodsFile(f, reading, error);
    });
    if (file.empty()) return;

    grid->setRowCount(1);
    ImportReport report(this);
    {
        BusyCursor busy;
        SaleGoodsImporter importer(chosen);
        bool stopped = false;
        int count = static_cast<int>(reading.records.size());
        for (int k = 0; k < count && !stopped; ++k) {
            showProgress(k + 1, count);
            const SaleGoodsRecord& record = reading.records[static_cast<std::size_t>(k)];
            switch (importer.add(record)) {
                case SaleGoodsImporter::Imported:
                    report.imported();
                    break;
                case SaleGoodsImporter::BarcodeExists:
                    report.barcodeExists(record.line, importer.barcode());
                    break;
                case SaleGoodsImporter::Unreadable:
                    report.stopped(record.line, "無法讀取");
                    stopped = true;
                    break;
            }
        }
        if (!stopped && reading.stop == SaleGoodsReading::Unreadable) report.stopped(reading.stopLine, "無法讀取");

        database.commit();
        applyFilter();
        endProgress();
    }
    report.finish(file);
    setModalResult(mrYes);
}
