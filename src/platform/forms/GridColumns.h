#pragma once
// Grids with named columns. A screen names its columns with an enum class
// that ends in Count, gives their headings and widths in one table, builds
// its rows as GridRow<Col> in a rule function and lays them with layGrid:
//
//   enum class CopyCol { No, Barcode, Removed, Count };
//   constexpr GridColumns<CopyCol> copyColumns{{{"本", 25}, {"條碼", 100}, {"刪除", 0}}};
//   std::vector<GridRow<CopyCol>> rows = copyRows(issue);   // rows[i][CopyCol::Barcode] = ...
//   layGrid(book, copyColumns, rows);
//   gridCell(book, CopyCol::Removed, row) == "1"
//
// Row 0 is the heading row; data rows count from 1. A width of 0 hides a
// column, e.g. one that keeps a record's object id (read it with rowId).
#include "platform/db/Types.h"
#include "platform/forms/GridRows.h"
#include "platform/forms/StringGrid.h"

#include <span>
#include <string>
#include <vector>

// Headings and widths in row 0, no fixed column, and `dataRows` empty rows
// below; the heading row stays a heading (its own colours) when there are none.
void setUpGrid(StringGrid* grid, std::span<const GridColumn> columns, int dataRows);

template <class Col>
void setUpGrid(StringGrid* grid, const GridColumns<Col>& columns, int dataRows) {
    setUpGrid(grid, std::span<const GridColumn>(columns), dataRows);
}

// The grid laid out with the columns and filled with the rows.
template <class Col>
void layGrid(StringGrid* grid, const GridColumns<Col>& columns, const std::vector<GridRow<Col>>& rows) {
    setUpGrid(grid, columns, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < GridRow<Col>::size; ++c)
            grid->setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r].cells()[c]);
}

// The text stored in a named column of a row.
template <class Col>
std::string gridCell(const StringGrid* grid, Col c, int row) {
    return grid->cell(colIndex(c), row);
}

// The object id kept in a (hidden) column of a row; 0 outside the data rows
// or when the cell holds none.
oid_t rowId(const StringGrid* grid, int col, int row);

template <class T, class Col>
dbReference<T> rowReference(const StringGrid* grid, Col c, int row) {
    return dbReference<T>(rowId(grid, colIndex(c), row));
}

// The text a row keeps for a record's object id ("" for null).
std::string idText(const dbAnyReference& ref);
// The object id in such a text; 0 when it holds none.
oid_t idOf(const std::string& text);
