#pragma once
// The files of the exports, imports and grid saves: an Excel workbook or
// comma-separated text in CP950, chosen by the end of the file's name.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TKavExcel;

enum class DataFileKind { None, CommaSeparated, Excel };

// The last three letters of the name, exactly "xls" or "csv"; any other
// ending (".CSV" included) is neither.
DataFileKind dataFileKindOf(const std::string& fileName);

// One comma-separated line: every comma removed from the fields, joined by
// ",", ending in CR LF (UTF-8; the file is converted to CP950 as a whole).
std::string commaSeparatedLine(const std::vector<std::string>& fields);

// Reads comma-separated text (CP950 bytes) line by line as the imports do:
// byte 26 ends the text, a CR before the line feed is dropped, and a line
// longer than `limit` bytes (0: no limit) is cut there without splitting a
// character.
// The bytes are read where they lie: they must outlive the reader.
class CommaSeparatedLines {
public:
    explicit CommaSeparatedLines(const std::string& bytes, std::size_t limit = 255);
    CommaSeparatedLines(std::string&&, std::size_t = 255) = delete;
    // The next line in UTF-8, written over `line` (which keeps its room);
    // false after the last one.
    bool next(std::string& line);
    // The last line's number, from 1.
    int lineNumber() const { return number_; }
    // The last line was cut.
    bool cut() const { return cut_; }
    // Nothing but blanks follows the last line.
    bool restBlank() const;
    // Bytes read so far, of size().
    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t limit_;
    int number_ = 0;
    bool cut_ = false;
};

// What is said of a name that ends in neither "xls" nor "csv".
extern const char* const fileEndingMessage;

// Reads the whole file; false with `error` set when it could not.
bool readFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Writes the bytes as the whole file; false with `error` set, naming the file
// and the system's reason, when it could not.
bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error);

// Writes the file in the form its name asks for: "xls" a new workbook that
// `fillWorkbook` fills, "csv" the bytes `commaSeparated` gives. False with
// `error` set when it could not be written or the name has neither ending.
bool writeDataFile(const std::string& path, const std::function<void(TKavExcel&)>& fillWorkbook,
                   const std::function<std::string()>& commaSeparated, std::string& error);

// Reads the file in the form its name asks for: "xls" by `readWorkbook` on
// the opened workbook, "csv" by `readText` on the whole file's bytes (which
// it may keep by moving them). False with `error` set when it could not be
// opened or read, or the name has neither ending.
bool readDataFile(const std::string& path, const std::function<void(TKavExcel&)>& readWorkbook,
                  const std::function<void(std::string&)>& readText, std::string& error);

// The records of a workbook: rows 1, 2, ... up to the first whose column 1 is blank.
int workbookRecordCount(TKavExcel& excel);
