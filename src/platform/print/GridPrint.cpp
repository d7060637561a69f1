#include "platform/print/GridPrint.h"

#include <algorithm>
#include <vector>

void GridPrinter::defaultDrawCell(GridCellDraw& cell) const {
    PageCanvas& c = cell.canvas;
    if (cell.fixed && (options & gmFixed3D)) {
        PrintPen savedPen = c.pen;
        PrintBrush savedBrush = c.brush;
        c.pen.visible = false;
        c.brush = PrintBrush{0xffd4d0c8, true};
        c.rectangle(cell.left, cell.top, cell.right, cell.bottom, PrintUnit::Units);
        c.pen = savedPen;
        c.brush = savedBrush;
    }
    c.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units);
    if (options & gmGridLines) {
        PrintBrush savedBrush = c.brush;
        c.brush.filled = false;
        c.rectangle(cell.left, cell.top, cell.right, cell.bottom, PrintUnit::Units);
        c.brush = savedBrush;
    }
}

double GridPrinter::gridToPage(double left, double top, PrintUnit unit) {
    if (!grid) return toUnits(top, unit);
    PageCanvas& canvas = doc_.canvas();
    const PrintFont savedFont = canvas.font;
    const PrintPen savedPen = canvas.pen;
    const PrintBrush savedBrush = canvas.brush;

    struct Column {
        int index;
        double left, right;
    };
    std::vector<Column> columns;
    double x = toUnits(left, unit);
    for (int c = 0; c < grid->columnCount(); ++c) {
        int w = grid->columnWidth(c);
        if (w <= 0) continue;
        double right = x + toUnits(w, PrintUnit::Pixels);
        columns.push_back({c, x, right});
        x = right;
    }

    const int rows = grid->rowCount();
    const int fixed = std::clamp(grid->fixedRowCount(), 0, rows);
    double y = toUnits(top, unit);

    auto placeRow = [&](int r) {
        double bottom = y + toUnits(grid->rowHeight(r), PrintUnit::Pixels);
        bool isFixed = r < fixed;
        for (const Column& col : columns) {
            canvas.font = isFixed ? fixedFont : cellFont;
            canvas.pen = cellPen;
            GridCellDraw cell{canvas, col.index, r, isFixed, col.left, y, col.right, bottom,
                              grid->cellText(col.index, r)};
            if (onDrawCell)
                onDrawCell(cell);
            else
                defaultDrawCell(cell);
        }
        y = bottom;
    };

    // Rows placed on this page, the repeated fixed rows not counted: a row
    // always goes onto a page that holds none yet, so a row taller than the
    // page cannot loop.
    int placed = 0;
    for (int r = 0; r < rows; ++r) {
        double h = toUnits(grid->rowHeight(r), PrintUnit::Pixels);
        // A row ending exactly at the limit stays; the tolerance absorbs the
        // binary noise of pixel-to-unit conversions.
        if (placed > 0 && y + h > doc_.contentBottom() - bottomCutOff + 1e-6) {
            doc_.advancePage();
            GridNewPage next{doc_.currentPage(), doc_.contentTop()};
            if (onNewPage) onNewPage(next);
            y = next.top;
            placed = 0;
            if ((options & gmFixedRowPerPage) && r >= fixed)
                for (int f = 0; f < fixed; ++f) placeRow(f);
        }
        placeRow(r);
        ++placed;
    }

    canvas.font = savedFont;
    canvas.pen = savedPen;
    canvas.brush = savedBrush;
    return y;
}
