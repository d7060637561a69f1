#pragma once
// The one string grid of the shop's screens. Its rules:
// rows and columns count from 0 and include the fixed (heading) rows and
// columns, so row 0 is the heading row when fixedRows() is 1.
//
//   grid->setColCount(3);
//   grid->setRowCount(n + 1);          // the heading row plus n data rows
//   grid->setFixedRows(n > 0 ? 1 : 0);
//   grid->setCell(0, 0, "名稱");
//   grid->setColWidth(2, 0);           // hidden column
//   grid->setRowSelect(true);
//   grid->setCellStyler([](int col, int row, const CellState& s, CellLook& look) {
//       if (!s.fixed && s.selected) { look.background = clHighlight; look.textColor = clWhite; }
//   });
//   form->onKey(grid, ...);                       // keys, as for any control
//   grid->onDoubleClick([this] { ... });          // runs as an event of the form
//
// A virtual grid reads every cell through setCellSource while it draws (for
// instance by moving a cursor to the row); the source may call cell() for
// the texts stored in the grid (the heading row).
#include "platform/forms/GridModel.h"

#include <QAbstractScrollArea>
#include <QLineEdit>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct GridCoord {
    int col = -1;
    int row = -1;
    bool operator==(const GridCoord&) const = default;
};

class StringGrid : public QAbstractScrollArea, public GridModel {
    Q_OBJECT

public:
    using CellSource = std::function<std::string(int col, int row)>;
    using CellStyler = std::function<void(int col, int row, const CellState& state, CellLook& look)>;

    // The defaults: 5 x 5 cells, one fixed row and one fixed
    // column, columns 64 and rows 24 pixels.
    explicit StringGrid(QWidget* parent = nullptr);

    // ----- size and cells ----------------------------------------------------
    int colCount() const override { return colCount_; }
    int rowCount() const override { return rowCount_; }
    // Growing keeps the texts; a count at or below the fixed count lowers it.
    void setColCount(int count);
    void setRowCount(int count);
    int fixedRows() const override { return fixedRows_; }
    int fixedCols() const override { return fixedCols_; }
    // Clamped below the row (column) count.
    void setFixedRows(int count);
    void setFixedCols(int count);
    // Row 0 is drawn as a heading even when it is the only row (the fixed
    // rows must stay below the row count, so an empty grid has none).
    void setHeadingRow(bool on);
    bool headingRow() const { return headingRow_; }

    // The text stored in a cell ("" outside the grid).
    std::string cell(int col, int row) const;
    void setCell(int col, int row, const std::string& text);
    // Every stored text of the rows from `fromRow` on becomes "".
    void clearCells(int fromRow = 0);

    void setCellSource(CellSource source);
    std::string cellText(int col, int row) const override;

    // ----- geometry ----------------------------------------------------------
    int colWidth(int col) const override;
    void setColWidth(int col, int width);
    void setDefaultColWidth(int width);
    int rowHeight(int row) const override;
    void setRowHeight(int row, int height);
    void setDefaultRowHeight(int height);
    int defaultRowHeight() const { return defaultRowHeight_; }

    // ----- options -----------------------------------------------------------
    void setRowSelect(bool on);
    bool rowSelect() const { return rowSelect_; }
    void setRangeSelect(bool on) { rangeSelect_ = on; }
    bool rangeSelect() const { return rangeSelect_; }
    // The user may drag column borders in the heading rows.
    void setColSizing(bool on) { colSizing_ = on; }
    // Cells of the columns made editable can be typed into (F2, Enter or a
    // typed character starts); the text is stored as it is typed.
    void setEditable(bool on);
    void setColumnEditable(int col, bool on);
    // An edit mask as the screens write it ("00/00/9999;1": 0 digit, 9 optional
    // digit, L letter, A letter or digit, C any character) for a column.
    void setEditMask(int col, const std::string& mask);
    bool isEditing() const;
    // The entry being typed into a cell: the number changes whenever one ends
    // (Enter, Esc, a move, a click elsewhere), so keys typed under the same
    // number belong to one entry. A key the column's mask refuses (a letter
    // where a digit stands, a key past the last place) is refused alone, with
    // a beep.
    int editEntry() const { return editEntries_; }
    // A typed character starts an edit of the current cell.
    bool typingEdits() const;
    QLineEdit* editor() const { return editor_; }
    // The entry is given up (Esc): the cell takes back its text from before
    // the edit, the date in force say, and the edit ends.
    void cancelEdit();
    // An error ended the key that was to apply the edit: the cell takes back
    // its text from before the edit and the edit starts again with it
    // selected, so the value is typed again at once.
    void restartEdit();

    // ----- selection ---------------------------------------------------------
    int row() const { return current_.row; }
    int col() const { return current_.col; }
    // Moves the current cell as the user would (the select-cell handler may
    // refuse, the click handler runs, the cell scrolls into view).
    void setRow(int row);
    void setCol(int col);
    void moveTo(int col, int row);
    GridRect selection() const override;
    // Sets the block without asking the select-cell handler.
    void setSelection(const GridRect& rect);

    // ----- scrolling ---------------------------------------------------------
    int topRow() const { return topRow_; }
    void setTopRow(int row);
    // Data rows wholly visible below the fixed rows.
    int visibleRowCount() const;

    // ----- drawing -----------------------------------------------------------
    void setCellStyler(CellStyler styler) { styler_ = std::move(styler); viewport()->update(); }
    CellLook cellLook(int col, int row) const override;
    void setFixedColor(TColor color) { fixedColor_ = color; viewport()->update(); }
    TColor fixedColor() const { return fixedColor_; }
    void setColor(TColor color) { color_ = color; viewport()->update(); }
    TColor color() const { return color_; }
    // Viewport rectangle of a cell; empty when it is not in view.
    QRect cellRect(int col, int row) const;

    // ----- mouse -------------------------------------------------------------
    // The cell at a viewport position; -1, -1 outside the cells.
    GridCoord mouseToCell(const QPoint& pos) const;
    // The cell under the mouse pointer now.
    GridCoord cellUnderMouse() const;
    // The cell of the last double click (-1, -1 outside the cells); what a
    // double-click handler asks for, whatever the pointer has done since.
    GridCoord doubleClickedCell() const { return doubleClicked_; }

    // ----- events (each runs as an event of the grid's form) -----------------
    // Asked before the current cell moves; false refuses the move.
    void onSelectCell(std::function<bool(int col, int row)> handler) { selectCell_ = std::move(handler); }
    // The current cell moved, or the grid was clicked.
    void onClick(std::function<void()> handler) { click_ = std::move(handler); }
    void onDoubleClick(std::function<void()> handler) { doubleClick_ = std::move(handler); }

    void showEditor();
    void hideEditor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class GridEditor;
    bool moveCurrent(int col, int row, bool moveAnchor, bool show);
    void clampInView();
    void updateScrollBars();
    bool handleMoveKey(QKeyEvent* event);
    int fixedHeight() const;
    int fixedWidth() const;
    int colLeft(int col) const;  // viewport x of a column's left edge
    int rowTop(int row) const;   // viewport y of a row's top edge; -1 when scrolled away
    int maxTopRow() const;
    bool columnEditable(int col) const;
    // The key is a character the edited column's mask keeps as it is (a
    // separator typed where it stands already).
    bool maskKeeps(const QString& key) const;
    void fire(const std::function<void()>& handler);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    std::vector<std::vector<std::string>> cells_;  // [row][col]
    std::vector<int> colWidths_;
    int defaultColWidth_ = 64;
    std::map<int, int> rowHeights_;
    int defaultRowHeight_ = 24;
    GridCoord current_{1, 1};
    GridCoord anchor_{1, 1};
    int topRow_ = 1;
    int leftOffset_ = 0;  // pixels scrolled past the fixed columns
    bool headingRow_ = false;
    bool settingBars_ = false;
    bool rowSelect_ = false;
    bool rangeSelect_ = false;
    bool colSizing_ = false;
    bool editable_ = false;
    std::map<int, bool> editableCols_;
    std::map<int, QString> masks_;         // Qt's masks
    std::map<int, QString> maskLiterals_;  // the characters each mask keeps as they are
    TColor fixedColor_ = clBtnFace;
    TColor color_ = clWindow;
    CellSource source_;
    CellStyler styler_;
    std::function<bool(int, int)> selectCell_;
    std::function<void()> click_;
    std::function<void()> doubleClick_;
    QLineEdit* editor_ = nullptr;
    GridCoord editCell_;     // the cell the editor opened on, until it is closed
    std::string editStart_;  // and its text then
    int editEntries_ = 0;
    int sizingCol_ = -1;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    bool movedOnPress_ = false;
    GridCoord doubleClicked_;
    bool paintErrorShown_ = false;
};

// A screen's edit mask ("00/00/9999;1") as a Qt input mask ("99/99/0000;_").
QString qtInputMask(const std::string& mask);
