#pragma once
// Writes a workbook as an Excel 97-2003 file (.xls, BIFF8 in a compound file).
#include "platform/excel/XlsWorkbook.h"

#include <string>

// Writes the workbook to path. The file is written aside and put in place
// only when complete, so a failure leaves an existing file as it was.
XlsStatus writeXls(const std::string& path, const XlsWorkbook& book);

// The BIFF8 workbook stream of the book (the compound file's "Workbook").
std::string biffWorkbookStream(const XlsWorkbook& book);
