#pragma once
// A printed document: a list of pages, each a display list of items in canvas
// units (1/100 mm from the paper's top-left corner). The same document is
// painted on the preview screen, written to PDF and sent to a printer.
#include "platform/print/PrintFont.h"
#include "platform/print/PrintUnits.h"

#include <QImage>

#include <string>
#include <vector>

enum class PaperSize { A3, A4, A5, A6, B5, C5, Letter, Legal, Custom };
enum class PageOrientation { Portrait, Landscape };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Portrait width and height of a standard paper in mm (Custom gives A4).
void paperSizeMm(PaperSize paper, double& widthMm, double& heightMm);
// The shop's paper list, in its order: "A3" ... "Legal".
const std::vector<std::string>& paperNames();

struct PrintPen {
    QRgb color = 0xff000000;
    double width = 0;       // canvas units; 0 draws the thinnest line
    bool visible = true;    // false: the clear pen, nothing is stroked
    bool operator==(const PrintPen&) const = default;
};

struct PrintBrush {
    QRgb color = 0xffffffff;
    bool filled = false;    // false: the clear brush
    bool operator==(const PrintBrush&) const = default;
};

enum class PrintItemKind { Text, TextBox, Line, Rectangle, Picture };

struct PrintItem {
    PrintItemKind kind = PrintItemKind::Text;
    // Canvas units. Text: its top-left corner and (x2, y2) where its measured
    // width and height end. TextBox, Rectangle, Picture: the box. Line: the
    // two ends.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
    PrintFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    PrintPen pen;
    PrintBrush brush;
    QImage picture;
};

// The captions of the page header or footer; "{DATE}", "{NUMPAGES}" and
// "{PAGE}" are replaced on every page.
struct PageCaptions {
    std::string left, centre, right;
    PrintFont font;
    bool visible = true;
    bool line = false;      // a rule between the band and the page's body

    bool hasText() const { return visible && (!left.empty() || !centre.empty() || !right.empty()); }
};

class PrintDocument;

// Draws on the document's current page with its font, pen and brush.
class PageCanvas {
public:
    explicit PageCanvas(PrintDocument& doc) : doc_(doc) {}

    PrintFont font;
    PrintPen pen;
    PrintBrush brush;

    // The text with its top-left corner at (x, y).
    void textOut(double x, double y, const std::string& text, PrintUnit unit);
    // The text inside a box, aligned; clipped to the box when painted.
    void textBox(double x1, double y1, double x2, double y2, const std::string& text, PrintUnit unit,
                 HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    void line(double x1, double y1, double x2, double y2, PrintUnit unit);
    // Outlined with the pen, filled with the brush.
    void rectangle(double x1, double y1, double x2, double y2, PrintUnit unit);
    // A picture with its top-left corner at (x, y); one picture pixel covers
    // `scale` print pixels.
    void draw(double x, double y, const QImage& picture, double scale, PrintUnit unit);

    // Width and line height of a text in the current font.
    double textWidth(const std::string& text, PrintUnit unit) const;
    double textHeight(PrintUnit unit) const;

private:
    PrintDocument& doc_;
};

class PrintDocument {
public:
    PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // Paper, as oriented.
    void setPaperSize(PaperSize paper);
    PaperSize paperSize() const { return paper_; }
    // A custom page of that size in mm (height first, as the layouts pass it).
    void setCustomPageSize(double heightMm, double widthMm);
    void setOrientation(PageOrientation o) { orientation_ = o; }
    PageOrientation orientation() const { return orientation_; }
    double pageWidth(PrintUnit unit) const;
    double pageHeight(PrintUnit unit) const;
    // Portrait width and height in mm, before orientation.
    double paperWidthMm() const { return widthMm_; }
    double paperHeightMm() const { return heightMm_; }

    void setMargins(double left, double top, double right, double bottom, PrintUnit unit);
    double marginLeft() const { return margins_[0]; }    // canvas units
    double marginTop() const { return margins_[1]; }
    double marginRight() const { return margins_[2]; }
    double marginBottom() const { return margins_[3]; }

    PageCaptions header;
    PageCaptions footer;

    // Removes every page and starts again on one empty page.
    void clear();
    // Appends a page after the last and makes it current.
    void newPage();
    // Moves the drawing to the page after the current one, appending one
    // when the current page is the last.
    void advancePage();
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int currentPage() const { return current_; }  // 1-based
    void setCurrentPage(int page);

    PageCanvas& canvas() { return canvas_; }
    const PageCanvas& canvas() const { return canvas_; }

    // The items the program drew on a page (1-based).
    const std::vector<PrintItem>& items(int page) const;
    // What is painted on a page: the header and footer bands, their fields
    // filled in, followed by the page's own items.
    std::vector<PrintItem> pageItems(int page) const;

    // Where the body of a page starts and ends, between the margins and the
    // header and footer bands (canvas units).
    double contentTop() const;
    double contentBottom() const;

    // Adds an item to the current page.
    void add(PrintItem item);

private:
    double bandHeight(const PageCaptions& c) const;
    void bandItems(const PageCaptions& c, double top, int page, std::vector<PrintItem>& out) const;

    PaperSize paper_ = PaperSize::A4;
    PageOrientation orientation_ = PageOrientation::Portrait;
    double widthMm_ = 210, heightMm_ = 297;
    double margins_[4] = {0, 0, 0, 0};
    std::vector<std::vector<PrintItem>> pages_;
    int current_ = 1;
    PageCanvas canvas_;
};
