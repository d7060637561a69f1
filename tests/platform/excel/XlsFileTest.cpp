#include "platform/excel/Compound.h"
#include "platform/excel/NumberFormat.h"
#include "platform/excel/XlsReader.h"
#include "platform/excel/XlsWriter.h"
#include "support/ShopFolder.h"

#include <freexl.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace {

using Kind = XlsCell::Kind;

std::string fixture(const std::string& name) {
    return std::string(EXCEL_TEST_DATA) + "/" + name;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every cell of a sheet as "row,col kind text" lines, for whole-sheet comparisons.
std::string dump(const XlsSheet& sheet) {
    std::string out;
    for (const auto& [pos, cell] : sheet.cells()) {
        out += std::to_string(pos.first) + "," + std::to_string(pos.second) +
               (cell.kind == Kind::Text ? " T " : " N ") + cell.text;
        if (cell.kind == Kind::Number) out += " =" + std::to_string(cell.number);
        out += "\n";
    }
    return out;
}

// The same listing of every sheet as freexl, a reader of its own, sees the file.
std::vector<std::string> freexlDump(const std::string& path) {
    std::vector<std::string> out;
    const void* h = nullptr;
    if (freexl_open(path.c_str(), &h) == FREEXL_OK) {
        unsigned count = 0;
        freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned s = 0; s < count; ++s) {
            std::string d;
            unsigned rows = 0;
            unsigned short cols = 0;
            freexl_select_active_worksheet(h, static_cast<unsigned short>(s));
            freexl_worksheet_dimensions(h, &rows, &cols);
            for (unsigned r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK || v.type == FREEXL_CELL_NULL) continue;
                    d += std::to_string(r) + "," + std::to_string(c);
                    if (v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE) {
                        double x = v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value;
                        d += " N " + generalNumberText(x) + " =" + std::to_string(x) + "\n";
                    } else {
                        d += std::string(v.type == FREEXL_CELL_SST_TEXT ? " T " : " ? ") + v.value.text_value + "\n";
                    }
                }
            }
            out.push_back(d);
        }
    }
    if (h) freexl_close(h);
    return out;
}

// BIFF8 written record by record, for cells no writer of ours makes.
std::string le(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}
std::string record(std::uint16_t type, const std::string& body) { return le(type, 2) + le(body.size(), 2) + body; }
std::string realBytes(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return le(bits, 8);
}
// An RK value holding the top 30 bits of a double.
std::uint32_t rkBits(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<std::uint32_t>(bits >> 32) & 0xFFFFFFFCu;
}

// One sheet with NaN and infinities under a date format (RK and MULRK), and
// numbers that percent signs take beyond a double; XF 1 is a date, XF 2 and
// 3 hold the percent codes, XF 0 is general.
std::string unusualNumbersStream() {
    auto format = [](int id, const std::string& code) {
        return record(0x041E, le(id, 2) + le(code.size(), 2) + '\0' + code);
    };
    auto xf = [](int formatId) { return record(0x00E0, le(0, 2) + le(formatId, 2) + std::string(16, '\0')); };
    auto rk = [](int row, int col, int xfIndex, double v) {
        return record(0x027E, le(row, 2) + le(col, 2) + le(xfIndex, 2) + le(rkBits(v), 4));
    };
    auto number = [](int row, int col, int xfIndex, double v) {
        return record(0x0203, le(row, 2) + le(col, 2) + le(xfIndex, 2) + realBytes(v));
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::string globals = record(0x0809, le(0x0600, 2) + le(0x0005, 2) + std::string(12, '\0')) +
                          format(164, "0%%%%%%") + format(165, "0.00E+00%%%%%%") + xf(0) + xf(14) + xf(164) +
                          xf(165);
    std::string sheetName = "S";
    std::size_t boundSheetSize = 4 + 8 + sheetName.size(), eofSize = 4;
    std::size_t sheetAt = globals.size() + boundSheetSize + eofSize;
    globals += record(0x0085, le(sheetAt, 4) + '\0' + '\0' + static_cast<char>(sheetName.size()) + '\0' + sheetName);
    globals += record(0x000A, "");
    std::string sheet = record(0x0809, le(0x0600, 2) + le(0x0010, 2) + std::string(12, '\0'));
    sheet += rk(0, 0, 1, nan) + rk(0, 1, 1, inf) + rk(0, 2, 1, -inf) + rk(0, 3, 0, nan);
    sheet += record(0x00BD, le(1, 2) + le(0, 2) + le(1, 2) + le(rkBits(nan), 4) + le(1, 2) + le(rkBits(inf), 4) +
                                le(1, 2));
    sheet += number(2, 0, 2, 1e300) + number(2, 1, 3, -1e300) + number(2, 2, 1, 46370) + rk(2, 3, 0, 12);
    sheet += record(0x000A, "");
    return globals + sheet;
}

class XlsFiles : public ShopFolderTest {
protected:
    XlsWorkbook roundTrip(const XlsWorkbook& book) {
        XlsStatus st = writeXls(path("book.xls"), book);
        EXPECT_TRUE(st.ok()) << st.detail;
        XlsWorkbook back;
        st = readXls(path("book.xls"), back);
        EXPECT_TRUE(st.ok()) << st.detail;
        return back;
    }
};

TEST_F(XlsFiles, EveryKindOfCellComesBackAsWritten) {
    XlsWorkbook book = XlsWorkbook::blank();
    book.sheets.emplace_back("第二頁");
    XlsSheet& s = book.sheets[0];
    s.setText(0, 0, "租借銷售系統");
    s.setText(0, 1, "café");                          // one byte per character in the file
    s.setText(0, 2, "a\xf0\x9f\x98\x80" "b");         // a character outside the BMP
    s.setText(1, 0, "000123", true);
    s.setText(1, 1, "=1+2");                          // stays a text, never a formula
    s.setNumber(2, 0, 12);
    s.setNumber(2, 1, -12.5);
    s.setNumber(2, 2, 0.1 + 0.2);
    s.setNumber(2, 3, 4710088412345.0);               // a barcode typed as a number
    s.setText(XlsSheet::maxRows - 1, XlsSheet::maxColumns - 1, "最後");
    book.sheets[1].setText(5, 3, "第二頁的字");
    book.sheets[1].setNumber(0, 0, 7);

    XlsWorkbook back = roundTrip(book);
    ASSERT_EQ(back.sheets.size(), 2u);
    EXPECT_EQ(back.sheets[0].name(), "Sheet1");
    EXPECT_EQ(back.sheets[1].name(), "第二頁");
    EXPECT_EQ(dump(back.sheets[0]), dump(s));
    EXPECT_EQ(dump(back.sheets[1]), dump(book.sheets[1]));
    EXPECT_EQ(back.sheets[0].cell(2, 2)->text, "0.3");
    EXPECT_EQ(back.sheets[0].cell(2, 3)->text, "4710088412345");
}

TEST_F(XlsFiles, LongAndManyStringsCrossRecordBoundaries) {
    // Strings of both widths split across CONTINUE records at every offset.
    XlsWorkbook book = XlsWorkbook::blank();
    XlsSheet& s = book.sheets[0];
    std::string wide, narrow;
    for (int i = 0; i < 5000; ++i) wide += "書";
    for (int i = 0; i < 9000; ++i) narrow += static_cast<char>('a' + i % 26);
    s.setText(0, 0, wide);
    s.setText(0, 1, narrow);
    for (int r = 1; r < 3000; ++r) {
        s.setText(r, 0, std::string(static_cast<std::size_t>(r % 37), 'x') + std::to_string(r));
        s.setText(r, 1, "名" + std::to_string(r) + std::string(static_cast<std::size_t>(r % 11), 'y'));
    }

    std::string stream = biffWorkbookStream(book);
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        std::size_t len = static_cast<unsigned char>(stream[pos + 2]) | static_cast<unsigned char>(stream[pos + 3]) << 8;
        ASSERT_LE(len, 8224u) << "record at " << pos;
        pos += 4 + len;
        ASSERT_LE(pos, stream.size());
    }

    XlsWorkbook back = roundTrip(book);
    ASSERT_EQ(back.sheets.size(), 1u);
    EXPECT_EQ(dump(back.sheets[0]), dump(s));
    EXPECT_EQ(freexlDump(path("book.xls")), std::vector<std::string>{dump(s)});

    // The longest texts a cell takes run over several records; longer ones are cut.
    std::string longest;
    for (int i = 0; i < XlsSheet::maxTextLength; ++i) longest += "書";
    s.setText(0, 2, longest + "書");
    s.setText(0, 3, std::string(XlsSheet::maxTextLength + 10, 'z'));
    EXPECT_EQ(s.cell(0, 2)->text, longest);
    EXPECT_EQ(s.cell(0, 3)->text.size(), static_cast<std::size_t>(XlsSheet::maxTextLength));
    back = roundTrip(book);
    EXPECT_EQ(dump(back.sheets[0]), dump(s));
}

TEST_F(XlsFiles, ReadsAWorkbookSavedByAnotherProgram) {
    XlsWorkbook book;
    XlsStatus st = readXls(fixture("formats.xls"), book);
    ASSERT_TRUE(st.ok()) << st.detail;
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name(), "貨品");
    EXPECT_EQ(book.sheets[1].name(), "第二頁");
    struct Case {
        int row, col;
        const char* shown;
    } cases[] = {
        {0, 0, "12.50"},        // 0.00
        {0, 1, "定價"},
        {1, 0, "1,234.50"},     // #,##0.00
        {2, 0, "12.5%"},        // 0.0%
        {3, 0, "12"},
        {4, 0, "  租借  "},      // blanks are kept; the caller trims
        {5, 0, "2026-12-14"},   // a date
        {6, 0, "   "},
        {7, 0, "1,234,567"},    // #,##0
        {8, 0, "0.1"},
        {9, 0, "42"},           // a formula's value
        {10, 0, "000123"},
    };
    for (const auto& c : cases) {
        const XlsCell* cell = book.sheets[0].cell(c.row, c.col);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.col;
        EXPECT_EQ(cell->text, c.shown) << c.row << "," << c.col;
    }
    EXPECT_EQ(book.sheets[0].cell(0, 0)->number, 12.5);
    EXPECT_EQ(book.sheets[0].cell(11, 0), nullptr);
    ASSERT_NE(book.sheets[1].cell(1, 1), nullptr);
    EXPECT_EQ(book.sheets[1].cell(1, 1)->text, "第二頁的字");
}

TEST_F(XlsFiles, NumbersNoFormatCanShowAreReadWithoutHarm) {
    writeFile("unusual.xls", compoundFile("Workbook", unusualNumbersStream()));
    XlsWorkbook book;
    XlsStatus st = readXls(path("unusual.xls"), book);
    ASSERT_TRUE(st.ok()) << st.detail;
    ASSERT_EQ(book.sheets.size(), 1u);
    // NaN and infinities are no numbers a cell can hold: they read as empty.
    EXPECT_EQ(dump(book.sheets[0]), "2,0 N 1E+300 =" + std::to_string(1e300) + "\n" +
                                        "2,1 N -1E+300 =" + std::to_string(-1e300) + "\n" +
                                        "2,2 N 2026-12-14 =46370.000000\n"
                                        "2,3 N 12 =12.000000\n");
}

TEST_F(XlsFiles, FilesThatAreNotWorkbooksAreRefused) {
    std::string valid = slurp(fixture("formats.xls"));
    writeFile("empty.xls", "");
    writeFile("text.xls", "number,name\r\n1,張三\r\n");
    writeFile("zip.xls", std::string("PK\x03\x04", 4) + std::string(600, '\0'));
    writeFile("cut.xls", valid.substr(0, 1536));
    std::filesystem::create_directory(folder / "folder.xls");
    {
        // A compound file with no workbook stream in it.
        gsf_init();
        GsfOutput* out = gsf_output_stdio_new(path("nobook.xls").c_str(), nullptr);
        ASSERT_NE(out, nullptr);
        GsfOutfile* ole = gsf_outfile_msole_new(out);
        GsfOutput* child = gsf_outfile_new_child(ole, "WordDocument", FALSE);
        gsf_output_write(child, 5, reinterpret_cast<const guint8*>("hello"));
        gsf_output_close(child);
        g_object_unref(child);
        gsf_output_close(GSF_OUTPUT(ole));
        g_object_unref(ole);
        g_object_unref(out);
    }
    struct Case {
        const char* name;
        XlsError error;
    } cases[] = {
        {"missing.xls", XlsError::NotFound}, {"empty.xls", XlsError::NotXls},  {"text.xls", XlsError::NotXls},
        {"zip.xls", XlsError::NotXls},       {"folder.xls", XlsError::NotXls}, {"nobook.xls", XlsError::NotXls},
        {"cut.xls", XlsError::Damaged},
    };
    for (const auto& c : cases) {
        XlsWorkbook book = XlsWorkbook::blank();
        book.sheets[0].setText(0, 0, "kept");
        XlsStatus st = readXls(path(c.name), book);
        EXPECT_EQ(st.error, c.error) << c.name;
        // A refused file leaves the workbook as it was.
        ASSERT_EQ(book.sheets.size(), 1u) << c.name;
        EXPECT_EQ(book.sheets[0].cell(0, 0)->text, "kept") << c.name;
    }
}

TEST_F(XlsFiles, MutatedFilesAreReadOrRefusedWithoutHarm) {
    XlsWorkbook ours = XlsWorkbook::blank();
    for (int r = 0; r < 40; ++r) {
        ours.sheets[0].setText(r, 0, "名稱" + std::to_string(r));
        ours.sheets[0].setText(r, 1, "00" + std::to_string(r), true);
        ours.sheets[0].setNumber(r, 2, r * 1.5);
    }
    ASSERT_TRUE(writeXls(path("ours.xls"), ours).ok());
    const std::string seeds[] = {slurp(fixture("formats.xls")), readFile("ours.xls"),
                                 compoundFile("Workbook", unusualNumbersStream())};

    std::mt19937 rng(20261214);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int runs = 0, read = 0;
    for (; runs < 600 && std::chrono::steady_clock::now() < deadline; ++runs) {
        std::string bytes = seeds[runs % std::size(seeds)];
        switch (rng() % 3) {
            case 0:  // cut short
                bytes.resize(rng() % bytes.size());
                break;
            case 1:  // a few random bytes anywhere
                for (unsigned n = 1 + rng() % 8; n > 0; --n) bytes[rng() % bytes.size()] = static_cast<char>(rng());
                break;
            default:  // bits flipped in the headers, tables and first records
                for (unsigned n = 1 + rng() % 4; n > 0; --n)
                    bytes[rng() % std::min<std::size_t>(bytes.size(), 2048)] ^= static_cast<char>(1u << (rng() % 8));
        }
        writeFile("fuzz.xls", bytes);
        XlsWorkbook book;
        XlsStatus st = readXls(path("fuzz.xls"), book);
        if (!st.ok()) {
            EXPECT_NE(st.error, XlsError::NotFound);
            continue;
        }
        ++read;
        // Whatever was read is a workbook that can be written again.
        EXPECT_FALSE(book.sheets.empty());
        EXPECT_TRUE(writeXls(path("again.xls"), book).ok());
    }
    EXPECT_GT(runs, 50);
    RecordProperty("runs", runs);
    RecordProperty("read", read);
}

TEST_F(XlsFiles, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    XlsWorkbook book = XlsWorkbook::blank();
    book.sheets[0].setText(0, 0, "新");

    XlsStatus st = writeXls(path("no/such/folder/book.xls"), book);
    EXPECT_EQ(st.error, XlsError::Io);
    EXPECT_FALSE(st.detail.empty());

    // The target is a folder: the complete file cannot take its place.
    std::filesystem::create_directory(folder / "taken.xls");
    st = writeXls(path("taken.xls"), book);
    EXPECT_EQ(st.error, XlsError::Io);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.xls"));

    writeFile("old.xls", "old contents");
    ASSERT_TRUE(writeXls(path("old.xls"), book).ok());
    XlsWorkbook back;
    ASSERT_TRUE(readXls(path("old.xls"), back).ok());
    EXPECT_EQ(back.sheets[0].cell(0, 0)->text, "新");

    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.path().filename() != "no" ? 1 : 0;
    EXPECT_EQ(entries, 2);  // taken.xls and old.xls, no temporary files
    EXPECT_EQ(writeXls(path("none.xls"), XlsWorkbook{}).error, XlsError::Io);
}

TEST(XlsSheetCells, PositionsOutsideTheSheetAndEmptyValuesAreRefused) {
    XlsSheet s("S");
    EXPECT_FALSE(s.setText(-1, 0, "x"));
    EXPECT_FALSE(s.setText(0, XlsSheet::maxColumns, "x"));
    EXPECT_FALSE(s.setNumber(XlsSheet::maxRows, 0, 1));
    EXPECT_FALSE(s.setNumber(0, 0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(s.cells().empty());
    s.setText(0, 0, "x");
    s.setText(0, 0, "");
    EXPECT_EQ(s.cell(0, 0), nullptr);
    // A cut never splits a character: 書 is one UTF-16 unit, 😀 two.
    std::string text(XlsSheet::maxTextLength - 1, 'a');
    s.setText(1, 0, text + "\xf0\x9f\x98\x80");
    EXPECT_EQ(s.cell(1, 0)->text, text);
}

}  // namespace
