#include "support/GridReader.h"

#include <gtest/gtest.h>

int gridColumnIndex(const StringGrid* grid, const std::string& heading) {
    for (int c = 0; c < grid->colCount(); ++c)
        if (grid->cellText(c, 0) == heading) return c;
    ADD_FAILURE() << "no column headed " << heading;
    return -1;
}

int gridRowCount(const StringGrid* grid) { return grid->rowCount() - 1; }

std::vector<std::string> gridColumnAt(const StringGrid* grid, int col) {
    std::vector<std::string> out;
    if (col < 0) return out;
    for (int r = 1; r < grid->rowCount(); ++r) out.push_back(grid->cellText(col, r));
    return out;
}

std::vector<std::string> gridColumn(const StringGrid* grid, const std::string& heading) {
    return gridColumnAt(grid, gridColumnIndex(grid, heading));
}

GridTexts gridRows(const StringGrid* grid, const std::vector<std::string>& headings) {
    std::vector<int> cols;
    for (const auto& h : headings) cols.push_back(gridColumnIndex(grid, h));
    GridTexts rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c : cols) row.push_back(c < 0 ? std::string() : grid->cellText(c, r));
        rows.push_back(row);
    }
    return rows;
}
