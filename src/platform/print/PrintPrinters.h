#pragma once
// Printers for page printing. The list is the system's printer list of
// platform/os (printerNames(), CUPS order), the same one the raw jobs and
// every stored printer index use; an index outside it means the default
// printer.
#include "platform/print/PrintDocument.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

std::vector<std::string> systemPrinters();
// Index of the default printer in the list; -1 when there is none.
int defaultPrinterIndex();

// The application's printer, chosen last by a print command; at first the
// default printer.
int currentPrinterIndex();
void setCurrentPrinterIndex(int index);

// The printer an index names: past either end of the list, the default
// printer ("" when the system has no default either).
std::string printerAt(int index);

// Prints pages `from` to `to` of the document (cut to the pages it has) on
// the printer at `printerIndex`. False when no page was sent.
bool printDocument(const PrintDocument& doc, int printerIndex, int from, int to);

// Test seams: a printer list in place of the system's, and a spooler that
// receives the jobs in place of the printers.
struct TestPrinters {
    std::vector<std::string> names;
    int defaultIndex = -1;
};
void setTestPrinters(std::optional<TestPrinters> printers);
using PrintSpooler =
    std::function<bool(const PrintDocument& doc, const std::string& printer, const std::vector<int>& pages)>;
void setPrintSpooler(PrintSpooler spooler);
