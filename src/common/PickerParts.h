#pragma once
// What the pickers (rental items, members, sale goods) build alike: the
// status bar, the hidden progress bar, the data file's open and save
// requests, the row of command buttons, the layout around the list and the
// steps around writing and reading their data files.
#include "common/ImportReport.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class StringGrid;
class dbAnyCursor;

// A status bar of one 50-pixel panel.
StatusBar* addPickerStatusBar(QWidget* parent);
// A progress bar from 0 to 100, hidden until a long run shows it.
ProgressBar* addPickerProgress(QWidget* parent);
// The open (an existing file) and save requests of a data file, ".xls" by default.
void setDataFileRequests(FileDialogRequest& open, FileDialogRequest& save, const char* filter);
// The widgets side by side.
QHBoxLayout* widgetRow(std::initializer_list<QWidget*> widgets);
// New buttons filling `panel` side by side, reached by Tab but not taking the
// focus from the list when clicked.
void addButtonRow(QWidget* panel, std::initializer_list<QPushButton**> buttons);
// One command of a picker: its action (caption with its key, as "說明F1")
// run by `key` and by a click on its button.
struct PickerCommand {
    Action** action;
    QPushButton* button;
    const char* caption;
    int key;
    std::function<void()> run;
};
void addPickerCommands(Form* picker, std::initializer_list<PickerCommand> commands);
// The rows of filters over the list, then the progress bar, the command panel
// and the status bar.
void layPicker(QWidget* picker, std::initializer_list<QLayout*> filterRows, StringGrid* grid, ProgressBar* progress,
               QWidget* commandPanel, StatusBar* status);

// The category an import goes into, from a list whose first entry stands for
// every category; null after "先選擇類別." (the list focused) when none is chosen.
dbReference<Category> importCategory(ComboBox* category, QWidget* owner);

// A list drawn from a cursor's selection shows `listed` rows while the
// selection holds them. One that lost them (a select that failed, a commit or
// rollback that reset the cursor) is selected again by `selectAgain` before a
// command writes its rows to a file or changes them: the command acts on the
// rows the list then shows, or a read that fails ends it with its error
// before anything is written.
void selectAgainIfLost(const dbAnyCursor& cursor, int listed, const std::function<void()>& selectAgain);

// Writes a data file under the busy cursor: `write` collects and writes the
// records and returns how many went out, or -1 with `error` set; `endProgress`
// hides the progress bar either way. Then tells the error, or
// "<count><done><file>" ("資料已成功輸出到", ...).
void writeDataFileTelling(QWidget* owner, const std::string& file, const std::string& done,
                          const std::function<int(std::string& error)>& write,
                          const std::function<void()>& endProgress);

// An existing data file asked with `open` and read whole by `read` under the
// busy cursor; empty when cancelled, or after telling why it could not be
// read. The whole file is read before anything is written, so that a file
// that cannot be read changes nothing.
std::string chooseAndReadDataFile(QWidget* owner, const FileDialogRequest& open,
                                  const std::function<bool(const std::string& file, std::string& error)>& read);

// Shows the progress bar at `done` of `total`.
void showPickerProgress(ProgressBar* bar, long long done, long long total);

// Saves every row of the grid, the heading row first, as `cell(col, row)`
// gives its texts, through `write` (the file's ending chooses its form), with
// the progress shown on `progress`; then tells the error, or
// "<data rows>資料已成功存到<file>".
using GridRowsWriter = bool (*)(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                                std::string& error);
void savePickerGrid(QWidget* owner, const std::string& file, const StringGrid* grid,
                    const std::function<std::string(int col, int row)>& cell, ProgressBar* progress,
                    GridRowsWriter write);

// Adds the records one by one with `progress(done, total)` shown, telling
// `report` of each: imported, its barcode taken (the import goes on), or
// refused, which stops the import with `refusal(record)` as the reason.
// False when a record stopped it.
template <class Importer, class Record, class Progress, class Refusal>
bool importBarcodedRecords(Importer& importer, const std::vector<Record>& records, ImportReport& report,
                           Progress progress, Refusal refusal) {
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < count; ++k) {
        progress(k + 1, count);
        const Record& record = records[static_cast<std::size_t>(k)];
        const auto outcome = importer.add(record);
        if (outcome == Importer::Imported) {
            report.imported();
        } else if (outcome == Importer::BarcodeExists) {
            report.barcodeExists(record.line, importer.barcode());
        } else {
            report.stopped(record.line, refusal(record));
            return false;
        }
    }
    return true;
}
