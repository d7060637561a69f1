#pragma once
// The catalogue screen: series, their issues and copies. Three modes:
// browsing (series read-only, navigation in name order), entering a new
// series (F6, F11) and changing the shown series (F8). Editing writes at
// once into the open transaction; F9 commits it, the close question's yes
// rolls it back.
//
//   TBookstoreForm form(menu);
//   if (form.loadCategories()) form.ShowModal();
//
// Constructing it inserts the captions record when there is none (no commit).
//
// Files: BookstoreForm.cpp (layout, modes, showing and browsing),
// BookstoreFormEntry.cpp (series entry and save), BookstoreFormCopies.cpp
// (copy entry and copy edits), BookstoreFormDelete.cpp (delete and move),
// BookstoreFormLists.cpp (the list windows), BookstoreFormBatch.cpp; the
// rules they call are in CatalogueRules.h.
#include "catalogue/CatalogueRules.h"

#include "common/RecordScreen.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StringGrid.h"

#include "data/Records.h"

#include <QCheckBox>
#include <QPushButton>

#include <optional>
#include <string>

class TBookstoreForm : public RecordScreen {
    Q_OBJECT

public:
    enum class Mode {
        Browsing,   // read-only series, navigation in name order
        Inserting,  // a new series (F6, F11)
        Updating,   // the shown series is changed (F8)
    };

    explicit TBookstoreForm(QWidget* owner = nullptr);

    Mode mode() const { return mode_; }
    // The series fields as typed.
    SeriesInput read() const;

    // Fills the category list; false (after "請先到系統加入類別.") when there is none.
    bool loadCategories();

    // Makes the series current and shows it once all it shows has been read
    // (a read that fails leaves the screen on the series it showed); a copy
    // found by its barcode chooses its issue and row.
    void showSeries(dbReference<Item> item, dbReference<Book> copy = {});
    void showIssues(const Item& item);
    void showCopies(dbReference<SubItem> issue);
    void showCategoryTotals();
    void clearSeries();

    dbReference<Item> currentItem;
    bool quickMode = false;

    // ----- handlers -----------------------------------------------------------
    void helpActionExecute();
    void firstActionExecute();
    void prevActionExecute();
    void nextActionExecute();
    void lastActionExecute();
    void insertActionExecute();
    void deleteActionExecute();
    void updateActionExecute();
    void saveActionExecute();
    void searchActionExecute();
    void quickInsertActionExecute();
    void closeActionExecute();
    void moveActionExecute();
    void batchInsertButtonClick();
    void categoryChange();

    // ----- controls -------------------------------------------------------------
    ComboBox* category;
    Edit* name;
    Label* publisherLabel;
    Edit* publisher;
    Label* authorLabel;
    Edit* author;
    Edit* deposit;
    Edit* price;
    Edit* coupon;
    Edit* punish;
    Edit* punishCoupon;
    Label* requestNo;
    QWidget* barcodePanel;
    Edit* barcodeSearch;
    QWidget* noPanel;
    Edit* no;
    Edit* barcode;
    QCheckBox* holdBarcode;
    StringGrid* subItem;
    StringGrid* book;
    StringGrid* categoryCount;
    QPushButton* batchInsertButton;
    QPushButton* closeButton;
    QPushButton* BitBtn2;  // quick insert
    QPushButton* BitBtn1;  // move
    QPushButton* helpButton;

    Action* quickInsertAction;
    Action* moveAction;

protected:
    bool FormCloseQuery() override;
    void entriesCancelled() override;
    void showCurrentAgain() override;
    void FormShow() override;

private:
    void showNeighbour(bool forward);
    void buildLayout();
    void buildGrids();
    void connectEvents();
    void connectFieldChain();

    // Which actions are enabled and which panels show, by the mode; in
    // browsing, the navigation by the shown series' place in name order
    // (read unless given).
    void setMode(Mode mode, std::optional<OrderPlace> place = std::nullopt);
    void showSeries(const SeriesShown& shown);
    bool editing() const { return mode_ != Mode::Browsing; }
    void showNavigation();
    void backToBrowsing();
    // Shows the current series again while it is edited, keeping what was
    // typed into the series fields and the edit's commands.
    void reshowWhileEditing();
    void writeCaptions();

    // Series entry.
    void nameKeyPress();
    bool moneyStep(Edit* field, const char* tooLow, Edit* nextField);
    // Copy entry.
    void noKeyDown();
    void barcodeKeyDown();
    void addCopyFromEntry();
    void editCopy(int col);
    // Barcode search.
    void barcodeSearchKeyDown();
    // Delete and move.
    void deleteSeries();

    // The lists of the grids.
    void bookDblClick();
    void bookKeyDown();
    void subItemDblClick();
    void showCopyLendings(dbReference<Book> copy);
    void showIssueHolds(dbReference<SubItem> issue);
    void showIssueLendings(dbReference<SubItem> issue);

    // The issue named by a row of the issue grid; null outside the rows.
    dbReference<SubItem> issueAtRow(int row);
    dbReference<SubItem> selectedIssue();
    // The selected row's copy of the selected issue; null when none.
    dbReference<Book> selectedCopy();
    int issueCount();
    void selectGridRow(StringGrid* grid, int row);
    dbReference<Category> chosenCategory() const;
    // The cell of the grid at the last mouse position on it.
    GridCoord pointerCell(StringGrid* grid) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Mode mode_ = Mode::Browsing;
    QPoint subItemPointer_{-1, -1};
    QPoint bookPointer_{-1, -1};
};
