#pragma once
// Label sheets: a grid of cells on a page, each with a numbered bar code
// (a prefix and a running number) and up to three text lines; the settings
// file "KavBarcode.cfg" that keeps them (a 592-byte block and four LOGFONT
// records).
#include "platform/forms/LogFont.h"
#include "platform/print/PrintDocument.h"
#include "printing/Barcode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The code formats the sheets offer, in their list's order.
constexpr int labelFormatCount = 8;
const char* labelFormatName(int format);  // "Code 128B" ... "UPC_A"
TBarcodeType labelFormatType(int format);
// The papers: "A3" ... "Legal", then "自定" (custom, index 8).
constexpr int labelPaperCount = 9;
constexpr int customPaper = 8;

// The bytes the block keeps of the prefix and of each text line.
constexpr std::size_t labelPrefixBytes = 24, labelLineBytes = 80;

struct LabelSettings {
    std::string prefix;  // upper-cased unless the format is Code 128B or EAN128B
    int start = 1000;
    int increment = 1;
    bool displayText = true;
    int barHeight = 10;  // mm
    int paper = 1;       // A4
    double pageHeight = 297, pageWidth = 210;
    int pages = 1;
    double topMargin = 5, leftMargin = 10, rightMargin = 10, bottomMargin = 5;
    double cellHeight = 19, cellWidth = 38.1;
    int columns = 5, rows = 15;
    int digits = 4;
    int codeFormat = 0;  // Code 128B
    double horizontal = 10, vertical = 5;
    std::array<std::string, 3> lines = {"卡沃科技公司", "", ""};
    std::array<double, 3> lineAcross = {5, 5, 5};
    std::array<double, 3> lineDown = {0, 3, 6};
    bool printBarcode = true;
    bool printString = false;
    int printer = -1;
    // The block as last read: what the fields do not cover goes back unchanged.
    std::array<std::uint8_t, 592> block{};
};

struct LabelFonts {
    LogFont code = font(-11, false, "Arial");
    std::array<LogFont, 3> lines = {font(-12, true, "細明體"), font(-11, false, "細明體"), font(-11, false, "細明體")};

    static LogFont font(int height, bool bold, const std::string& face);
};

// Which of the four font records a file held.
struct LabelFontsRead {
    bool code = false;
    std::array<bool, 3> lines{};
};

// The most cells a sheet read from a file has on a page (the smallest labels
// sold come 270 to a sheet), and the most pages one print of it asks for.
constexpr int maxLabelCells = 500, maxLabelPages = 1000;

// Reads the file. Nothing when it does not open. A short file fills the block
// as far as it goes (the rest reads 0) and gives the font records it holds
// whole; a format, paper or font the lists do not hold reads as Code 128B,
// A4 or the design font; the digit count is held to 0-40 and the bar height
// to 1-100, as their fields allow. A number no sheet could hold reads as its
// design value: a size, margin or offset that is not finite or lies beyond
// the page (a custom page is at most 1000 mm), a negative count, more than
// maxLabelPages pages; a grid of more than maxLabelCells cells takes both
// design counts.
std::optional<LabelSettings> readLabelFile(const std::string& path, LabelFonts& fonts, LabelFontsRead& read);
// Writes the block and the four fonts; false when the file was not written.
bool writeLabelFile(const std::string& path, const LabelSettings& settings, const LabelFonts& fonts);
// The block of the settings (reserved bytes as last read).
std::array<std::uint8_t, 592> labelBlock(const LabelSettings& settings);

// The running code of a sheet run: the prefix, its first character advanced
// when the number outgrows its digits, and the number.
struct LabelRun {
    std::string prefix;
    long long number = 0;
};

// The text of the next label's symbol, or the message that stops the run.
struct LabelCode {
    std::string text;
    std::string error;
};
LabelCode nextLabelCode(LabelRun& run, int digits, int codeFormat);

// What a sheet run reports back to its screen.
struct LabelPageResult {
    std::string error;  // the message that stopped the run; empty when all was drawn
    bool prefixRefused = false;  // the message was about the prefix: its field is emptied
};

// Sets the document's page to the sheet's paper, or to its own size when
// the paper is custom.
void setLabelPaper(PrintDocument& doc, const LabelSettings& settings);

// Draws the cells of one page on the document's current page, numbering on
// from `run`. `firstLabel`, when given, receives the first cell's symbol as
// a bitmap. Cells whose left or top edge lies beyond the page are left out.
LabelPageResult drawLabelPage(PrintDocument& doc, const LabelSettings& settings, const LabelFonts& fonts,
                              TZqBarcode& symbol, LabelRun& run, QImage* firstLabel);

// The symbol's height in page pixels for a bar height in mm (1123 to 297 mm).
int labelBarPixels(int barHeightMm);
// The height in those pixels of the first label's bitmap copy for a cell
// height in mm: from 1 to 32767 whatever was typed.
int labelCopyPixels(double cellHeightMm);
