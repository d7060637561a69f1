#pragma once
// An Excel workbook held in memory: sheets of text and number cells, read
// from and written to .xls (BIFF8) files by XlsReader / XlsWriter.
// Rows and columns are counted from 0 here.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct XlsCell {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    // Text: the value. Number: the text the cell displays (its number format applied).
    std::string text;
    double number = 0;
    // A text entered with a leading apostrophe; Excel keeps it as text when edited.
    bool quotePrefix = false;
};

class XlsSheet {
public:
    // The limits of the .xls format.
    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;
    static constexpr int maxTextLength = 32767;  // UTF-16 code units

    explicit XlsSheet(std::string name) : sheetName(std::move(name)) {}

    const std::string& name() const { return sheetName; }
    // The cell at row and column, null when it is empty or outside the sheet.
    const XlsCell* cell(int row, int column) const;
    // Stores a text cell; an empty text empties the cell. A text longer than a
    // cell holds is cut. False when the position is outside the sheet.
    bool setText(int row, int column, std::string text, bool quotePrefix = false);
    // Stores a number cell shown in the general format. False when the position
    // is outside the sheet or the number is not finite.
    bool setNumber(int row, int column, double value);
    // Stores a number cell with the text it displays (as read from a file).
    bool setNumber(int row, int column, double value, std::string shown);
    void clear(int row, int column);

    // Cells in row order, then column order.
    const std::map<std::pair<int, int>, XlsCell>& cells() const { return cellMap; }

private:
    static bool inside(int row, int column);

    std::string sheetName;
    std::map<std::pair<int, int>, XlsCell> cellMap;
};

struct XlsWorkbook {
    std::vector<XlsSheet> sheets;
    int activeSheet = 0;  // index into sheets

    // A new workbook as Excel adds one: a single empty sheet.
    static XlsWorkbook blank();
};

// Why reading or writing a workbook failed.
enum class XlsError {
    None,
    NotFound,   // no file of that name
    NotXls,     // not an Excel workbook at all
    OldFormat,  // a workbook of Excel 95 or older
    Damaged,    // an .xls whose contents cannot be read
    Encrypted,  // protected by a password
    Io,         // the file could not be read or written
};

struct XlsStatus {
    XlsError error = XlsError::None;
    std::string detail;  // the system's own words, when it gave any
    bool ok() const { return error == XlsError::None; }
};
