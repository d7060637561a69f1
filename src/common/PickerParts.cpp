#include "common/PickerParts.h"

#include "common/Dialogs.h"
#include "data/Cursors.h"
#include "platform/forms/StringGrid.h"

#include <QVBoxLayout>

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
        *b = new QPushButton(panel);
        (*b)->setFocusPolicy(Qt::TabFocus);
        row->addWidget(*b);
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
    if (chosen.isNull()) {
        showMessageBox("先選擇類別.", owner);
        category->setFocus();
    }
    return chosen;
}
