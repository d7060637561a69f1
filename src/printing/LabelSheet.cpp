#include "printing/LabelSheet.h"

#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct Format {
    const char* name;
    TBarcodeType type;
    int checkedLength;  // digits before the check digit; 0: no check digit
};

constexpr Format formats[labelFormatCount] = {
    {"Code 128B", bcCode128B, 0}, {"EAN128B", bcCodeEAN128B, 0},      {"Code 39", bcCode39, 0},
    {"Code 93", bcCode93, 0},     {"Code 25", bcCode_2_5_interleaved, 0}, {"EAN13", bcCodeEAN13, 12},
    {"EAN8", bcCodeEAN8, 7},      {"UPC_A", bcCodeUPC_A, 11}};

// Offsets of the block.
enum Offset : std::size_t {
    oPrefix = 0, oStart = 24, oIncrement = 28, oDisplayText = 32, oBarHeight = 36, oPaper = 44,
    oPageHeight = 48, oPageWidth = 56, oPages = 64, oTopMargin = 72, oLeftMargin = 80, oRightMargin = 88,
    oBottomMargin = 96, oCellHeight = 104, oCellWidth = 112, oColumns = 120, oRows = 136, oDigits = 152,
    oCodeFormat = 156, oHorizontal = 272, oVertical = 280, oLines = 292, oLineAcross = 536, oLineDown = 560,
    oPrintBarcode = 584, oPrintString = 585, oPrinter = 588,
};
constexpr std::size_t prefixBytes = labelPrefixBytes, lineBytes = labelLineBytes, blockBytes = 592,
                      fontBytes = LogFont::byteSize;

using Block = std::array<std::uint8_t, blockBytes>;

template <class T>
T get(const Block& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);  // the file is little-endian, as this machine
    return v;
}

template <class T>
void put(Block& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

std::string getText(const Block& b, std::size_t at, std::size_t size) {
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return fromCp950(std::string_view(p, strnlen(p, size)));
}

void putText(Block& b, std::size_t at, std::size_t size, const std::string& text) {
    const std::string bytes = toCp950(cutBig5(text, size));
    std::memset(b.data() + at, 0, size);
    std::memcpy(b.data() + at, bytes.data(), std::min(bytes.size(), size));
}

// A record no font could have been made from.
bool damaged(const LogFont& f) { return f.height < -1000 || f.height > 1000 || f.weight < 0 || f.weight > 1000; }

std::string padded(long long number, int digits) {
    std::string t = std::to_string(number);
    if (static_cast<int>(t.size()) < digits) t.insert(0, static_cast<std::size_t>(digits) - t.size(), '0');
    return t;
}

bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first character moved on to the next character code.
void advanceFirst(std::string& prefix) {
    if (prefix.empty()) return;
    std::size_t end = 0;
    const char32_t first = nextCodePoint(prefix, end);
    std::string next;
    appendUtf8(next, first + 1);
    prefix.replace(0, end, next);
}

// A custom page is at most a metre across and down.
constexpr double largestPageMm = 1000;

bool within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// Each number of a block read from a file that no sheet could hold takes its
// design value: not finite, a size or margin beyond the page, more cells or
// pages than a sheet run takes.
void keepToThePage(LabelSettings& s) {
    const LabelSettings design;
    auto keep = [](auto& value, bool fits, auto fallback) {
        if (!fits) value = fallback;
    };
    auto pageFits = [](double size) { return within(size, 0, largestPageMm) && size > 0; };
    keep(s.pageHeight, pageFits(s.pageHeight), design.pageHeight);
    keep(s.pageWidth, pageFits(s.pageWidth), design.pageWidth);
    double width = s.pageWidth, height = s.pageHeight;
    if (s.paper != customPaper) paperSizeMm(static_cast<PaperSize>(s.paper), width, height);

    keep(s.topMargin, within(s.topMargin, -height, height), design.topMargin);
    keep(s.bottomMargin, within(s.bottomMargin, -height, height), design.bottomMargin);
    keep(s.leftMargin, within(s.leftMargin, -width, width), design.leftMargin);
    keep(s.rightMargin, within(s.rightMargin, -width, width), design.rightMargin);
    keep(s.cellHeight, within(s.cellHeight, 0, height), design.cellHeight);
    keep(s.cellWidth, within(s.cellWidth, 0, width), design.cellWidth);
    keep(s.horizontal, within(s.horizontal, -width, width), design.horizontal);
    keep(s.vertical, within(s.vertical, -height, height), design.vertical);
    for (std::size_t i = 0; i < 3; ++i) {
        keep(s.lineAcross[i], within(s.lineAcross[i], -width, width), design.lineAcross[i]);
        keep(s.lineDown[i], within(s.lineDown[i], -height, height), design.lineDown[i]);
    }
    keep(s.columns, s.columns >= 0 && s.columns <= maxLabelCells, design.columns);
    keep(s.rows, s.rows >= 0 && s.rows <= maxLabelCells, design.rows);
    // Each cell costs a symbol's drawing: a grid past any sheet's would hold
    // the preview for minutes.
    if (s.columns * s.rows > maxLabelCells) {
        s.columns = design.columns;
        s.rows = design.rows;
    }
    keep(s.pages, s.pages >= 0 && s.pages <= maxLabelPages, design.pages);
}

}  // namespace

const char* labelFormatName(int format) { return formats[format].name; }

TBarcodeType labelFormatType(int format) { return formats[format].type; }

LogFont LabelFonts::font(int height, bool bold, const std::string& face) {
    LogFont f;
    f.height = height;
    f.weight = bold ? 700 : 400;
    f.faceName = face;
    if (big5Length(face) != face.size()) f.charSet = LogFont::chineseBig5Charset;
    return f;
}

std::optional<LabelSettings> readLabelFile(const std::string& path, LabelFonts& fonts, LabelFontsRead& read) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LabelSettings s;
    Block& b = s.block;
    b.fill(0);
    std::memcpy(b.data(), bytes.data(), std::min(bytes.size(), blockBytes));
    s.prefix = getText(b, oPrefix, prefixBytes);
    s.start = get<std::int32_t>(b, oStart);
    s.increment = get<std::int32_t>(b, oIncrement);
    s.displayText = b[oDisplayText] != 0;
    s.barHeight = std::clamp(get<std::int32_t>(b, oBarHeight), 1, 100);
    s.paper = get<std::int32_t>(b, oPaper);
    if (s.paper < 0 || s.paper >= labelPaperCount) s.paper = 1;
    s.pageHeight = get<double>(b, oPageHeight);
    s.pageWidth = get<double>(b, oPageWidth);
    s.pages = get<std::int32_t>(b, oPages);
    s.topMargin = get<double>(b, oTopMargin);
    s.leftMargin = get<double>(b, oLeftMargin);
    s.rightMargin = get<double>(b, oRightMargin);
    s.bottomMargin = get<double>(b, oBottomMargin);
    s.cellHeight = get<double>(b, oCellHeight);
    s.cellWidth = get<double>(b, oCellWidth);
    s.columns = get<std::int32_t>(b, oColumns);
    s.rows = get<std::int32_t>(b, oRows);
    s.digits = std::clamp(get<std::int32_t>(b, oDigits), 0, 40);
    s.codeFormat = get<std::int16_t>(b, oCodeFormat);
    if (s.codeFormat < 0 || s.codeFormat >= labelFormatCount) s.codeFormat = 0;
    s.horizontal = get<double>(b, oHorizontal);
    s.vertical = get<double>(b, oVertical);
    for (std::size_t i = 0; i < 3; ++i) {
        s.lines[i] = getText(b, oLines + i * lineBytes, lineBytes);
        s.lineAcross[i] = get<double>(b, oLineAcross + i * 8);
        s.lineDown[i] = get<double>(b, oLineDown + i * 8);
    }
    s.printBarcode = b[oPrintBarcode] != 0;
    s.printString = b[oPrintString] != 0;
    s.printer = get<std::int32_t>(b, oPrinter);
    keepToThePage(s);

    LogFont* targets[4] = {&fonts.code, &fonts.lines[0], &fonts.lines[1], &fonts.lines[2]};
    bool* flags[4] = {&read.code, &read.lines[0], &read.lines[1], &read.lines[2]};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = blockBytes + i * fontBytes;
        if (bytes.size() < at + fontBytes) break;
        const LogFont f = LogFont::fromBytes(std::string_view(bytes).substr(at, fontBytes));
        if (damaged(f)) continue;
        *targets[i] = f;
        *flags[i] = true;
    }
    return s;
}

std::array<std::uint8_t, 592> labelBlock(const LabelSettings& s) {
    Block b = s.block;
    putText(b, oPrefix, prefixBytes, s.codeFormat < 2 ? s.prefix : upperAscii(s.prefix));
    put<std::int32_t>(b, oStart, s.start);
    put<std::int32_t>(b, oIncrement, s.increment);
    b[oDisplayText] = s.displayText ? 1 : 0;
    put<std::int32_t>(b, oBarHeight, s.barHeight);
    put<std::int32_t>(b, oPaper, s.paper);
    put<double>(b, oPageHeight, s.pageHeight);
    put<double>(b, oPageWidth, s.pageWidth);
    put<std::int32_t>(b, oPages, s.pages);
    put<double>(b, oTopMargin, s.topMargin);
    put<double>(b, oLeftMargin, s.leftMargin);
    put<double>(b, oRightMargin, s.rightMargin);
    put<double>(b, oBottomMargin, s.bottomMargin);
    put<double>(b, oCellHeight, s.cellHeight);
    put<double>(b, oCellWidth, s.cellWidth);
    put<std::int32_t>(b, oColumns, s.columns);
    put<std::int32_t>(b, oRows, s.rows);
    put<std::int32_t>(b, oDigits, s.digits);
    put<std::int16_t>(b, oCodeFormat, static_cast<std::int16_t>(s.codeFormat));
    put<double>(b, oHorizontal, s.horizontal);
    put<double>(b, oVertical, s.vertical);
    for (std::size_t i = 0; i < 3; ++i) {
        putText(b, oLines + i * lineBytes, lineBytes, s.lines[i]);
        put<double>(b, oLineAcross + i * 8, s.lineAcross[i]);
        put<double>(b, oLineDown + i * 8, s.lineDown[i]);
    }
    b[oPrintBarcode] = s.printBarcode ? 1 : 0;
    b[oPrintString] = s.printString ? 1 : 0;
    put<std::int32_t>(b, oPrinter, s.printer);
    return b;
}

bool writeLabelFile(const std::string& path, const LabelSettings& settings, const LabelFonts& fonts) {
    const Block b = labelBlock(settings);
    std::string bytes(reinterpret_cast<const char*>(b.data()), b.size());
    for (const LogFont* f : {&fonts.code, &fonts.lines[0], &fonts.lines[1], &fonts.lines[2]}) bytes += f->toBytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

LabelCode nextLabelCode(LabelRun& run, int digits, int codeFormat) {
    std::string code = run.prefix;
    if (digits > 0) {
        std::string number = padded(run.number, digits);
        if (static_cast<int>(number.size()) > digits) {
            advanceFirst(run.prefix);
            run.number = 1;
            number = padded(run.number, digits);
        }
        code = run.prefix + number;
    }
    const Format& f = formats[codeFormat];
    if (f.checkedLength > 0 || f.type == bcCode_2_5_interleaved) {
        if (!allDigits(code)) return {"", std::string(f.name) + " 條碼的首字串必須是數字."};
    }
    if (f.checkedLength > 0) {
        const auto n = static_cast<std::size_t>(f.checkedLength);
        if (code.size() < n) code.insert(0, n - code.size(), '0');
        code = CheckSumModulo10(code.substr(0, n));
    }
    return {code, ""};
}

namespace {
constexpr const char* symbolRefused = "條碼的首字串必須是數字.";
}  // namespace

int labelBarPixels(int barHeightMm) { return barHeightMm * 1123 / 297; }

int labelCopyPixels(double cellHeightMm) {
    // A height no image can take is cut to one that can.
    const double pixels = cellHeightMm * 1123 / 297;
    return pixels >= 1 ? static_cast<int>(std::min(pixels, 32767.0)) : 1;
}

void setLabelPaper(PrintDocument& doc, const LabelSettings& s) {
    if (s.paper == customPaper)
        doc.setCustomPageSize(s.pageHeight, s.pageWidth);
    else
        doc.setPaperSize(static_cast<PaperSize>(s.paper));
}

LabelPageResult drawLabelPage(PrintDocument& doc, const LabelSettings& s, const LabelFonts& fonts, TZqBarcode& symbol,
                              LabelRun& run, QImage* firstLabel) {
    const double pageWidth = doc.pageWidth(PrintUnit::Millimetres);
    const double pageHeight = doc.pageHeight(PrintUnit::Millimetres);
    // Cells of no size all stand on the first; no sheet has more than a
    // thousand cells across or down.
    const int columns = std::min(s.columns, s.cellWidth > 0 ? 1000 : 1);
    const int rows = std::min(s.rows, s.cellHeight > 0 ? 1000 : 1);
    PageCanvas& canvas = doc.canvas();
    for (int r = 0; r < rows && s.topMargin + r * s.cellHeight <= pageHeight; ++r) {
        const double top = s.topMargin + r * s.cellHeight;
        for (int c = 0; c < columns && s.leftMargin + c * s.cellWidth <= pageWidth; ++c) {
            const double left = s.leftMargin + c * s.cellWidth;
            if (s.printBarcode) {
                LabelCode code = nextLabelCode(run, s.digits, s.codeFormat);
                if (!code.error.empty()) return {code.error, true};
                symbol.SetText(code.text);
                if (r == 0 && c == 0) {
                    int width = 0;
                    try {
                        width = symbol.GetWidth();
                    } catch (const std::exception&) {
                        return {symbolRefused, false};
                    }
                    if (firstLabel) {
                        if (firstLabel->width() < width + 5)
                            *firstLabel = QImage(width + 5, firstLabel->height(), QImage::Format_RGB32);
                        firstLabel->fill(Qt::white);
                        symbol.SetLeft(0);
                        symbol.SetTop(0);
                        QPainter painter(firstLabel);
                        symbol.DrawBarcode(painter);
                    }
                }
                symbol.SetLeft(truncMeasure(left + s.horizontal, PrintUnit::Millimetres, PrintUnit::Pixels));
                symbol.SetTop(truncMeasure(top + s.vertical, PrintUnit::Millimetres, PrintUnit::Pixels));
                // A prefix moved on past the symbology's set fails on a later cell.
                try {
                    symbol.DrawBarcode(canvas);
                } catch (const std::exception&) {
                    return {symbolRefused, false};
                }
                run.number += s.increment;
            }
            if (s.printString) {
                for (std::size_t i = 0; i < 3; ++i) {
                    canvas.font = fontFromLogFont(fonts.lines[i].toBytes(), clBlack);
                    if (s.lineAcross[i] >= 0 && s.lineDown[i] >= 0)
                        canvas.textOut(left + s.lineAcross[i], top + s.lineDown[i], s.lines[i], PrintUnit::Millimetres);
                }
            }
        }
    }
    return {};
}
