#pragma once
// A read-only view of a string grid as it is shown: what printing, saving and
// receipt building read. StringGrid implements it.
#include "platform/forms/Colors.h"

#include <string>

// A block of cells, inclusive on all sides.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
    bool operator==(const GridRect&) const = default;
};

enum class CellAlign { Left, Right, Center };

// How one cell is drawn: its text, colours, alignment and the distance in
// pixels between the text and the edge it is aligned to. Text is always
// centred vertically.
struct CellLook {
    std::string text;
    TColor background = clWindow;
    TColor textColor = clWindowText;
    CellAlign align = CellAlign::Left;
    int indent = 2;
    bool bold = false;
};

// The state of a cell being drawn.
struct CellState {
    bool fixed = false;     // a heading row or fixed column
    bool selected = false;  // inside the selection (never a fixed cell)
    bool current = false;   // the current cell
};

class GridModel {
public:
    virtual ~GridModel() = default;
    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    virtual int fixedRows() const = 0;
    virtual int fixedCols() const = 0;
    // The text shown in a cell (a virtual grid reads it from its source).
    virtual std::string cellText(int col, int row) const = 0;
    // Width in pixels; 0 = hidden.
    virtual int colWidth(int col) const = 0;
    virtual int rowHeight(int row) const = 0;
    // The cell as the screen draws it (colours, alignment, text).
    virtual CellLook cellLook(int col, int row) const = 0;
    virtual GridRect selection() const = 0;
};
