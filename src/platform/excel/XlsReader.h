#pragma once
// Reads an .xls workbook (Excel 97-2003 and older) into memory. Number cells
// keep the text they display under their number format.
#include "platform/excel/XlsWorkbook.h"

#include <string>

// Reads every worksheet of the file into book; book is left as it was on failure.
XlsStatus readXls(const std::string& path, XlsWorkbook& book);
