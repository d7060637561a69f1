#include "platform/excel/XlsWriter.h"

#include "platform/excel/Compound.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Longest record body of BIFF8; longer data goes on in CONTINUE records.
constexpr std::size_t maxBody = 8224;

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void putDouble(std::string& s, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(s, static_cast<std::uint32_t>(bits));
    put32(s, static_cast<std::uint32_t>(bits >> 32));
}

std::u16string utf16(std::string_view utf8) {
    std::u16string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = nextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool needsWide(const std::u16string& s) {
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
}

void putChars(std::string& s, const std::u16string& text, std::size_t from, std::size_t count, bool wide) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (wide)
            put16(s, text[i]);
        else
            s += static_cast<char>(text[i]);
    }
}

class Biff {
public:
    void record(std::uint16_t type, const std::string& body) {
        put16(data, type);
        put16(data, static_cast<unsigned>(body.size()));
        data += body;
    }
    std::size_t size() const { return data.size(); }
    void patch32(std::size_t at, std::uint32_t v) {
        std::string b;
        put32(b, v);
        data.replace(at, 4, b);
    }
    std::string data;
};

constexpr std::uint16_t recBof = 0x0809, recEof = 0x000A, recCodePage = 0x0042, recWindow1 = 0x003D,
                        recDateMode = 0x0022, recPrecision = 0x000E, recFont = 0x0031, recXf = 0x00E0,
                        recStyle = 0x0293, recBoundSheet = 0x0085, recSst = 0x00FC, recContinue = 0x003C,
                        recExtSst = 0x00FF, recDimensions = 0x0200, recWindow2 = 0x023E,
                        recLabelSst = 0x00FD, recNumber = 0x0203, recInterfaceHdr = 0x00E1, recMms = 0x00C1,
                        recInterfaceEnd = 0x00E2, recBookBool = 0x00DA, recUseSelfs = 0x0160;

// Cell formats: 0..14 the style formats Excel expects, 15 the default cell
// format, 16 a text typed with a leading apostrophe.
constexpr unsigned xfDefault = 15, xfQuoted = 16;

std::string bof(unsigned kind) {
    std::string b;
    put16(b, 0x0600);  // BIFF8
    put16(b, kind);    // 5 workbook globals, 0x10 worksheet
    put16(b, 0x0DBB);  // build
    put16(b, 0x07CC);  // year
    put32(b, 0x00000041);
    put32(b, 0x00000006);
    return b;
}

std::string font() {
    std::string b;
    put16(b, 240);     // 12 pt, in twips
    put16(b, 0);       // plain
    put16(b, 0x7FFF);  // automatic colour
    put16(b, 400);     // normal weight
    put16(b, 0);
    b += '\0';         // no underline
    b += '\0';         // family
    b += '\x88';       // Big5 character set
    b += '\0';
    const std::u16string name = u"新細明體";
    b += static_cast<char>(name.size());
    b += '\x01';
    putChars(b, name, 0, name.size(), true);
    return b;
}

std::string xf(unsigned flags, unsigned usedAttributes) {
    std::string b;
    put16(b, 0);       // font
    put16(b, 0);       // general number format
    put16(b, flags);
    b += '\x20';       // bottom aligned
    b += '\0';         // no rotation
    b += '\0';
    b += static_cast<char>(usedAttributes);
    put32(b, 0);       // no borders
    put32(b, 0);
    put16(b, 0x20C0);  // automatic pattern colours
    return b;
}

void writeGlobalsHead(Biff& biff, const XlsWorkbook& book) {
    biff.record(recBof, bof(0x0005));
    std::string b;
    put16(b, 1200);
    biff.record(recInterfaceHdr, b);
    biff.record(recMms, std::string(2, '\0'));
    biff.record(recInterfaceEnd, {});
    biff.record(recCodePage, b);  // UTF-16
    b.clear();
    put16(b, 0x0000);
    put16(b, 0x0000);
    put16(b, 0x25BC);  // window size
    put16(b, 0x1572);
    put16(b, 0x0038);  // scroll bars and sheet tabs shown
    put16(b, static_cast<unsigned>(book.activeSheet));
    put16(b, 0);
    put16(b, 1);
    put16(b, 0x0258);
    biff.record(recWindow1, b);
    biff.record(recDateMode, std::string(2, '\0'));
    biff.record(recPrecision, std::string("\x01\x00", 2));
    biff.record(recBookBool, std::string(2, '\0'));
    // Excel skips font index 4, so five records give fonts 0-3 and 5.
    for (int i = 0; i < 5; ++i) biff.record(recFont, font());
    for (unsigned i = 0; i < 15; ++i) biff.record(recXf, xf(0xFFF5, i == 0 ? 0x00 : 0xF4));
    biff.record(recXf, xf(0x0001, 0x00));
    biff.record(recXf, xf(0x0009, 0x10));  // locked, quote prefix
    b.clear();
    put16(b, 0x8000);  // the built-in style "Normal" on format 0
    b += '\0';
    b += '\xFF';
    biff.record(recStyle, b);
    biff.record(recUseSelfs, std::string("\x01\x00", 2));
}

// The shared strings, in CONTINUE records past 8224 bytes; a string's
// characters may be split between records but never its header.
void writeSst(Biff& biff, const std::vector<std::u16string>& strings, std::uint32_t total) {
    std::size_t perBucket = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    std::string ext;
    put16(ext, static_cast<unsigned>(perBucket));

    std::uint16_t type = recSst;
    std::string body;
    put32(body, total);
    put32(body, static_cast<std::uint32_t>(strings.size()));
    auto flush = [&] {
        biff.record(type, body);
        body.clear();
        type = recContinue;
    };
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::u16string& s = strings[i];
        bool wide = needsWide(s);
        std::size_t unit = wide ? 2 : 1;
        // Simple readers (freexl) follow a string into one CONTINUE record
        // only: a string that would need two more starts a record of its own.
        std::size_t room = maxBody - body.size();
        bool headerFits = room >= 3 + (s.empty() ? 0 : unit);
        std::size_t firstChars = headerFits ? (room - 3) / unit : 0;
        bool fitsInTwo = s.size() <= firstChars || (s.size() - firstChars) * unit <= maxBody - 1;
        if (!headerFits || !fitsInTwo) flush();
        if (i % perBucket == 0) {
            put32(ext, static_cast<std::uint32_t>(biff.size() + 4 + body.size()));
            put16(ext, static_cast<unsigned>(4 + body.size()));
            put16(ext, 0);
        }
        put16(body, static_cast<unsigned>(s.size()));
        body += wide ? '\x01' : '\x00';
        std::size_t done = 0;
        while (done < s.size()) {
            std::size_t space = (maxBody - body.size()) / unit;
            if (space == 0) {
                flush();
                body += wide ? '\x01' : '\x00';  // a continued string restates its width
                continue;
            }
            std::size_t n = std::min(space, s.size() - done);
            putChars(body, s, done, n, wide);
            done += n;
        }
    }
    flush();
    biff.record(recExtSst, ext);
}

std::string cellHead(int row, int column, unsigned format) {
    std::string b;
    put16(b, static_cast<unsigned>(row));
    put16(b, static_cast<unsigned>(column));
    put16(b, format);
    return b;
}

}  // namespace

std::string biffWorkbookStream(const XlsWorkbook& book) {
    // Shared strings in order of first use.
    std::vector<std::u16string> strings;
    std::unordered_map<std::u16string, std::uint32_t> index;
    std::uint32_t total = 0;
    for (const XlsSheet& sheet : book.sheets) {
        for (const auto& [pos, cell] : sheet.cells()) {
            if (cell.kind != XlsCell::Kind::Text) continue;
            ++total;
            std::u16string s = utf16(cell.text);
            if (index.emplace(s, static_cast<std::uint32_t>(strings.size())).second) strings.push_back(std::move(s));
        }
    }

    Biff biff;
    writeGlobalsHead(biff, book);
    std::vector<std::size_t> sheetOffsetAt;
    for (const XlsSheet& sheet : book.sheets) {
        std::u16string name = utf16(sheet.name()).substr(0, 31);
        std::string b;
        sheetOffsetAt.push_back(biff.size() + 4);
        put32(b, 0);  // the sheet's offset, filled in below
        b += '\0';    // visible
        b += '\0';    // worksheet
        b += static_cast<char>(name.size());
        bool wide = needsWide(name);
        b += wide ? '\x01' : '\x00';
        putChars(b, name, 0, name.size(), wide);
        biff.record(recBoundSheet, b);
    }
    writeSst(biff, strings, total);
    biff.record(recEof, {});

    for (std::size_t s = 0; s < book.sheets.size(); ++s) {
        const XlsSheet& sheet = book.sheets[s];
        biff.patch32(sheetOffsetAt[s], static_cast<std::uint32_t>(biff.size()));
        biff.record(recBof, bof(0x0010));

        int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
        for (const auto& [pos, cell] : sheet.cells()) {
            if (lastRow < 0) {
                firstRow = lastRow = pos.first;
                firstCol = lastCol = pos.second;
            }
            firstRow = std::min(firstRow, pos.first);
            lastRow = std::max(lastRow, pos.first);
            firstCol = std::min(firstCol, pos.second);
            lastCol = std::max(lastCol, pos.second);
        }
        std::string b;
        put32(b, static_cast<std::uint32_t>(firstRow));
        put32(b, static_cast<std::uint32_t>(lastRow + 1));
        put16(b, static_cast<unsigned>(firstCol));
        put16(b, static_cast<unsigned>(lastCol + 1));
        put16(b, 0);
        biff.record(recDimensions, b);

        for (const auto& [pos, cell] : sheet.cells()) {
            if (cell.kind == XlsCell::Kind::Text) {
                b = cellHead(pos.first, pos.second, cell.quotePrefix ? xfQuoted : xfDefault);
                put32(b, index.at(utf16(cell.text)));
                biff.record(recLabelSst, b);
            } else {
                b = cellHead(pos.first, pos.second, xfDefault);
                putDouble(b, cell.number);
                biff.record(recNumber, b);
            }
        }

        b.clear();
        bool active = static_cast<int>(s) == book.activeSheet;
        put16(b, active ? 0x06B6 : 0x00B6);  // grid, headers, zeros; selected when active
        put16(b, 0);
        put16(b, 0);
        put16(b, 0x40);  // automatic grid colour
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        biff.record(recWindow2, b);
        biff.record(recEof, {});
    }
    return std::move(biff.data);
}

// The compound file holding the stream, built in memory.
XlsStatus writeXls(const std::string& path, const XlsWorkbook& book) {
    if (book.sheets.empty()) return {XlsError::Io, "a workbook needs a sheet"};
    std::string bytes = compoundFile("Workbook", biffWorkbookStream(book));
    if (bytes.empty()) return {XlsError::Io, "cannot build the compound file"};
    if (int error = replaceFile(path, bytes)) return {XlsError::Io, systemReason(error)};
    return {};
}
