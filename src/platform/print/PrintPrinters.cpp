#include "platform/print/PrintPrinters.h"

#include "platform/os/Printers.h"
#include "platform/print/PrintRender.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

std::optional<TestPrinters> testPrinters;
PrintSpooler spooler;
std::optional<int> current;

QPageSize pageSizeOf(const PrintDocument& doc) {
    switch (doc.paperSize()) {
    case PaperSize::A3: return QPageSize(QPageSize::A3);
    case PaperSize::A4: return QPageSize(QPageSize::A4);
    case PaperSize::A5: return QPageSize(QPageSize::A5);
    case PaperSize::A6: return QPageSize(QPageSize::A6);
    case PaperSize::B5: return QPageSize(QPageSize::JisB5);
    case PaperSize::C5: return QPageSize(QPageSize::C5E);
    case PaperSize::Letter: return QPageSize(QPageSize::Letter);
    case PaperSize::Legal: return QPageSize(QPageSize::Legal);
    case PaperSize::Custom: break;
    }
    return QPageSize(QSizeF(doc.paperWidthMm(), doc.paperHeightMm()), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

}  // namespace

std::vector<std::string> systemPrinters() {
    if (testPrinters) return testPrinters->names;
    return printerNames();
}

int defaultPrinterIndex() {
    if (testPrinters) return testPrinters->defaultIndex;
    const std::string name = QPrinterInfo::defaultPrinterName().toStdString();
    if (name.empty()) return -1;
    auto list = systemPrinters();
    auto at = std::find(list.begin(), list.end(), name);
    return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

int currentPrinterIndex() {
    if (!current) current = defaultPrinterIndex();
    return *current;
}

void setCurrentPrinterIndex(int index) { current = index; }

std::string printerAt(int index) {
    auto list = systemPrinters();
    if (index >= 0 && index < static_cast<int>(list.size())) return list[index];
    int d = defaultPrinterIndex();
    if (d >= 0 && d < static_cast<int>(list.size())) return list[d];
    return testPrinters ? std::string() : QPrinterInfo::defaultPrinterName().toStdString();
}

bool printDocument(const PrintDocument& doc, int printerIndex, int from, int to) {
    const std::vector<int> pages = pageRange(doc, from, to);
    if (pages.empty()) return false;
    const std::string name = printerAt(printerIndex);
    if (spooler) return spooler(doc, name, pages);

    QPrinter printer(QPrinter::HighResolution);
    if (!name.empty()) printer.setPrinterName(QString::fromStdString(name));
    if (!printer.isValid()) return false;
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(doc),
                                      doc.orientation() == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    return paintPages(printer, printer.resolution(), doc, pages);
}

void setTestPrinters(std::optional<TestPrinters> printers) {
    testPrinters = std::move(printers);
    current.reset();
}

void setPrintSpooler(PrintSpooler s) { spooler = std::move(s); }
