#pragma once
// Lays a grid of texts over the pages of a document: rows go down the page
// and continue on the next pages, the fixed rows may be repeated at the top
// of every page, and a hook may draw each cell itself.
#include "platform/forms/GridModel.h"
#include "platform/print/PrintDocument.h"

#include <functional>
#include <string>

// What the grid printer reads of a grid. Widths and heights are print pixels
// (screen pixels of 1/96 inch); a column of width 0 or less takes no room.
class PrintGridModel {
public:
    virtual ~PrintGridModel() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual int fixedRowCount() const = 0;
    virtual std::string cellText(int col, int row) const = 0;
    virtual int columnWidth(int col) const = 0;
    virtual int rowHeight(int row) const = 0;
};

// The form layer's grids (the string grid) as the grid printer reads them.
class GridModelPrint : public PrintGridModel {
public:
    explicit GridModelPrint(const GridModel& grid) : grid_(grid) {}
    int rowCount() const override { return grid_.rowCount(); }
    int columnCount() const override { return grid_.colCount(); }
    int fixedRowCount() const override { return grid_.fixedRows(); }
    std::string cellText(int col, int row) const override { return grid_.cellText(col, row); }
    int columnWidth(int col) const override { return grid_.colWidth(col); }
    int rowHeight(int row) const override { return grid_.rowHeight(row); }

private:
    const GridModel& grid_;
};

enum GridPrintOption : unsigned {
    gmFixedRowPerPage = 1,  // the fixed rows head every page
    gmGridLines = 2,        // each cell outlined with the cell pen
    gmFixed3D = 4,          // fixed cells shaded
};

// One cell being drawn; canvas units.
struct GridCellDraw {
    PageCanvas& canvas;
    int col, row;
    bool fixed;
    double left, top, right, bottom;
    std::string text;
};

// The grid continues on another page; `top` (canvas units) is where it
// starts there, and the hook may move it.
struct GridNewPage {
    int page;
    double top;
};

class GridPrinter {
public:
    explicit GridPrinter(PrintDocument& doc) : doc_(doc) {}

    const PrintGridModel* grid = nullptr;
    PrintFont cellFont;
    PrintFont fixedFont;
    PrintPen cellPen;
    unsigned options = 0;
    // A row whose bottom would come nearer than this to the end of the
    // page's body goes to the next page (canvas units).
    double bottomCutOff = 0;

    std::function<void(GridCellDraw&)> onDrawCell;
    std::function<void(GridNewPage&)> onNewPage;

    PrintDocument& document() { return doc_; }

    // Lays the grid out with its top-left corner at (left, top) on the
    // document's current page and on as many pages after it as it needs.
    // Leaves the last of them current and returns the grid's bottom there
    // (canvas units).
    double gridToPage(double left, double top, PrintUnit unit);

    // What a cell looks like without a hook: shading of fixed cells when
    // asked, the text left and top in a box, and the grid lines when asked.
    void defaultDrawCell(GridCellDraw& cell) const;

private:
    PrintDocument& doc_;
};
