#pragma once
// The sale-goods picker: lists the sale titles that match a category, a
// name, an author and a publisher, lists the issues low on stock, and hands
// the chosen title back.
//
//   TSearchSaleForm picker(this);
//   switch (picker.ShowModal()) {
//   case mrOk:  chosen = picker.saleItems.currentId(); break;  // saleItems stands on it
//   case mrYes: ...                                          // a file was imported and committed
//   }
//
// Its import commits the open transaction: a screen with an order or an
// edit pending hides actionPanel, and the picker then answers only F1 and
// F12 of its actions.
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

#include <string>

class TSearchSaleForm : public Form {
    Q_OBJECT

public:
    explicit TSearchSaleForm(QWidget* owner = nullptr);
    ~TSearchSaleForm() override;

    // The titles of the last filter in grid order; after OK it stands on the chosen one.
    kavorCursor<SaleItem> saleItems;
    // True while the grid shows the low-stock list (rows held as cell texts).
    bool stockCheckMode = false;

    Label* nameLabel;
    Edit* name;
    Label* publisherLabel;  // "出版社:" or the stored caption
    Edit* publisher;
    Label* authorLabel;     // "作者:" or the stored caption
    Edit* author;           // upper case
    Label* categoryLabel;
    ComboBox* category;     // "所有" then every category's name
    StringGrid* grid;
    StatusBar* StatusBar1;
    QWidget* actionPanel;
    ProgressBar* ProgressBar1;
    FileDialogRequest OpenDialog2;
    FileDialogRequest SaveDialog2;

    Action* helpAction;    // "說明F1"
    Action* exportAction;  // "輸出F3"
    Action* importAction;  // "輸入F4"
    Action* checkAction;   // "查貨F7"
    Action* saveAction;    // "儲存F8"
    Action* printAction;   // "列印F9"
    Action* closeAction;   // "退出F12"
    QPushButton* helpButton;
    QPushButton* exportButton;
    QPushButton* importButton;
    QPushButton* checkButton;
    QPushButton* saveButton;
    QPushButton* printButton;
    QPushButton* closeButton;

    // Selects the titles with the filters, back to the title list.
    void applyFilter();
    // The text of a cell as drawn, printed and saved.
    std::string cellText(int col, int row);

    // Chooses the selected row (double click or Enter in the grid).
    void gridDblClick();
    void categoryChange();

    void helpActionExecute();
    void exportActionExecute();
    void importActionExecute();
    void checkActionExecute();
    void saveActionExecute();
    void printActionExecute();
    void closeActionExecute();

private:
    bool nameKeyDown(const KeyPress& key);
    bool publisherKeyDown(const KeyPress& key);
    bool authorKeyDown(const KeyPress& key);
    bool categoryKeyDown(const KeyPress& key);
    bool gridKeyDown(const KeyPress& key);

    // The panel's commands act only while it is shown.
    bool panelOffered() const;
    // The title list's columns with `titles` rows and the headings of the publisher and author.
    void setTitleColumns(int titles, const std::string& publisherHeading, const std::string& authorHeading);
    void showTitleCount(int count);
    // Asks for a file name to write: empty when cancelled, of another
    // ending or not to be replaced.
    std::string chooseFileToWrite();
    void showProgress(long long done, long long total);
    void endProgress();

    // The titles the last filter selected.
    int listedTitles_ = 0;
};
