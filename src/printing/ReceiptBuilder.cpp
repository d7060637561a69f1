#include "printing/ReceiptBuilder.h"

#include "platform/forms/ModalHost.h"
#include "platform/print/PrintPrinters.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* sampleDate = "20/12/2002 13:59";
constexpr const char* sampleMember = "會員: 1 陳大文";
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);

struct Column {
    const char* heading;
    int width;
};

std::vector<std::string> headings(const std::vector<Column>& columns) {
    std::vector<std::string> h;
    for (const auto& c : columns) h.emplace_back(c.heading);
    return h;
}

std::vector<int> widths(const std::vector<Column>& columns) {
    std::vector<int> w;
    for (const auto& c : columns) w.push_back(c.width);
    return w;
}

std::vector<std::string> rollHeadings(ReceiptKind kind) {
    switch (kind) {
    case ReceiptKind::Lend: return {"名稱", "期", "交還", "款項"};
    case ReceiptKind::Sale: return {"名稱", "期", "數量", "金額"};
    case ReceiptKind::Return: break;
    }
    return {"名稱", "期", "過期", "罰款"};
}

std::vector<Column> pageColumns(ReceiptKind kind) {
    switch (kind) {
    case ReceiptKind::Lend:
        return {{"類別", 50}, {"名稱", 250}, {"期", 50}, {"交還", 90}, {"按金", 90}, {"租金", 90}, {"套票", 90}};
    case ReceiptKind::Sale:
        return {{"類別", 50}, {"名稱", 340}, {"期", 50}, {"金額", 90}, {"數量", 90}, {"總金額", 90}};
    case ReceiptKind::Return: break;
    }
    return {{"類別", 50}, {"名稱", 210}, {"期", 50}, {"租借", 80}, {"交還", 80}, {"過期", 80}, {"罰款", 80}, {"罰票", 80}};
}

// The columns the page layout screen's sample shows.
const std::vector<Column> pageSampleColumns = {{"名稱", 300}, {"期", 50},   {"交還", 90},
                                               {"按金", 90},  {"租金", 90}, {"套票", 90}};

// Two amounts in one cell: the money, the coupons, or both with "/".
std::string bothAmounts(const std::string& money, const std::string& coupons, bool moneyMissing, bool couponsMissing) {
    if (moneyMissing) return coupons;
    if (couponsMissing) return money;
    return money + "/" + coupons;
}

int printerIndexIn(int index) {
    return index >= 0 && index < static_cast<int>(systemPrinters().size()) ? index : -1;
}

bool sendToPrinter(const PrintDocument& doc, int printerIndex) {
    if (printDocument(doc, printerIndex, 1, doc.pageCount())) return true;
    plainMessageBox("列印失敗.");
    return false;
}

}  // namespace

ReceiptKind receiptKind(int kind) {
    return kind == 0 ? ReceiptKind::Lend : kind == 1 ? ReceiptKind::Sale : ReceiptKind::Return;
}

// ---- table ----

std::string ReceiptTable::cellText(int col, int row) const {
    return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void ReceiptTable::reset(const std::vector<std::string>& h, const std::vector<int>& columnWidths) {
    widths = columnWidths;
    cells.assign(1, h);
    cells[0].resize(widths.size());
}

void ReceiptTable::appendRow() { cells.emplace_back(widths.size()); }

double ReceiptTable::widthMm() const {
    int px = 0;
    for (int w : widths) px += w;
    return convertMeasure(px, PrintUnit::Pixels, PrintUnit::Millimetres);
}

// ---- shared ----

ReceiptBuilder::ReceiptBuilder(PrintDocument& doc) : doc_(doc), grid_(doc) {
    doc_.setMargins(0, 0, 0, 0, PrintUnit::Millimetres);
    grid_.grid = &table;
}

void ReceiptBuilder::drawText(const LayoutText& text) {
    if (text.top <= 0) return;
    doc_.canvas().font = text.font.print();
    doc_.canvas().textOut(text.left, text.top, text.text, PrintUnit::Millimetres);
}

void ReceiptBuilder::writeCell(GridCellDraw& cell, bool leftAligned) {
    if (leftAligned)
        cell.canvas.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units);
    else
        cell.canvas.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units, HAlign::Right,
                            VAlign::Center);
}

double ReceiptBuilder::amountLines(const CounterLines& lines, double labelX, double rightX, bool wholeMmWidths) {
    PageCanvas& canvas = doc_.canvas();
    const double y = truncMeasure(tableBottom, PrintUnit::Units, PrintUnit::Millimetres) + 5;
    canvas.font.bold = lines.bold;
    const std::pair<const char*, const std::string*> amounts[] = {
        {"應收:", &lines.total}, {"收取:", &lines.receive}, {"找贖:", &lines.change}};
    double at = y;
    for (const auto& [label, amount] : amounts) {
        double w = canvas.textWidth(*amount, PrintUnit::Millimetres);
        if (wholeMmWidths) w = truncTowardZero(w);
        canvas.textOut(labelX, at, label, PrintUnit::Millimetres);
        canvas.textOut(rightX - w, at, *amount, PrintUnit::Millimetres);
        at += 5;
    }
    canvas.font.bold = false;
    return y;
}

// ---- roll ----

RollReceipt::RollReceipt(PrintDocument& doc, RollLayout layout) : ReceiptBuilder(doc), layout_(std::move(layout)) {
    doc_.setCustomPageSize(doc_.paperHeightMm(), layout_.pageWidth);
    // Without a table the counter's lines still start at the table's edge.
    tableLeftMm = layout_.tableLeft;
    tableTopMm = layout_.tableTop;
    grid_.options = 0;
    grid_.cellPen.color = white;
    // The roll is one page however long the table grows.
    grid_.bottomCutOff = -std::numeric_limits<double>::max() / 4;
    grid_.onDrawCell = [this](GridCellDraw& cell) { drawCell(cell); };
}

void RollReceipt::startPage() {
    table.height = layout_.tableHeight;
    doc_.setCustomPageSize(doc_.paperHeightMm(), layout_.pageWidth);
    doc_.clear();
    for (const LayoutText* text : {&layout_.chinese, &layout_.english, &layout_.title}) drawText(*text);
    tableLeftMm = layout_.tableLeft;
    tableTopMm = layout_.tableTop;
    doc_.canvas().font = layout_.tableFont.print();
}

void RollReceipt::layTable() {
    grid_.cellFont = layout_.tableFont.print();
    grid_.fixedFont = grid_.cellFont;
    grid_.gridToPage(tableLeftMm, tableTopMm, PrintUnit::Millimetres);
}

void RollReceipt::prepareReceipt(const GridModel& grid, const std::string& dateText, ReceiptKind kind) {
    table.reset(rollHeadings(kind),
                {layout_.idWidth, layout_.productWidth, layout_.quantityWidth, layout_.priceWidth});
    startPage();
    for (int r = 1; r < grid.rowCount(); ++r) {
        table.appendRow();
        auto& row = table.cells.back();
        row[1] = grid.cellText(3, r);
        switch (kind) {
        case ReceiptKind::Lend: {
            const std::string rent = grid.cellText(6, r), coupons = grid.cellText(7, r);
            row[2] = grid.cellText(4, r);
            row[3] = bothAmounts(rent, coupons, rent == "0", coupons == "0");
            break;
        }
        case ReceiptKind::Sale:
            row[2] = grid.cellText(5, r);
            row[3] = grid.cellText(6, r);
            break;
        case ReceiptKind::Return: {
            const std::string fine = grid.cellText(7, r), coupons = grid.cellText(8, r);
            row[2] = grid.cellText(5, r);
            row[3] = bothAmounts(fine, coupons, fine.empty(), coupons.empty());
            break;
        }
        }
        const auto lines = wrapReceiptName(grid.cellText(2, r), layout_.charCount);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) table.appendRow();
            table.cells.back()[0] = lines[i];
        }
    }
    if (grid.rowCount() < 2)
        tableBottom = truncMeasure(tableTopMm, PrintUnit::Millimetres, PrintUnit::Units);
    else
        layTable();
    PageCanvas& canvas = doc_.canvas();
    canvas.font = layout_.tableFont.print();
    canvas.font.size = 10;
    canvas.textOut(tableLeftMm, tableTopMm - 6, "日期: " + dateText, PrintUnit::Millimetres);
}

void RollReceipt::drawCell(GridCellDraw& cell) {
    if (cell.right - cell.left < 600) return;
    PageCanvas& c = cell.canvas;
    c.pen = PrintPen{white};
    writeCell(cell, cell.col <= 1);
    c.pen = PrintPen{black};
    if (cell.row == 0) c.line(cell.left, cell.top, cell.right, cell.top, PrintUnit::Units);
    if (cell.row == table.rowCount() - 1) {
        tableBottom = truncTowardZero(cell.bottom);
        c.line(cell.left, cell.bottom, cell.right, cell.bottom, PrintUnit::Units);
    }
}

void RollReceipt::addCounterLines(const CounterLines& lines) {
    PageCanvas& canvas = doc_.canvas();
    const bool narrow = layout_.pageWidth < 60;
    canvas.font.size = narrow ? 8 : 10;
    const double right =
        tableLeftMm + convertMeasure(layout_.idWidth + layout_.productWidth + layout_.quantityWidth + layout_.priceWidth,
                                     PrintUnit::Pixels, PrintUnit::Millimetres);
    const double y = amountLines(lines, right - (narrow ? 15 : 22), right, false);
    double last = y + 10;
    for (std::size_t i = 0; i < lines.info.size(); ++i) {
        const double at = y + 5.0 * static_cast<double>(i);
        canvas.textOut(tableLeftMm, at, lines.info[i], PrintUnit::Millimetres);
        last = std::max(last, at);
    }
    double footY = lines.footFrom >= 0 ? y + lines.footFrom : last + 10;
    if (layout_.footLeft > 0) {
        canvas.font = layout_.footFont.print();
        for (const auto& line : memoLines(layout_.foot)) {
            canvas.textOut(layout_.footLeft, footY, line, PrintUnit::Millimetres);
            footY += 4;
        }
    }
    doc_.setCustomPageSize(footY + 5, doc_.paperWidthMm());
}

void RollReceipt::drawSample() {
    layout_.charCount = std::max(layout_.charCount, 10);
    table.reset(rollHeadings(ReceiptKind::Lend),
                {layout_.idWidth, layout_.productWidth, layout_.quantityWidth, layout_.priceWidth});
    table.appendRow();
    const auto lines = wrapReceiptName("123456789012345678901234567890", layout_.charCount);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) table.appendRow();
        table.cells.back()[0] = lines[i];
    }
    table.cells[1][1] = "1";
    table.cells[1][2] = "23/12";
    table.cells[1][3] = "5";
    startPage();
    layTable();
    PageCanvas& canvas = doc_.canvas();
    canvas.font = layout_.tableFont.print();
    canvas.font.size = 10;
    canvas.textOut(tableLeftMm, tableTopMm - 6, std::string("日期: ") + sampleDate, PrintUnit::Millimetres);
    CounterLines sample{"4000", "5000", "1000", {sampleMember, "總租金: 50", "總套票: 0"}};
    sample.bold = false;
    addCounterLines(sample);
}

bool RollReceipt::printReceipt() {
    setCurrentPrinterIndex(printerIndexIn(layout_.printer));
    return sendToPrinter(doc_, currentPrinterIndex());
}

// ---- page ----

PageReceipt::PageReceipt(PrintDocument& doc, PageLayout layout) : ReceiptBuilder(doc), layout_(std::move(layout)) {
    doc_.setCustomPageSize(layout_.pageHeight, layout_.pageWidth);
    tableLeftMm = layout_.tableLeft;
    tableTopMm = layout_.tableTop;
    grid_.options = gmFixed3D;
    grid_.onDrawCell = [this](GridCellDraw& cell) { drawCell(cell); };
}

void PageReceipt::sizeRows() {
    const int rows = std::max(layout_.row, 0) + 1;
    table.cells.resize(1);
    for (int r = 1; r < rows; ++r) table.appendRow();
    table.fixedRows = rows > 1 ? 1 : 0;
    table.height = layout_.tableHeight;
}

void PageReceipt::prepareReceipt(const GridModel& grid, const std::string& dateText, ReceiptKind kind) {
    const auto columns = pageColumns(kind);
    table.reset(headings(columns), widths(columns));
    sizeRows();
    const int items = std::min(grid.rowCount(), table.rowCount());
    for (int r = 1; r < items; ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            table.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = grid.cellText(c + 1, r);
    drawPage(dateText);
}

void PageReceipt::drawPage(const std::string& dateText) {
    doc_.setCustomPageSize(layout_.pageHeight, layout_.pageWidth);
    doc_.clear();
    PageCanvas& canvas = doc_.canvas();
    if (!layout_.image.isNull())
        canvas.draw(layout_.imageLeft, layout_.imageTop, layout_.image, 1, PrintUnit::Millimetres);
    drawText(layout_.chinese);
    drawText(layout_.english);
    // The address and the footer are blocks of lines 4 mm apart.
    for (const LayoutText& block : {layout_.address, LayoutText{layout_.foot, layout_.footTop, layout_.footLeft, layout_.footFont}}) {
        if (block.top <= 0) continue;
        canvas.font = block.font.print();
        int i = 0;
        for (const auto& line : memoLines(block.text))
            canvas.textOut(block.left, block.top + 4 * i++, line, PrintUnit::Millimetres);
    }
    drawText(layout_.title);
    tableLeftMm = layout_.tableLeft;
    tableTopMm = layout_.tableTop;
    grid_.cellFont = layout_.tableFont.print();
    grid_.fixedFont = grid_.cellFont;
    grid_.gridToPage(tableLeftMm, tableTopMm, PrintUnit::Millimetres);
    canvas.font = layout_.tableFont.print();
    canvas.font.bold = false;
    canvas.font.size = 12;
    canvas.textOut(tableLeftMm, tableTopMm - 5, "日期: " + dateText, PrintUnit::Millimetres);
}

void PageReceipt::drawCell(GridCellDraw& cell) {
    PageCanvas& c = cell.canvas;
    if (cell.fixed) {
        const PrintPen pen = c.pen;
        c.pen.visible = false;
        c.brush = PrintBrush{qRgb(0xd4, 0xd0, 0xc8), true};
        c.rectangle(cell.left, cell.top, cell.right, cell.bottom, PrintUnit::Units);
        c.brush = PrintBrush{};
        c.pen = pen;
    }
    writeCell(cell, cell.col <= 2);
    c.pen = PrintPen{black};
    const bool last = cell.row == table.rowCount() - 1;
    if (cell.row == 0) {
        c.line(cell.left, cell.top, cell.right, cell.top, PrintUnit::Units);
        c.line(cell.left, cell.bottom, cell.right, cell.bottom, PrintUnit::Units);
    }
    if (last) c.line(cell.left, cell.bottom, cell.right, cell.bottom, PrintUnit::Units);
    c.line(cell.left, cell.top, cell.left, cell.bottom, PrintUnit::Units);
    c.line(cell.right, cell.top, cell.right, cell.bottom, PrintUnit::Units);
    if (last) tableBottom = truncTowardZero(cell.bottom);
}

void PageReceipt::addCounterLines(const CounterLines& lines) {
    const double y = amountLines(lines, 160, 190, true);
    PageCanvas& canvas = doc_.canvas();
    for (std::size_t i = 0; i < lines.info.size(); ++i)
        canvas.textOut(110, y + 5.0 * static_cast<double>(i), lines.info[i], PrintUnit::Millimetres);
}

void PageReceipt::drawSample() {
    table.reset(headings(pageSampleColumns), widths(pageSampleColumns));
    sizeRows();
    if (table.rowCount() > 3) {
        table.cells[1] = {"魔法少年 第一部", "1", "19/12", "100", "5", "0"};
        table.cells[2] = {"星空下的約定", "2", "29/12", "150", "10", "0"};
    }
    drawPage(sampleDate);
    addCounterLines({"4000.00", "5000.00", "1000.00", {sampleMember, "總租金: 15", "總套票: 0"}});
}

bool PageReceipt::printReceipt() {
    doc_.setPaperSize(PaperSize::A4);
    const bool sent = sendToPrinter(doc_, printerIndexIn(layout_.printer));
    doc_.setCustomPageSize(layout_.pageHeight, layout_.pageWidth);
    return sent;
}
