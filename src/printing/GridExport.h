#pragma once
// The grid export file: the cells a screen chose to write, as comma-separated
// text or as an Excel workbook.
#include "common/DataFile.h"

#include <string>
#include <vector>

class GridModel;

// Rows of the cells written, from the grid's heading row on.
using GridRows = std::vector<std::vector<std::string>>;

// Every row of the grid, heading row included, with the cells of the
// columns wider than `minWidth` pixels (the preview writes those wider than 5).
GridRows gridExportRows(const GridModel& grid, int minWidth);

// One line per row: the texts with every comma removed, joined by ",", in
// CP950, each line ending in CR LF. False when the file was not written
// completely, with `error` naming the file and the system's reason.
bool writeCommaSeparated(const std::string& path, const GridRows& rows, std::string& error);

// Row r goes to sheet row r + 1 of the first sheet, its cells to columns 1,
// 2, 3 ... unchanged. False when no workbook reached the file, with `error`
// naming the file and the system's reason.
bool writeExcelWorkbook(const std::string& path, const GridRows& rows, std::string& error);

// What the user reads when an export was not written.
std::string exportFailureText(const std::string& error);
