#include "printing/GridExport.h"

#include "common/KavExcel.h"
#include "platform/forms/GridModel.h"
#include "platform/text/Cp950.h"

#include <cstdio>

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

GridExportFormat exportFormatOf(const std::string& fileName) {
    if (fileName.size() < 3) return GridExportFormat::None;
    const std::string tail = fileName.substr(fileName.size() - 3);
    if (tail == "xls") return GridExportFormat::Excel;
    if (tail == "csv") return GridExportFormat::CommaSeparated;
    return GridExportFormat::None;
}

bool writeCommaSeparated(const std::string& path, const GridRows& rows) {
    std::string out;
    for (const auto& row : rows) {
        bool first = true;
        for (const auto& cell : row) {
            if (!first) out += ',';
            first = false;
            for (char ch : cell)
                if (ch != ',') out += ch;
        }
        out += "\r\n";
    }
    out = toCp950(out);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool writeExcelWorkbook(const std::string& path, const GridRows& rows) {
    TKavExcel excel(path);
    excel.SetVisible(false);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            excel.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
    bool saved = excel.Save(path);
    excel.Quit();
    return saved;
}
