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

// Reads comma-separated text (CP950 bytes) line by line as the imports do:
// byte 26 ends the text, a CR before the line feed is dropped, and a line
// longer than 255 bytes is cut there without splitting a character.
class CommaSeparatedLines {
public:
    explicit CommaSeparatedLines(const std::string& bytes);
    // The next line in UTF-8; false after the last one.
    bool next(std::string& line);
    // The last line's number, from 1.
    int lineNumber() const { return number_; }
    // The last line was cut.
    bool cut() const { return cut_; }
    // Nothing but blanks follows the last line.
    bool restBlank() const;

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    int number_ = 0;
    bool cut_ = false;
};

// What is said of a name that ends in neither "xls" nor "csv".
extern const char* const fileEndingMessage;

// Reads the whole file; false with `error` set when it could not.
bool readFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Writes the bytes as the whole file; false with `error` set when it could not.
bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error);
