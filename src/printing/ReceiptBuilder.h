#pragma once
// The receipt builders: a layout, a counter's grid and a date become pages
// of a print document, below whose table the counter puts its amount and
// member lines. The roll is one custom page as wide as the layout's roll and
// as long as its content; the page receipt has the layout's page size and is
// printed on A4 paper.
#include "platform/forms/GridModel.h"
#include "platform/print/GridPrint.h"
#include "printing/ReceiptLayout.h"

#include <string>
#include <vector>

// What a receipt lists: the grid columns it reads and the table headings.
enum class ReceiptKind { Lend = 0, Sale = 1, Return = 2 };
// A kind number as the counters pass it; any other number is a return.
ReceiptKind receiptKind(int kind);

// The counter's own lines below the table: the labels "應收:", "收取:" and
// "找贖:" with the three amount texts, bold, 5 mm apart; then, from the first
// amount line down and 5 mm apart, the member lines in regular style. On the
// roll the layout's footer follows and the page ends 5 mm below it.
struct CounterLines {
    std::string total, receive, change;
    std::vector<std::string> info;
    // Roll: the footer's top in mm below the first amount line; -1 puts it
    // 10 mm below the last line.
    int footFrom = -1;
    bool bold = true;  // the layout screens' samples are drawn regular
};

// The texts of a receipt table as the grid printer reads them.
class ReceiptTable : public PrintGridModel {
public:
    std::vector<std::vector<std::string>> cells;  // [row][column]
    std::vector<int> widths;                      // print pixels
    int height = 15;                              // every row, print pixels
    int fixedRows = 0;

    int rowCount() const override { return static_cast<int>(cells.size()); }
    int columnCount() const override { return static_cast<int>(widths.size()); }
    int fixedRowCount() const override { return fixedRows; }
    std::string cellText(int col, int row) const override;
    int columnWidth(int col) const override { return widths[static_cast<std::size_t>(col)]; }
    int rowHeight(int) const override { return height; }

    // Starts again with one row holding the headings, and their widths.
    void reset(const std::vector<std::string>& headings, const std::vector<int>& columnWidths);
    // A new last row of empty cells.
    void appendRow();
    // The width of all columns in mm.
    double widthMm() const;
};

// What both builders share: the document, the table and where it ended.
class ReceiptBuilder {
public:
    explicit ReceiptBuilder(PrintDocument& doc);
    virtual ~ReceiptBuilder() = default;
    ReceiptBuilder(const ReceiptBuilder&) = delete;
    ReceiptBuilder& operator=(const ReceiptBuilder&) = delete;

    // Lays out the heading, the table of the grid's item rows (row 0 is the
    // grid's heading row) and the date line "日期: " + dateText.
    virtual void prepareReceipt(const GridModel& grid, const std::string& dateText, ReceiptKind kind) = 0;
    // The counter's lines below the table.
    virtual void addCounterLines(const CounterLines& lines) = 0;
    // The sample receipt of the layout screen.
    virtual void drawSample() = 0;
    // Sends every page to the layout's printer; a printer that takes no job
    // is told in the plain message box. False when nothing was printed.
    virtual bool printReceipt() = 0;

    PrintDocument& document() { return doc_; }
    const PrintDocument& document() const { return doc_; }

    ReceiptTable table;
    int tableBottom = 0;  // canvas units; 0 until a table row sets it
    int tableLeftMm = 0;
    int tableTopMm = 0;

protected:
    // A heading text of the layout, in its font, unless its top is 0 or less.
    void drawText(const LayoutText& text);
    // A cell's text: left and top, or right and centred.
    static void writeCell(GridCellDraw& cell, bool leftAligned);
    // The amount lines: labels at labelX, amounts ending at rightX (mm), the
    // amount's width truncated to whole mm when asked; returns their first y.
    double amountLines(const CounterLines& lines, double labelX, double rightX, bool wholeMmWidths);

    PrintDocument& doc_;
    GridPrinter grid_;
};

class RollReceipt : public ReceiptBuilder {
public:
    // The page takes the layout's roll width at once.
    RollReceipt(PrintDocument& doc, RollLayout layout);

    void prepareReceipt(const GridModel& grid, const std::string& dateText, ReceiptKind kind) override;
    void addCounterLines(const CounterLines& lines) override;
    void drawSample() override;
    bool printReceipt() override;

    const RollLayout& layout() const { return layout_; }

private:
    void startPage();
    void layTable();
    void drawCell(GridCellDraw& cell);

    RollLayout layout_;
};

class PageReceipt : public ReceiptBuilder {
public:
    PageReceipt(PrintDocument& doc, PageLayout layout);

    void prepareReceipt(const GridModel& grid, const std::string& dateText, ReceiptKind kind) override;
    void addCounterLines(const CounterLines& lines) override;
    void drawSample() override;
    bool printReceipt() override;

    const PageLayout& layout() const { return layout_; }

private:
    // The table's rows for the layout's row count, row 0 fixed when there are more.
    void sizeRows();
    // Every drawn part of the page from the logo to the date line.
    void drawPage(const std::string& dateText);
    void drawCell(GridCellDraw& cell);

    PageLayout layout_;
};
