#pragma once
// The series-copy file: one record per rental copy (series name, issue
// number, barcode, publisher, author), as an Excel workbook (columns 1 to 5)
// or comma-separated text in CP950 without a header. Writing, reading and
// the import of one record. No widgets here.
#include "common/DataFile.h"
#include "data/Records.h"

#include <functional>
#include <string>
#include <vector>

struct SeriesCopyRecord {
    std::string name;
    std::string issue;  // the issue number as text (as read, or as written)
    std::string barcode;
    std::string publisher;
    std::string author;
    int line = 0;  // the record's row or line number in the file, from 1
};
using SeriesCopyRecords = std::vector<SeriesCopyRecord>;

// Appends one record per copy of the series: issues in the series' order,
// copies in the issue's order, removed and lent copies included.
void appendSeriesCopies(const Item& item, SeriesCopyRecords& out);

// The comma-separated text in CP950: commas removed from the texts, fields
// joined by ",", each line ending in CR LF.
std::string seriesCopyCommaSeparated(const SeriesCopyRecords& records);

// Writes the file in the form its name asks for (the issue as an Excel
// number, the barcode as text). False with `error` set when it could not be
// written or the name ends in neither "xls" nor "csv".
bool writeSeriesCopyFile(const std::string& path, const SeriesCopyRecords& records, std::string& error);

// What was read of a file.
struct SeriesCopyReading {
    enum Stop {
        AtEnd,       // every record was read
        Unreadable,  // the line `stopLine` holds no record; reading stopped there
        TooLong,     // the line `stopLine` was cut to 255 characters and reading stopped after it
    };
    SeriesCopyRecords records;
    Stop stop = AtEnd;
    int stopLine = 0;
};

// Splits comma-separated text (CP950 bytes) into records. A CR before the
// line feed is dropped, byte 26 ends the text, a line is cut to 255 bytes
// (and ends the reading). A line without the five fields ends the reading;
// blank lines at the end of the text are no records.
SeriesCopyReading parseSeriesCopyText(const std::string& bytes);

// Reads the file in the form its name asks for (Excel: rows 1, 2, ... up to
// the first row whose column 1 is blank). False with `error` set when it
// cannot be read.
bool readSeriesCopyFile(const std::string& path, SeriesCopyReading& out, std::string& error);

// Adds the copies of the records to the catalogue, into a category.
class SeriesCopyImporter {
public:
    enum Outcome {
        Imported,
        BarcodeExists,  // a copy with the barcode exists already
        BadIssue,       // the issue number is no whole number in 0..32767
    };

    // Reads the category whose prices new series take and whose position
    // new copies take; dbException when it does not exist.
    explicit SeriesCopyImporter(dbReference<Category> category);

    // Finds or creates the series (by name, in any category) and the issue,
    // and adds one copy to the series' first issue of that number.
    Outcome add(const SeriesCopyRecord& record);

    // The upper-cased barcode of the last record added or refused.
    const std::string& barcode() const { return barcode_; }

private:
    dbReference<Category> categoryRef;
    Category category;
    std::string barcode_;
};
