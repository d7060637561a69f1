#pragma once
// The files of the exports, imports and grid saves: an Excel workbook or
// comma-separated text in CP950, chosen by the end of the file's name.
#include <string>
#include <vector>

enum class DataFileKind { None, CommaSeparated, Excel };

// The last three letters of the name, exactly "xls" or "csv"; any other
// ending (".CSV" included) is neither.
DataFileKind dataFileKindOf(const std::string& fileName);

// One comma-separated line: every comma removed from the fields, joined by
// ",", ending in CR LF (UTF-8; the file is converted to CP950 as a whole).
std::string commaSeparatedLine(const std::vector<std::string>& fields);

// Writes the bytes as the whole file; false with `error` set when it could not.
bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error);
