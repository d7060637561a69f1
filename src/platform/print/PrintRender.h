#pragma once
// Paints a document's display lists: on the preview screen, into a PDF file
// and onto a printer.
#include "platform/print/PrintDocument.h"

#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// Paints display-list items; the painter's coordinates are canvas units
// from the paper's top-left corner.
void paintItems(QPainter& painter, const std::vector<PrintItem>& items);
// Paints one page (1-based), its header and footer included.
void paintPage(QPainter& painter, const PrintDocument& doc, int page);

// The pages from `from` to `to` that the document has, in order; a range
// reaching past either end is cut to the document.
std::vector<int> pageRange(const PrintDocument& doc, int from, int to);

// Writes the listed pages as a PDF of the document's paper size; false when
// the file cannot be written or there is no page to write.
// Paints the pages in turn on a paged device whose resolution is `dpi` dots
// per inch (a printer, a PDF writer); false when the device refused a page.
bool paintPages(QPagedPaintDevice& device, int dpi, const PrintDocument& doc, const std::vector<int>& pages);

bool writePdf(const PrintDocument& doc, const std::string& path, const std::vector<int>& pages);
bool writePdf(const PrintDocument& doc, const std::string& path);
