#include "platform/print/PrintDocument.h"

#include "platform/os/Clock.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

struct Paper {
    const char* name;
    double widthMm, heightMm;
};

// B5 is the JIS size and C5 the envelope.
constexpr Paper papers[] = {
    {"A3", 297, 420},   {"A4", 210, 297},      {"A5", 148, 210},      {"A6", 105, 148},
    {"B5", 182, 257},   {"C5", 162, 229},      {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};

// Space between a caption band and the page's body.
constexpr double bandGap = 100;  // 1 mm

void replaceAll(std::string& s, const std::string& field, const std::string& value) {
    for (std::size_t at = s.find(field); at != std::string::npos; at = s.find(field, at + value.size()))
        s.replace(at, field.size(), value);
}

}  // namespace

void paperSizeMm(PaperSize paper, double& widthMm, double& heightMm) {
    int i = static_cast<int>(paper);
    if (paper == PaperSize::Custom) i = 1;
    widthMm = papers[i].widthMm;
    heightMm = papers[i].heightMm;
}

const std::vector<std::string>& paperNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& p : papers) n.emplace_back(p.name);
        return n;
    }();
    return names;
}

// ---- canvas ----

void PageCanvas::textOut(double x, double y, const std::string& text, PrintUnit unit) {
    PrintItem it;
    it.kind = PrintItemKind::Text;
    it.x1 = toUnits(x, unit);
    it.y1 = toUnits(y, unit);
    it.x2 = it.x1 + textWidthUnits(font, text);
    it.y2 = it.y1 + textHeightUnits(font);
    it.text = text;
    it.font = font;
    it.pen = pen;
    it.brush = brush;
    doc_.add(std::move(it));
}

void PageCanvas::textBox(double x1, double y1, double x2, double y2, const std::string& text, PrintUnit unit,
                         HAlign h, VAlign v) {
    PrintItem it;
    it.kind = PrintItemKind::TextBox;
    it.x1 = toUnits(x1, unit);
    it.y1 = toUnits(y1, unit);
    it.x2 = toUnits(x2, unit);
    it.y2 = toUnits(y2, unit);
    it.text = text;
    it.font = font;
    it.hAlign = h;
    it.vAlign = v;
    it.pen = pen;
    it.brush = brush;
    doc_.add(std::move(it));
}

void PageCanvas::line(double x1, double y1, double x2, double y2, PrintUnit unit) {
    PrintItem it;
    it.kind = PrintItemKind::Line;
    it.x1 = toUnits(x1, unit);
    it.y1 = toUnits(y1, unit);
    it.x2 = toUnits(x2, unit);
    it.y2 = toUnits(y2, unit);
    it.pen = pen;
    doc_.add(std::move(it));
}

void PageCanvas::rectangle(double x1, double y1, double x2, double y2, PrintUnit unit) {
    PrintItem it;
    it.kind = PrintItemKind::Rectangle;
    it.x1 = toUnits(x1, unit);
    it.y1 = toUnits(y1, unit);
    it.x2 = toUnits(x2, unit);
    it.y2 = toUnits(y2, unit);
    it.pen = pen;
    it.brush = brush;
    doc_.add(std::move(it));
}

void PageCanvas::draw(double x, double y, const QImage& picture, double scale, PrintUnit unit) {
    if (picture.isNull()) return;
    PrintItem it;
    it.kind = PrintItemKind::Picture;
    it.x1 = toUnits(x, unit);
    it.y1 = toUnits(y, unit);
    it.x2 = it.x1 + toUnits(picture.width() * scale, PrintUnit::Pixels);
    it.y2 = it.y1 + toUnits(picture.height() * scale, PrintUnit::Pixels);
    it.picture = picture;
    doc_.add(std::move(it));
}

double PageCanvas::textWidth(const std::string& text, PrintUnit unit) const {
    return fromUnits(textWidthUnits(font, text), unit);
}

double PageCanvas::textHeight(PrintUnit unit) const { return fromUnits(textHeightUnits(font), unit); }

// ---- document ----

PrintDocument::PrintDocument() : canvas_(*this) { clear(); }

void PrintDocument::setPaperSize(PaperSize paper) {
    paper_ = paper;
    if (paper != PaperSize::Custom) paperSizeMm(paper, widthMm_, heightMm_);
}

void PrintDocument::setCustomPageSize(double heightMm, double widthMm) {
    paper_ = PaperSize::Custom;
    widthMm_ = widthMm;
    heightMm_ = heightMm;
}

double PrintDocument::pageWidth(PrintUnit unit) const {
    double mm = orientation_ == PageOrientation::Portrait ? widthMm_ : heightMm_;
    return convertMeasure(mm, PrintUnit::Millimetres, unit);
}

double PrintDocument::pageHeight(PrintUnit unit) const {
    double mm = orientation_ == PageOrientation::Portrait ? heightMm_ : widthMm_;
    return convertMeasure(mm, PrintUnit::Millimetres, unit);
}

void PrintDocument::setMargins(double left, double top, double right, double bottom, PrintUnit unit) {
    margins_[0] = toUnits(left, unit);
    margins_[1] = toUnits(top, unit);
    margins_[2] = toUnits(right, unit);
    margins_[3] = toUnits(bottom, unit);
}

void PrintDocument::clear() {
    pages_.assign(1, {});
    current_ = 1;
}

void PrintDocument::newPage() {
    pages_.emplace_back();
    current_ = pageCount();
}

void PrintDocument::advancePage() {
    if (current_ < pageCount())
        ++current_;
    else
        newPage();
}

void PrintDocument::setCurrentPage(int page) {
    if (page < 1 || page > pageCount()) throw std::out_of_range("no such page");
    current_ = page;
}

const std::vector<PrintItem>& PrintDocument::items(int page) const {
    if (page < 1 || page > pageCount()) throw std::out_of_range("no such page");
    return pages_[page - 1];
}

void PrintDocument::add(PrintItem item) { pages_[current_ - 1].push_back(std::move(item)); }

double PrintDocument::bandHeight(const PageCaptions& c) const {
    return c.hasText() ? textHeightUnits(c.font) + bandGap : 0;
}

double PrintDocument::contentTop() const { return marginTop() + bandHeight(header); }

double PrintDocument::contentBottom() const {
    return pageHeight(PrintUnit::Units) - marginBottom() - bandHeight(footer);
}

void PrintDocument::bandItems(const PageCaptions& c, double textTop, int page, std::vector<PrintItem>& out) const {
    LocalTime now = localNow();
    char date[16];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", now.year, now.month, now.day);
    const double left = marginLeft();
    const double right = pageWidth(PrintUnit::Units) - marginRight();
    const double bottom = textTop + textHeightUnits(c.font);
    const std::pair<const std::string*, HAlign> parts[] = {
        {&c.left, HAlign::Left}, {&c.centre, HAlign::Center}, {&c.right, HAlign::Right}};
    for (const auto& [caption, align] : parts) {
        if (caption->empty()) continue;
        std::string text = *caption;
        replaceAll(text, "{DATE}", date);
        replaceAll(text, "{NUMPAGES}", std::to_string(pageCount()));
        replaceAll(text, "{PAGE}", std::to_string(page));
        PrintItem it;
        it.kind = PrintItemKind::TextBox;
        it.x1 = left;
        it.y1 = textTop;
        it.x2 = right;
        it.y2 = bottom;
        it.text = std::move(text);
        it.font = c.font;
        it.hAlign = align;
        out.push_back(std::move(it));
    }
}

std::vector<PrintItem> PrintDocument::pageItems(int page) const {
    const auto& own = items(page);
    std::vector<PrintItem> out;
    if (header.hasText()) {
        bandItems(header, marginTop(), page, out);
        if (header.line) {
            PrintItem rule;
            rule.kind = PrintItemKind::Line;
            rule.x1 = marginLeft();
            rule.x2 = pageWidth(PrintUnit::Units) - marginRight();
            rule.y1 = rule.y2 = contentTop() - bandGap / 2;
            out.push_back(rule);
        }
    }
    if (footer.hasText()) {
        double top = contentBottom();
        bandItems(footer, top + bandGap, page, out);
        if (footer.line) {
            PrintItem rule;
            rule.kind = PrintItemKind::Line;
            rule.x1 = marginLeft();
            rule.x2 = pageWidth(PrintUnit::Units) - marginRight();
            rule.y1 = rule.y2 = top + bandGap / 2;
            out.push_back(rule);
        }
    }
    out.insert(out.end(), own.begin(), own.end());
    return out;
}
