#pragma once
// The compound-file container of .xls files, through libgsf.
#include "platform/excel/XlsWorkbook.h"

#include <string>

struct WorkbookStream {
    XlsError error = XlsError::None;
    std::string name;  // "Workbook" (Excel 97 on) or "Book" (Excel 5 and 95)
    std::string data;
};

// The workbook stream of a compound file: Damaged when the container or the
// stream cannot be read whole, NotXls when it holds no workbook (a .doc).
WorkbookStream readWorkbookStream(const std::string& path);

// A compound file holding one stream; empty when it cannot be built.
std::string compoundFile(const std::string& streamName, const std::string& data);

// Writes bytes beside path and renames the complete file over it, so that a
// failure leaves an existing file as it was. 0, or the errno of the failure.
int replaceFile(const std::string& path, const std::string& bytes);
