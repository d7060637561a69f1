#include "platform/excel/XlsWorkbook.h"

#include "platform/excel/NumberFormat.h"
#include "platform/text/Cp950.h"

#include <cmath>

namespace {

// The longest prefix of a UTF-8 text that fits in maxUnits UTF-16 code units.
std::string cutUtf16(std::string text, std::size_t maxUnits) {
    if (text.size() <= maxUnits) return text;  // each unit needs at least one byte
    std::size_t pos = 0, units = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t cp = nextCodePoint(text, pos);
        units += cp >= 0x10000 ? 2 : 1;
        if (units > maxUnits) {
            text.resize(start);
            break;
        }
    }
    return text;
}

}  // namespace

bool XlsSheet::inside(int row, int column) {
    return row >= 0 && row < maxRows && column >= 0 && column < maxColumns;
}

const XlsCell* XlsSheet::cell(int row, int column) const {
    auto it = cellMap.find({row, column});
    return it == cellMap.end() ? nullptr : &it->second;
}

bool XlsSheet::setText(int row, int column, std::string text, bool quotePrefix) {
    if (!inside(row, column)) return false;
    if (text.empty()) {
        cellMap.erase({row, column});
        return true;
    }
    XlsCell& c = cellMap[{row, column}];
    c.kind = XlsCell::Kind::Text;
    c.text = cutUtf16(std::move(text), maxTextLength);
    c.number = 0;
    c.quotePrefix = quotePrefix;
    return true;
}

bool XlsSheet::setNumber(int row, int column, double value) {
    if (!std::isfinite(value)) return false;
    return setNumber(row, column, value, generalNumberText(value));
}

bool XlsSheet::setNumber(int row, int column, double value, std::string shown) {
    if (!inside(row, column) || !std::isfinite(value)) return false;
    XlsCell& c = cellMap[{row, column}];
    c.kind = XlsCell::Kind::Number;
    c.text = std::move(shown);
    c.number = value;
    c.quotePrefix = false;
    return true;
}

void XlsSheet::clear(int row, int column) {
    cellMap.erase({row, column});
}

XlsWorkbook XlsWorkbook::blank() {
    XlsWorkbook book;
    book.sheets.emplace_back("Sheet1");
    return book;
}
