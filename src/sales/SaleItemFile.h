#pragma once
// The sale-goods file: one record per issue (title name, publisher, author,
// issue number, barcode, count, purchase price, sale price), as an Excel
// workbook (columns 1 to 8) or comma-separated text in CP950 without a
// header. Writing, reading and the import of one record. No widgets here.
#include "common/DataFile.h"
#include "data/Records.h"

#include <string>
#include <vector>

struct SaleGoodsRecord {
    std::string name;
    std::string publisher;
    std::string author;
    std::string no;
    std::string barcode;  // as read: the import trims and upper-cases it
    std::string count;
    std::string purchasePrice;
    std::string salePrice;
    // False when the fields after the barcode are not exactly three (a
    // comma-separated line cut short or with a ninth field).
    bool complete = true;
    int line = 0;  // row or line number in the file, from 1
};
using SaleGoodsRecords = std::vector<SaleGoodsRecord>;

// Appends one record per issue of the title, in the title's order.
void appendSaleGoods(const SaleItem& title, SaleGoodsRecords& out);

// The comma-separated text in CP950: commas removed from the texts, fields
// joined by ",", each line ending in CR LF.
std::string saleGoodsCommaSeparated(const SaleGoodsRecords& records);

// Writes the file in the form its name asks for (issue number and count as
// Excel numbers, the barcode as text). False with `error` set when it was
// not written or the name ends in neither "xls" nor "csv".
bool writeSaleGoodsFile(const std::string& path, const SaleGoodsRecords& records, std::string& error);

struct SaleGoodsReading {
    enum Stop {
        AtEnd,       // every line was read
        Unreadable,  // the line `stopLine` holds no record; reading stopped there
    };
    SaleGoodsRecords records;
    Stop stop = AtEnd;
    int stopLine = 0;
};

// Splits comma-separated text (CP950 bytes) into records: up to the barcode
// every field must be followed by a comma, or the reading stops at that
// line. A CR before the line feed is dropped, byte 26 ends the text, a long
// line is read whole; blank lines at the end of the text are no records.
SaleGoodsReading parseSaleGoodsText(const std::string& bytes);

// Reads the file in the form its name asks for (Excel: rows 1, 2, ... up to
// the first whose column 1 is blank, every cell trimmed). False with `error`
// set when it cannot be read or the name ends in neither "xls" nor "csv".
bool readSaleGoodsFile(const std::string& path, SaleGoodsReading& out, std::string& error);

// Adds the issues of the records to the sale goods; new titles go into a
// category.
class SaleGoodsImporter {
public:
    enum Outcome {
        Imported,
        BarcodeExists,  // an issue with the barcode exists already
        Unreadable,     // the record's fields are not all there, or a number does not fit its field
    };

    explicit SaleGoodsImporter(dbReference<Category> category) : category(category) {}

    // Finds the title by its whole name (in any category) or makes it, and
    // adds one issue to it. Writes nothing unless Imported.
    Outcome add(const SaleGoodsRecord& record);

    // The trimmed, upper-cased barcode of the last record added or refused.
    const std::string& barcode() const { return barcode_; }

private:
    dbReference<Category> category;
    std::string barcode_;
};
