#pragma once
// What the pickers (rental items, members, sale goods) build alike: the
// status bar, the hidden progress bar, the data file's open and save
// requests, the row of command buttons and the layout around the list.
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ModalHost.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>

class StringGrid;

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
// The rows of filters over the list, then the progress bar, the command panel
// and the status bar.
void layPicker(QWidget* picker, std::initializer_list<QLayout*> filterRows, StringGrid* grid, ProgressBar* progress,
               QWidget* commandPanel, StatusBar* status);

// The category an import goes into, from a list whose first entry stands for
// every category; null after "先選擇類別." (the list focused) when none is chosen.
dbReference<Category> importCategory(ComboBox* category, QWidget* owner);
