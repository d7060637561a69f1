// The picker's export and import of the series-copy file.
#include "catalogue/BookFile.h"
#include "catalogue/SearchBookForm.h"
#include "common/ImportReport.h"
#include "common/PickerParts.h"
#include "data/Database.h"
#include "platform/forms/Feedback.h"

void TSearchBookForm::exportActionExecute() {
    if (!panelOffered()) return;
    if (!listMode) selectAgainIfLost(items, grid->rowCount() - 1, [this] { runSearch(); });
    std::string file = chooseFileToWrite();
    if (file.empty()) return;

    writeDataFileTelling(
        this, file, "資料已成功輸出到",
        [&](std::string& error) {
            SeriesCopyRecords records;
            int rows = grid->rowCount();
            for (int i = 1; i < rows; ++i) {
                showProgress(i, rows);
                if (Item* item = seriesOfRow(i)) appendSeriesCopies(*item, records);
            }
            return writeSeriesCopyFile(file, records, error) ? static_cast<int>(records.size()) : -1;
        },
        [this] { endProgress(); });
}

void TSearchBookForm::importActionExecute() {
    if (!panelOffered()) return;
    const dbReference<Category> chosen = importCategory(category, this);
    if (chosen.isNull()) return;
    SeriesCopyReading reading;
    const std::string file = chooseAndReadDataFile(this, OpenDialog2, [&](const std::string& f, std::string& error) {
        return readSeriesCopyFile(f, reading, error);
    });
    if (file.empty()) return;

    emptyGrid(grid->cell(4, 0));
    ImportReport report(this);
    {
        BusyCursor busy;
        SeriesCopyImporter importer(chosen);
        const bool stopped = !importBarcodedRecords(
            importer, reading.records, report, [this](int done, int total) { showProgress(done, total); },
            [](const SeriesCopyRecord& record) { return "期數 '" + record.issue + "' 錯誤"; });
        if (!stopped && reading.stop == SeriesCopyReading::Unreadable) report.stopped(reading.stopLine, "無法讀取");
        if (!stopped && reading.stop == SeriesCopyReading::TooLong)
            report.stopped(reading.stopLine, "超過 255 字元", false);

        database.commit();
        runSearch();
        endProgress();
    }
    report.finish(file);
    setModalResult(mrYes);
}
