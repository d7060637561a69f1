#pragma once
// The rental-item picker: lists the series that match a category, a name,
// an author and a publisher, and hands the chosen one back.
//
//   TSearchBookForm picker(this);
//   if (picker.ShowModal() == mrOk) {
//       dbReference<Item> chosen = picker.items.currentId();   // items stands on it
//       ...
//   }
//
// mrYes means copies were imported and committed; mrCancel that nothing was
// chosen. A picker made to choose only (a counter's, kept for its whole life,
// or one opened in the middle of an edit) shows no actionPanel and answers
// only F1 and F12 of its actions.
#include "catalogue/BookLists.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

#include <string>
#include <vector>

class TSearchBookForm : public Form {
    Q_OBJECT

public:
    enum class Use { Full, ChooseOnly };

    explicit TSearchBookForm(QWidget* owner = nullptr, Use use = Use::Full);
    ~TSearchBookForm() override;

    // The listed series in grid order; after OK it stands on the chosen one.
    kavorCursor<Item> items;
    // True while the grid shows one of the lists (rows held as cell texts).
    bool listMode = false;

    Label* nameLabel;
    Edit* name;
    Label* publisherLabel;  // "出版社:" or the stored caption
    Edit* publisher;        // upper case
    Label* authorLabel;     // "作者:" or the stored caption
    Edit* author;
    Label* categoryLabel;
    ComboBox* category;     // "所有" then every category's name
    Label* sortByLabel;
    ComboBox* sortBy;       // "無", "名稱", "出版社", "作者"
    StringGrid* grid;
    StatusBar* StatusBar1;
    QWidget* actionPanel;
    ProgressBar* ProgressBar1;
    FileDialogRequest OpenDialog2;
    FileDialogRequest SaveDialog2;

    Action* helpAction;     // "說明F1"
    Action* exportAction;   // "輸出F3"
    Action* importAction;   // "輸入F4"
    Action* newBookAction;  // "新貨F5"
    Action* popular;        // "流行F6"
    Action* miss;           // "錯漏F7"
    Action* saveAction;     // "儲存F8"
    Action* printAction;    // "列印F9"
    Action* closeAction;    // "退出F12"
    QPushButton* helpButton;
    QPushButton* exportButton;
    QPushButton* importButton;
    QPushButton* newBookButton;
    QPushButton* popularButton;
    QPushButton* missButton;
    QPushButton* saveButton;
    QPushButton* printButton;
    QPushButton* closeButton;

    // Selects items with the filters and order, back in search mode.
    void runSearch();
    // The text of a cell as drawn, printed and saved.
    std::string cellText(int col, int row);

    // Chooses the selected row (double click, Enter or Tab in the grid).
    void gridDblClick();
    void categoryChange();

    void helpActionExecute();
    void closeActionExecute();
    void popularExecute();
    void missExecute();
    void newBookActionExecute();
    void printActionExecute();
    void saveActionExecute();
    void exportActionExecute();
    void importActionExecute();

protected:
    void FormShow() override;

private:
    bool nameKeyDown(const KeyPress& key);
    bool publisherKeyDown(const KeyPress& key);
    bool authorKeyDown(const KeyPress& key);
    bool categoryKeyDown(const KeyPress& key);
    bool sortByKeyDown(const KeyPress& key);
    bool gridKeyDown(const KeyPress& key);

    // The actions of the panel act only while it is shown (not in a counter).
    bool panelOffered() const;
    void setStatusCount(int count);
    // The grid emptied to its heading row, column 4 headed as given.
    void emptyGrid(const std::string& column4Heading);
    // Puts list rows into the grid (list mode).
    void showListRows(const BookListRows& rows, const std::string& column4Heading);
    // Asks for a file name to write; empty when cancelled, refused or not replaced.
    std::string chooseFileToWrite();
    void showProgress(int done, int total);
    void endProgress();
    // The series of a data row (list mode: by the id in column 5).
    Item* seriesOfRow(int row);
};
