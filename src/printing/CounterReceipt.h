#pragma once
// The receipt a counter prints, on the layout the settings choose: the roll
// layout when Config.receiptType is 0, the A4 layout otherwise. Creating it
// reads the layout record, inserting the design one into the open
// transaction (not committed) when there is none.
//
//   CounterReceipt receipt(config->receiptType);
//   if (todayBook->rowCount() > 1) receipt.prepare(*todayBook, receiptDateText(), ReceiptKind::Lend);
//   receipt.addCounterLines({total->text(), receive->text(), change->text(),
//                            {"會員: " + memberId->text(), "總套票: " + payCoupon->text()}});
//   receipt.print();
//
// Tests read receipt.document() (or catch the job with setPrintSpooler).
#include "printing/ReceiptBuilder.h"

#include <memory>
#include <string>

class CounterReceipt {
public:
    explicit CounterReceipt(int receiptType);
    ~CounterReceipt();

    bool isRoll() const { return roll_; }

    // The heading, the table from the grid's item rows (row 0 is the grid's
    // heading row; the grid's columns are read by position) and the date
    // line. The roll lays out no table, not even its heading, when the grid
    // has no item row; the A4 table always has its rows.
    void prepare(const GridModel& grid, const std::string& dateText, ReceiptKind kind);
    // The amounts and member lines below the table; on the roll also the
    // layout's footer and the page length.
    void addCounterLines(const CounterLines& lines);
    // Prints on the layout's printer; a failure is shown in the plain
    // message box and gives false.
    bool print();

    const PrintDocument& document() const { return doc_; }
    const ReceiptBuilder& builder() const { return *builder_; }

private:
    bool roll_;
    PrintDocument doc_;
    std::unique_ptr<ReceiptBuilder> builder_;
};

// The date and time a receipt shows: "2024/03/07 14:05:09".
std::string receiptDateText();
