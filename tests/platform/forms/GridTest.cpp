#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QVBoxLayout>

namespace {

// A form holding one grid of a known size, shown.
class GridForm : public Form {
public:
    GridForm() {
        grid = new StringGrid(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        grid->setDefaultRowHeight(18);
        grid->setDefaultColWidth(40);
        grid->setFixedCols(0);
        grid->setColCount(3);
    }
    void showSized(int rowsInView) {
        // A view with room for the heading row and rowsInView data rows (19
        // pixels each with the grid line) and a few pixels more.
        resize(200, 300);
        show();
        QCoreApplication::processEvents();
        int target = 19 * (rowsInView + 1) + 5;
        // Twice: a scroll bar may come or go with the new size.
        for (int i = 0; i < 2; ++i) {
            grid->setFixedSize(grid->width(), grid->height() + target - grid->viewport()->height());
            QCoreApplication::processEvents();
        }
    }
    StringGrid* grid;
};

TEST(StringGrid, CountsKeepTextsAndAFixedRowNeedsADataRowBelowIt) {
    StringGrid g;
    EXPECT_EQ(g.colCount(), 5);
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.fixedCols(), 1);
    g.setFixedCols(0);
    g.setCell(1, 0, "名稱");
    g.setCell(1, 3, "x");
    g.setRowCount(1);  // cut back to the heading row: no fixed row is left
    EXPECT_EQ(g.fixedRows(), 0);
    EXPECT_EQ(g.row(), 0);
    EXPECT_EQ(g.cell(1, 0), "名稱");
    g.setRowCount(4);
    EXPECT_EQ(g.cell(1, 3), "");  // rows that were cut come back empty
    g.setFixedRows(1);
    EXPECT_EQ(g.row(), 1);
    g.setFixedRows(9);  // never the whole grid
    EXPECT_EQ(g.fixedRows(), 3);
    EXPECT_EQ(g.cell(7, 7), "");
    g.setCell(7, 7, "outside");  // ignored
    EXPECT_EQ(g.cell(7, 7), "");
}

TEST(StringGrid, VirtualGridReadsCellsFromItsSourceOnlyForWhatItDraws) {
    GridForm f;
    f.grid->setRowCount(10001);
    f.grid->setCell(0, 0, "名稱");
    int reads = 0;
    f.grid->setCellSource([&](int col, int row) {
        ++reads;
        return row == 0 ? f.grid->cell(col, row) : "r" + std::to_string(row) + "c" + std::to_string(col);
    });
    EXPECT_EQ(f.grid->cellText(0, 0), "名稱");
    EXPECT_EQ(f.grid->cellText(2, 9999), "r9999c2");
    f.showSized(5);
    reads = 0;
    f.grid->viewport()->grab();
    EXPECT_GT(reads, 0);
    EXPECT_LE(reads, 3 * 8);  // the heading and the rows in view, not ten thousand
}

TEST(StringGrid, RowSelectionScrollingAndVisibleRows) {
    GridForm f;
    f.grid->setRowCount(21);
    f.grid->setRowSelect(true);
    f.showSized(5);
    ASSERT_EQ(f.grid->visibleRowCount(), 5);
    EXPECT_EQ(f.grid->topRow(), 1);

    f.grid->setRow(12);  // moves into view: the row becomes the last one shown
    EXPECT_EQ(f.grid->topRow(), 8);
    EXPECT_EQ(f.grid->selection(), (GridRect{0, 12, 2, 12}));
    f.grid->setRow(3);  // above the view: it becomes the top row
    EXPECT_EQ(f.grid->topRow(), 3);
    f.grid->setTopRow(100);  // never past the last page
    EXPECT_EQ(f.grid->topRow(), 16);
    f.grid->setTopRow(0);  // never over the fixed row
    EXPECT_EQ(f.grid->topRow(), 1);

    pressKey(f.grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.grid->row(), 20);
    pressKey(f.grid, Qt::Key_PageUp);
    EXPECT_EQ(f.grid->row(), 15);
    pressKey(f.grid, Qt::Key_Home, Qt::ControlModifier);
    pressKey(f.grid, Qt::Key_Up);  // the heading row cannot be selected
    EXPECT_EQ(f.grid->row(), 1);
}

TEST(StringGrid, RangeSelectionExtendsFromTheAnchor) {
    GridForm f;
    f.grid->setRowCount(10);
    f.grid->setRowSelect(true);
    f.grid->setRangeSelect(true);
    f.showSized(8);
    f.grid->setRow(2);
    pressKey(f.grid, Qt::Key_Down, Qt::ShiftModifier);
    pressKey(f.grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.grid->selection(), (GridRect{0, 2, 2, 4}));
    pressKey(f.grid, Qt::Key_Down);
    EXPECT_EQ(f.grid->selection(), (GridRect{0, 5, 2, 5}));
    f.grid->setSelection({0, 1, 2, 3});
    EXPECT_EQ(f.grid->selection(), (GridRect{0, 1, 2, 3}));
}

TEST(StringGrid, SelectCellMayRefuseAndClicksAndDoubleClicksRunAsEvents) {
    GridForm f;
    f.grid->setRowCount(6);
    f.grid->setColWidth(1, 0);  // hidden
    f.showSized(5);
    std::vector<std::pair<int, int>> asked;
    int clicks = 0, doubles = 0;
    f.grid->onSelectCell([&](int col, int row) {
        asked.emplace_back(col, row);
        return row != 4;
    });
    f.grid->onClick([&] { ++clicks; });
    GridCoord doubled;
    f.grid->onDoubleClick([&] {
        ++doubles;
        doubled = f.grid->doubleClickedCell();
    });

    clickCell(f.grid, 2, 3);
    EXPECT_EQ(f.grid->row(), 3);
    EXPECT_EQ(f.grid->col(), 2);
    f.grid->setRow(4);  // refused
    EXPECT_EQ(f.grid->row(), 3);
    doubleClickCell(f.grid, 0, 2);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(doubled, (GridCoord{0, 2}));  // the handler learns where, whatever the pointer does
    EXPECT_EQ((asked.front()), (std::pair<int, int>(2, 3)));
    EXPECT_EQ(clicks, 2);  // each move of the current cell, not the refused one

    // The cell under a position; a hidden column is never there.
    QRect r0 = f.grid->cellRect(0, 2), r2 = f.grid->cellRect(2, 2);
    EXPECT_EQ(f.grid->mouseToCell(r0.center()), (GridCoord{0, 2}));
    EXPECT_EQ(f.grid->mouseToCell(r2.center()), (GridCoord{2, 2}));
    EXPECT_EQ(r2.left(), r0.right() + 2);  // one grid line between, nothing for column 1
    EXPECT_TRUE(f.grid->cellRect(1, 2).isEmpty());
    EXPECT_EQ(f.grid->mouseToCell(QPoint(190, 5)), (GridCoord{-1, -1}));
}

TEST(StringGrid, CellLooksDefaultToTheSystemColoursAndTheStylerDrawsThem) {
    GridForm f;
    f.grid->setRowCount(4);
    f.grid->setRowSelect(true);
    for (int r = 0; r < 4; ++r) f.grid->setCell(2, r, "r" + std::to_string(r));
    f.showSized(3);
    f.grid->setRow(1);

    CellLook heading = f.grid->cellLook(0, 0), selected = f.grid->cellLook(0, 1), plain = f.grid->cellLook(0, 2);
    EXPECT_EQ(heading.background, clBtnFace);
    EXPECT_EQ(selected.background, clHighlight);
    EXPECT_EQ(selected.textColor, clHighlightText);
    EXPECT_EQ(plain.background, clWindow);

    f.grid->setCellStyler([](int col, int row, const CellState& s, CellLook& look) {
        if (!s.fixed && col == 2 && row == 2) look.background = clAqua;
        if (col == 2) {
            look.align = CellAlign::Right;
            look.indent = 1;
        }
    });
    CellLook styled = f.grid->cellLook(2, 2);
    EXPECT_EQ(styled.background, clAqua);
    EXPECT_EQ(styled.align, CellAlign::Right);
    EXPECT_EQ(styled.text, "r2");

    // What is drawn is the look: the aqua cell, the highlighted row.
    QImage img = f.grid->viewport()->grab().toImage();
    QRect aqua = f.grid->cellRect(2, 2), sel = f.grid->cellRect(0, 1);
    EXPECT_EQ(img.pixelColor(aqua.left() + 2, aqua.top() + 2), QColor(0, 255, 255));
    EXPECT_EQ(img.pixelColor(sel.left() + 2, sel.top() + 2), qColor(clHighlight));

    // A read-only model for printing sees the same.
    const GridModel& model = *f.grid;
    EXPECT_EQ(model.cellLook(2, 2).background, clAqua);
    EXPECT_EQ(model.colWidth(1), 40);
}

TEST(StringGrid, EditableColumnTakesTypingThroughItsMask) {
    GridForm f;
    f.grid->setRowCount(3);
    f.grid->setEditable(true);
    f.grid->setColumnEditable(1, true);
    f.grid->setEditMask(1, "00/00/9999;1");
    f.grid->setCell(1, 1, "01/06/2026");
    f.showSized(2);

    std::vector<std::string> seen;
    f.onKey(f.grid, [&](const KeyPress& k) {
        if (k.key == Qt::Key_Down || k.isEnter()) seen.push_back(f.grid->cell(1, 1));
        return false;
    });
    f.grid->moveTo(0, 1);
    typeInto(f.grid, "9");  // column 0 is not editable
    EXPECT_FALSE(f.grid->isEditing());
    f.grid->moveTo(1, 1);
    pressKey(f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.grid->isEditing());
    typeInto(f.grid, "25122026");
    EXPECT_EQ(f.grid->cell(1, 1), "25/12/2026");  // stored as typed, the slashes kept
    pressKey(f.grid, Qt::Key_Down);  // the key handler sees the new text, then the grid moves
    EXPECT_EQ(seen, std::vector<std::string>{"25/12/2026"});
    EXPECT_FALSE(f.grid->isEditing());
    EXPECT_EQ(f.grid->row(), 2);

    EXPECT_EQ(qtInputMask("00/00/9999;1").toStdString(), "99/99/0000;_");
    EXPECT_EQ(qtInputMask("LL-000;0;*").toStdString(), "AA-999;*");
}

TEST(StringGrid, ErrorWhileDrawingIsShownAfterThePaint) {
    GridForm f;
    f.grid->setRowCount(3);
    f.showSized(2);
    f.grid->setCellSource([](int, int row) -> std::string {
        if (row == 1) throw std::runtime_error("no current record");
        return "";
    });
    ModalScript script;
    script.expectError("no current record.");
    f.grid->viewport()->grab();
    QCoreApplication::processEvents();
    script.verifyAllShown();
}

}  // namespace
