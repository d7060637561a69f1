#pragma once
// Reads an .xls workbook (Excel 97-2003, BIFF8) into memory: texts, numbers
// with the text their number format shows, dates, formulas' last results.
#include "platform/excel/XlsWorkbook.h"

#include <string>

// Reads every worksheet of the file into book; book is left as it was on failure.
XlsStatus readXls(const std::string& path, XlsWorkbook& book);
