#include "printing/GridExport.h"

#include "common/KavExcel.h"
#include "platform/forms/GridModel.h"
#include "platform/text/Cp950.h"


GridRows gridExportRows(const GridModel& grid, int minWidth) {
    GridRows rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < grid.colCount(); ++c)
            if (grid.colWidth(c) > minWidth) row.push_back(grid.cellText(c, r));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool writeCommaSeparated(const std::string& path, const GridRows& rows, std::string& error) {
    std::string out;
    for (const auto& row : rows) out += commaSeparatedLine(row);
    return writeFileBytes(path, toCp950(out), error);
}

bool writeExcelWorkbook(const std::string& path, const GridRows& rows, std::string& error) {
    TKavExcel excel(path);
    excel.SetVisible(false);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            excel.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
    bool saved = excel.Save(path);
    if (!saved) error = excel.errorText();
    excel.Quit();
    return saved;
}

std::string exportFailureText(const std::string& error) { return "檔案輸出失敗.\n" + error; }
