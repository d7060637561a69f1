// The picker's export and import of the series-copy file.
#include "catalogue/BookFile.h"
#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/ImportReport.h"
#include "common/PickerParts.h"
#include "common/Money.h"
#include "data/Database.h"
#include "platform/forms/Feedback.h"

#include <optional>

void TSearchBookForm::exportActionExecute() {
    if (!panelOffered()) return;
    std::string file = chooseFileToWrite();
    if (file.empty()) return;

    SeriesCopyRecords records;
    bool ok;
    std::string error;
    {
        BusyCursor busy;
        int rows = grid->rowCount();
        for (int i = 1; i < rows; ++i) {
            showProgress(i, rows);
            if (Item* item = seriesOfRow(i)) appendSeriesCopies(*item, records);
        }
        ok = writeSeriesCopyFile(file, records, error);
        endProgress();
    }
    if (!ok) {
        showMessageBox(error, this);
        return;
    }
    showMessageBox(intToText(static_cast<int>(records.size())) + "資料已成功輸出到" + file, this);
}

void TSearchBookForm::importActionExecute() {
    if (!panelOffered()) return;
    const dbReference<Category> chosen = importCategory(category, this);
    if (chosen.isNull()) return;
    std::optional<FileChoice> choice = chooseFile(OpenDialog2);
    if (!choice) return;
    const std::string file = choice->fileName;

    // The whole file is read before anything is written, so that a file
    // that cannot be read changes nothing.
    SeriesCopyReading reading;
    std::string error;
    bool read;
    {
        BusyCursor busy;
        read = readSeriesCopyFile(file, reading, error);
    }
    if (!read) {
        showMessageBox(error, this);
        return;
    }

    emptyGrid(grid->cell(4, 0));
    ImportReport report(this);
    {
        BusyCursor busy;
        SeriesCopyImporter importer(chosen);
        bool stopped = false;
        int count = static_cast<int>(reading.records.size());
        for (int k = 0; k < count && !stopped; ++k) {
            showProgress(k + 1, count);
            const SeriesCopyRecord& record = reading.records[static_cast<std::size_t>(k)];
            switch (importer.add(record)) {
                case SeriesCopyImporter::Imported:
                    report.imported();
                    break;
                case SeriesCopyImporter::BarcodeExists:
                    report.barcodeExists(record.line, importer.barcode());
                    break;
                case SeriesCopyImporter::BadIssue:
                    report.stopped(record.line, "期數 '" + record.issue + "' 錯誤");
                    stopped = true;
                    break;
            }
        }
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
