// The picker's export and import of the sale-goods file.
#include "catalogue/BookFile.h"
#include "common/ImportReport.h"
#include "common/PickerParts.h"
#include "data/Database.h"
#include "platform/forms/Feedback.h"
#include "sales/SaleItemFile.h"
#include "sales/SearchSaleForm.h"

void TSearchSaleForm::exportActionExecute() {
    if (!panelOffered()) return;
    selectAgainIfLost(saleItems, listedTitles_, [this] { applyFilter(); });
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
        const bool stopped = !importBarcodedRecords(
            importer, reading.records, report, [this](long long done, long long total) { showProgress(done, total); },
            [](const SaleGoodsRecord&) { return std::string("無法讀取"); });
        if (!stopped && reading.stop == SaleGoodsReading::Unreadable) report.stopped(reading.stopLine, "無法讀取");

        database.commit();
        applyFilter();
        endProgress();
    }
    report.finish(file);
    setModalResult(mrYes);
}
