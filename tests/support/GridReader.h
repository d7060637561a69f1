#pragma once
// Reading a grid as the user sees it, by column heading (or by a screen's
// column enum): the data rows are the rows below the heading row, each
// text read as the grid draws it (virtual grids too).
//
//   EXPECT_EQ(gridColumn(form.book, "條碼"), (std::vector<std::string>{"A1", "A2"}));
//   EXPECT_EQ(gridRows(form.book, {"本", "條碼"}), (GridTexts{{"1", "A1"}, {"2", "A2"}}));
#include "platform/forms/GridColumns.h"

#include <string>
#include <type_traits>
#include <vector>

using GridTexts = std::vector<std::vector<std::string>>;

// The column whose heading (row 0) is the text; -1 and a test failure when none.
int gridColumnIndex(const StringGrid* grid, const std::string& heading);
std::vector<std::string> gridColumn(const StringGrid* grid, const std::string& heading);
std::vector<std::string> gridColumnAt(const StringGrid* grid, int col);
template <class Col>
    requires std::is_enum_v<Col>
std::vector<std::string> gridColumn(const StringGrid* grid, Col c) {
    return gridColumnAt(grid, colIndex(c));
}
// Every data row, with the texts of the named columns in the order given.
GridTexts gridRows(const StringGrid* grid, const std::vector<std::string>& headings);
// The number of data rows.
int gridRowCount(const StringGrid* grid);
