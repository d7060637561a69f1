#include "platform/print/PrintRender.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

// Width of the thinnest line: 0.1 mm.
constexpr double hairline = 10;

QPen qpen(const PrintPen& p) {
    if (!p.visible) return QPen(Qt::NoPen);
    QPen pen{QColor::fromRgba(p.color)};
    pen.setWidthF(p.width > 0 ? p.width : hairline);
    return pen;
}

QBrush qbrush(const PrintBrush& b) { return b.filled ? QBrush(QColor::fromRgba(b.color)) : QBrush(Qt::NoBrush); }

int alignFlags(HAlign h, VAlign v) {
    int f = 0;
    switch (h) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (v) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Center: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    return f;
}

// The text of a box keeps this far from its left and right edges.
constexpr double boxPadding = 50;  // 0.5 mm

}  // namespace

void paintItems(QPainter& painter, const std::vector<PrintItem>& items) {
    for (const PrintItem& it : items) {
        switch (it.kind) {
        case PrintItemKind::Text: {
            painter.setFont(qfontInUnits(it.font));
            painter.setPen(QColor::fromRgba(it.font.color));
            QRectF box(it.x1, it.y1, std::max(0.0, it.x2 - it.x1) + 1, std::max(0.0, it.y2 - it.y1));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                             QString::fromStdString(it.text));
            break;
        }
        case PrintItemKind::TextBox: {
            QRectF box(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
            if (it.brush.filled) painter.fillRect(box, QColor::fromRgba(it.brush.color));
            painter.setFont(qfontInUnits(it.font));
            painter.setPen(QColor::fromRgba(it.font.color));
            QRectF inner = box.adjusted(boxPadding, 0, -boxPadding, 0);
            if (inner.width() <= 0) inner = box;
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
            painter.drawText(inner, alignFlags(it.hAlign, it.vAlign) | Qt::TextSingleLine | Qt::TextDontClip,
                             QString::fromStdString(it.text));
            painter.restore();
            break;
        }
        case PrintItemKind::Line:
            painter.setPen(qpen(it.pen));
            painter.drawLine(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
            break;
        case PrintItemKind::Rectangle:
            painter.setPen(qpen(it.pen));
            painter.setBrush(qbrush(it.brush));
            painter.drawRect(QRectF(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2)));
            painter.setBrush(Qt::NoBrush);
            break;
        case PrintItemKind::Picture:
            painter.drawImage(QRectF(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2)), it.picture);
            break;
        }
    }
}

void paintPage(QPainter& painter, const PrintDocument& doc, int page) { paintItems(painter, doc.pageItems(page)); }

std::vector<int> pageRange(const PrintDocument& doc, int from, int to) {
    std::vector<int> pages;
    for (int p = std::max(from, 1); p <= std::min(to, doc.pageCount()); ++p) pages.push_back(p);
    return pages;
}

bool writePdf(const PrintDocument& doc, const std::string& path, const std::vector<int>& pages) {
    if (pages.empty()) return false;
    QPdfWriter writer(QString::fromStdString(path));
    constexpr int dpi = 600;
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(QSizeF(doc.pageWidth(PrintUnit::Millimetres), doc.pageHeight(PrintUnit::Millimetres)),
                                 QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    return paintPages(writer, dpi, doc, pages);
}

bool paintPages(QPagedPaintDevice& device, int dpi, const PrintDocument& doc, const std::vector<int>& pages) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Display lists are in 1/100 mm.
    const double scale = dpi / 2540.0;
    bool first = true;
    for (int p : pages) {
        if (!first && !device.newPage()) return false;
        first = false;
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, doc, p);
        painter.restore();
    }
    return painter.end();
}

bool writePdf(const PrintDocument& doc, const std::string& path) {
    return writePdf(doc, path, pageRange(doc, 1, doc.pageCount()));
}
