#include "common/PickerParts.h"

#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/db/Cursor.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ScanFocus.h"
#include "platform/forms/StringGrid.h"

#include <QVBoxLayout>

#include <optional>

StatusBar* addPickerStatusBar(QWidget* parent) {
    auto* status = new StatusBar(parent);
    status->addPanel(50);
    return status;
}

ProgressBar* addPickerProgress(QWidget* parent) {
    auto* progress = new ProgressBar(parent);
    progress->setRange(0, 100);
    progress->hide();
    return progress;
}

void setDataFileRequests(FileDialogRequest& open, FileDialogRequest& save, const char* filter) {
    open.save = false;
    open.filter = filter;
    open.defaultExt = "xls";
    open.mustExist = true;
    save.save = true;
    save.filter = filter;
    save.defaultExt = "xls";
}

QHBoxLayout* widgetRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

void addButtonRow(QWidget* panel, std::initializer_list<QPushButton**> buttons) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton** b : buttons) {
        *b = new PushButton(panel);
        (*b)->setFocusPolicy(Qt::TabFocus);
        row->addWidget(*b);
    }
}

void addPickerCommands(Form* picker, std::initializer_list<PickerCommand> commands) {
    for (const PickerCommand& c : commands) {
        *c.action = picker->addAction(c.caption, c.key, c.run);
        (*c.action)->bind(c.button);
    }
}

void layPicker(QWidget* picker, std::initializer_list<QLayout*> filterRows, StringGrid* grid, ProgressBar* progress,
               QWidget* commandPanel, StatusBar* status) {
    auto* layout = new QVBoxLayout(picker);
    for (QLayout* row : filterRows) layout->addLayout(row);
    layout->addWidget(grid, 1);
    layout->addWidget(progress);
    layout->addWidget(commandPanel);
    layout->addWidget(status);
}

dbReference<Category> importCategory(ComboBox* category, QWidget* owner) {
    dbReference<Category> chosen;
    // The entries were filled in the table's order, after the first.
    if (category->itemIndex() > 0) {
        kavorCursor<Category> categories;
        categories.select();
        if (categories.at(category->itemIndex() - 1)) chosen = categories.currentId();
    }
    if (chosen.isNull()) refuseField(category, [owner] { showMessageBox("先選擇類別.", owner); });
    return chosen;
}

void selectAgainIfLost(const dbAnyCursor& cursor, int listed, const std::function<void()>& selectAgain) {
    if (cursor.getNumberOfRecords() != listed) selectAgain();
}

void writeDataFileTelling(QWidget* owner, const std::string& file, const std::string& done,
                          const std::function<int(std::string& error)>& write,
                          const std::function<void()>& endProgress) {
    int count;
    std::string error;
    {
        BusyCursor busy;
        count = write(error);
        endProgress();
    }
    if (count < 0) {
        showMessageBox(error, owner);
        return;
    }
    showMessageBox(intToText(count) + done + file, owner);
}

std::string chooseAndReadDataFile(QWidget* owner, const FileDialogRequest& open,
                                  const std::function<bool(const std::string& file, std::string& error)>& read) {
    std::optional<FileChoice> choice = chooseFile(open);
    if (!choice) return {};
    std::string error;
    bool ok;
    {
        BusyCursor busy;
        ok = read(choice->fileName, error);
    }
    if (!ok) {
        showMessageBox(error, owner);
        return {};
    }
    return choice->fileName;
}

void showPickerProgress(ProgressBar* bar, long long done, long long total) {
    bar->show();
    bar->setPosition(total > 0 ? static_cast<int>(done * 100 / total) : 0);
}

void savePickerGrid(QWidget* owner, const std::string& file, const StringGrid* grid,
                    const std::function<std::string(int col, int row)>& cell, ProgressBar* progress,
                    GridRowsWriter write) {
    writeDataFileTelling(
        owner, file, "資料已成功存到",
        [&](std::string& error) {
            std::vector<std::vector<std::string>> rows;
            const int count = grid->rowCount();
            rows.reserve(static_cast<std::size_t>(count));
            for (int r = 0; r < count; ++r) {
                showPickerProgress(progress, r, count);
                std::vector<std::string> row;
                for (int c = 0; c < grid->colCount(); ++c) row.push_back(cell(c, r));
                rows.push_back(std::move(row));
            }
            return write(file, rows, error) ? count - 1 : -1;
        },
        [progress] { progress->hide(); });
}
