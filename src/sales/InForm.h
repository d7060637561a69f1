#pragma once
// The stock-in screen: sale titles and their issues. Browsing shows the
// titles in name order; insert (F6) and update (F8) enter editing, where
// stock-in lines, new issues and deletions go into the open transaction at
// once; F9 commits them, the close question's yes rolls them back.
//
//   TInForm form(menu);
//   if (form.loadCategories()) form.ShowModal();
#include "common/Money.h"
#include "common/RecordScreen.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

#include <optional>
#include <string>

class TInForm : public RecordScreen {
    Q_OBJECT

public:
    explicit TInForm(QWidget* owner = nullptr);

    // Fills the category list; false (after "請先到系統加入類別.") when there is none.
    bool loadCategories();

    enum class Mode { Browsing, Editing };
    Mode mode() const { return mode_; }

    // The title shown, edited and acted on; null when none is shown.
    dbReference<SaleItem> currentSaleItem;

    void fillCategoryTotals();
    // Makes the title current and shows it once all it shows has been read
    // (a read that fails leaves the screen on the title it showed).
    void showSaleItem(dbReference<SaleItem> title);
    void fillIssueGrid(const SaleItem& title);
    void clearSaleItem();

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
    void closeActionExecute();
    void saleSubItemDblClick();

    // ----- controls -------------------------------------------------------------
    ComboBox* category;
    Edit* name;
    Label* publisherLabel;
    Edit* publisher;
    Label* authorLabel;
    Edit* author;
    Edit* purchasePrice;
    Edit* salePrice;
    QWidget* barcodePanel;
    Edit* barcodeSearch;
    QWidget* noPanel;
    Edit* no;
    Edit* count;
    Edit* barcode;
    StringGrid* saleSubItem;
    StringGrid* categoryCount;
    QPushButton* helpButton;
    QPushButton* closeButton;


protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void entriesCancelled() override;
    void showCurrentAgain() override;

private:
    void buildLayout();
    void buildGrids();
    void connectFieldChain();
    void setMode(Mode mode);
    bool editing() const { return mode_ == Mode::Editing; }
    void showNeighbour(bool forward);

    // Field chain.
    bool categoryKeyDown(const KeyPress& key);
    void priceEntered(Edit* field, Edit* next);
    // The price a price box gives (typedPrice): the title's stored price
    // while the box still shows it.
    TypedAmount typedPriceOf(const Edit* field) const;
    void noKeyDown();
    void countKeyDown();
    void stockInLine();
    void barcodeSearchKeyDown();
    static void focusSelected(Edit* field);

    // The issue of an issue-grid row (hidden column 5); null outside the rows.
    dbReference<SaleSubItem> issueAtRow(int row);
    dbReference<Category> chosenCategory();
    GridCoord pointerCell() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Mode mode_ = Mode::Browsing;
    QPoint gridPointer_{-1, -1};
};
