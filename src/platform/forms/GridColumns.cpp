#include "platform/forms/GridColumns.h"

#include <charconv>

void setUpGrid(StringGrid* grid, std::span<const GridColumn> columns, int dataRows) {
    grid->setColCount(static_cast<int>(columns.size()));
    grid->setFixedCols(0);
    grid->setRowCount(dataRows + 1);
    grid->setFixedRows(dataRows > 0 ? 1 : 0);
    grid->setHeadingRow(true);
    grid->clearCells(1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        grid->setCell(static_cast<int>(c), 0, columns[c].heading);
        grid->setColWidth(static_cast<int>(c), columns[c].width);
    }
}

oid_t rowId(const StringGrid* grid, int col, int row) {
    if (row < grid->fixedRows() || row < 1 || row >= grid->rowCount()) return 0;
    return idOf(grid->cell(col, row));
}

oid_t idOf(const std::string& text) {
    oid_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return id;
}

std::string idText(const dbAnyReference& ref) { return ref.isNull() ? std::string() : std::to_string(ref.getOid()); }
