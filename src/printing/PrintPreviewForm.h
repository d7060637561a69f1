#pragma once
// The one print preview: a heading and a string grid laid out on pages,
// paged through, zoomed, printed on a chosen printer by page range, and the
// grid exported as a comma-separated or Excel file.
//
//   TPrintPreviewForm preview(this);
//   preview.setHeading(shopName, "會員列表", "");
//   preview.setGrid(60, 130, grid, -1);
//   preview.ShowModal();
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/print/GridPrint.h"
#include "platform/print/PrintPreview.h"

#include <QPushButton>

#include <memory>
#include <string>

class StringGrid;

class TPrintPreviewForm : public Form {
    Q_OBJECT

public:
    explicit TPrintPreviewForm(QWidget* owner = nullptr);
    ~TPrintPreviewForm() override;

    // The title, subtitle and third line centred at the top of the current
    // page; a blank third line is left out. Called before setGrid.
    void setHeading(const std::string& title, const std::string& subtitle, const std::string& thirdLine);
    // Lays the grid out from the preview's current page at (left, top) print
    // pixels; columns up to lastLeftCol (-1: the last column) are aligned
    // left, the later ones right. The grid stays the caller's and must live
    // as long as the preview: the export reads it.
    void setGrid(int left, int top, StringGrid* grid, int lastLeftCol);

    QPushButton* uFirst;
    QPushButton* uPrevious;
    QPushButton* uNext;
    QPushButton* uLast;
    QPushButton* zoomIn;
    QPushButton* zoomOut;
    QPushButton* printButton;
    QPushButton* exportButton;
    QPushButton* Button1;  // "關閉"
    ComboBox* printer;
    Edit* fromPage;
    Edit* toPage;
    StatusBar* StatusBar1;  // 0: page total, 1: current page
    PrintPreview* GmPreview1;
    GridPrinter* GmGridPrint1;

    StringGrid* sourceGrid = nullptr;
    int lastLeftCol = 0;

    void uFirstClick();
    void uPreviousClick();
    void uNextClick();
    void uLastClick();
    void zoomInClick();
    void zoomOutClick();
    void printButtonClick();
    void exportButtonClick();
    bool fromPageKeyPress(const KeyPress& key);
    void GmGridPrint1DrawCell(GridCellDraw& cell);
    void GmGridPrint1GridNewPage(GridNewPage& page);
    void FormShow() override;

private:
    void showPagingState();
    std::unique_ptr<GridPrinter> gridPrinter_;
    std::unique_ptr<PrintGridModel> gridModel_;
};
