#include "reports/ReportChart.h"

#include "platform/excel/NumberFormat.h"
#include "platform/forms/LogFont.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrintPrinters.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double margin = 8;
constexpr double barArrow = 20;  // a bar's value stands this far above it
constexpr double lineArrow = 8;  // and a line point's value this far
constexpr double tickLength = 4;
constexpr double wallWidth = 4;
constexpr TColor backEnd = 8454016;  // the gradient's colour at the bottom
constexpr TColor markBack = 0xE1FFFF;

QFont chartFont(const char* face, int pixels, bool bold = false) {
    LogFont lf;
    lf.height = -pixels;
    lf.charSet = LogFont::chineseBig5Charset;
    lf.faceName = face;
    lf.weight = bold ? 700 : 400;
    return qFont(lf);
}

QFont titleFont() { return chartFont("細明體", 16, true); }
QFont dayTitleFont() { return chartFont("新細明體", 13); }
QFont valueTitleFont() { return chartFont("細明體", 13); }
QFont labelFont() { return chartFont("新細明體", 12); }

// Grouped thousands and up to three decimals: "1,234", "12.5", never "12.".
QString valueText(double value) {
    std::string text = formatNumber(value, "#,##0.###");
    if (!text.empty() && text.back() == '.') text.pop_back();
    return QString::fromStdString(text);
}

// 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double base = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / base;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * base;
}

// The rectangle moved, not resized, to lie within the area as far as it fits.
QRectF keptInside(QRectF r, const QRectF& area) {
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
    return r;
}

// A value in its box at the end of an arrow from the point: above it for a
// value of zero or more, below it for a negative one.
void drawMark(QPainter& p, const QRectF& area, QPointF at, double arrow, double value) {
    const QFontMetricsF fm(p.font());
    const QString text = valueText(value);
    const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
    const double up = value >= 0 ? -1 : 1;
    const QPointF end(at.x(), at.y() + up * arrow);
    QRectF box(QPointF(end.x() - size.width() / 2, value >= 0 ? end.y() - size.height() : end.y()), size);
    box = keptInside(box, area);
    p.setPen(QPen(QColor(Qt::gray), 1));
    p.drawLine(at, end);
    p.setPen(QPen(QColor(Qt::black), 1));
    p.setBrush(qColor(markBack));
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

double ChartLayout::yOf(double value) const { return plot.bottom() - (value - low) / (high - low) * plot.height(); }

TReportChart::TReportChart(QWidget* parent) : QWidget(parent), title_{"利潤報告"} {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TReportChart::fill(const std::vector<ChartPoint>& bars, const std::vector<ChartPoint>& line,
                        const std::vector<std::string>& title) {
    Series1.clear();
    Series2.clear();
    for (const auto& p : bars) Series1.add(p.value, p.label, p.color);
    for (const auto& p : line) Series2.add(p.value, p.label, p.color);
    title_ = title;
    update();
}

ChartLayout TReportChart::layout(const QRect& area) const {
    ChartLayout l;
    const auto& bars = Series1.points();
    const auto& line = Series2.points();
    double lo = 0, hi = 0;
    for (const auto* series : {&bars, &line})
        for (const auto& p : *series)
            if (std::isfinite(p.value)) {
                lo = std::min(lo, p.value);
                hi = std::max(hi, p.value);
            }
    // An empty or all-zero month still gets an axis.
    if (!(hi > lo)) hi = lo + 1;

    const QFontMetricsF title(titleFont()), label(labelFont()), dayTitle(dayTitleFont()), valueTitle(valueTitleFont());
    const QRectF a(area);
    // Room above the plot for the mark of a bar at the top of the axis, and
    // below it for the ticks, the day labels and the axis title.
    const double top = a.top() + margin + static_cast<double>(title_.size()) * title.height() + margin + barArrow +
                       label.height() + 2;
    const double bottom = a.bottom() - margin - dayTitle.height() - 2 - label.height() - 2 - tickLength;
    if (bottom - top < 2 * label.height()) return l;

    const int wanted = std::max(1, static_cast<int>((bottom - top) / (2.5 * label.height())));
    const double step = niceStep((hi - lo) / wanted);
    l.low = std::floor(lo / step) * step;
    l.high = std::ceil(hi / step) * step;
    if (!(l.high > l.low)) l.high = l.low + step;
    const int count = static_cast<int>(std::lround((l.high - l.low) / step));
    double widest = 0;
    for (int i = 0; i <= count; ++i) {
        l.ticks.push_back(l.low + i * step);
        widest = std::max(widest, label.horizontalAdvance(valueText(l.ticks.back())));
    }

    const double left = a.left() + margin + valueTitle.height() + 4 + widest + 2 + tickLength + wallWidth;
    const double right = a.right() - margin;
    if (right - left < 10) {
        l.ticks.clear();
        return l;
    }
    l.plot = QRectF(QPointF(left, top), QPointF(right, bottom));

    const std::size_t n = std::max(bars.size(), line.size());
    const double slot = n ? l.plot.width() / static_cast<double>(n) : 0;
    auto centre = [&](std::size_t i) { return left + slot * (static_cast<double>(i) + 0.5); };
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double width = slot * 0.7;
        const double y1 = l.yOf(std::max(bars[i].value, 0.0)), y2 = l.yOf(std::min(bars[i].value, 0.0));
        l.bars.emplace_back(centre(i) - width / 2, y1, width, y2 - y1);
    }
    for (std::size_t i = 0; i < line.size(); ++i) l.line.emplace_back(centre(i), l.yOf(line[i].value));
    return l;
}

void TReportChart::draw(QPainter& p, const QRect& area) const {
    if (area.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF a(area);
    QLinearGradient back(a.topLeft(), a.bottomLeft());
    back.setColorAt(0, qColor(clWhite));
    back.setColorAt(1, qColor(backEnd));
    p.fillRect(a, back);

    const QFont titleF = titleFont();
    const QFontMetricsF title(titleF);
    p.setFont(titleF);
    p.setPen(qColor(clBlue));
    double y = a.top() + margin;
    for (const auto& line : title_) {
        const QRectF r(a.left() + margin, y, a.width() - 2 * margin, title.height());
        if (r.bottom() > a.bottom()) break;
        p.drawText(r, Qt::AlignCenter, title.elidedText(QString::fromStdString(line), Qt::ElideRight, r.width()));
        y += title.height();
    }

    const ChartLayout l = layout(area);
    if (l.plot.isEmpty()) {
        p.restore();
        return;
    }
    const QRectF& plot = l.plot;
    const QFont labelF = labelFont();
    const QFontMetricsF label(labelF);

    // The plot: white, a silver wall on its left, dotted lines at the ticks.
    p.fillRect(plot, qColor(clWhite));
    p.fillRect(QRectF(plot.left() - wallWidth, plot.top(), wallWidth, plot.height()), qColor(clSilver));
    p.setFont(labelF);
    for (double v : l.ticks) {
        const double ty = l.yOf(v);
        p.setPen(QPen(QColor(Qt::gray), 1, Qt::DotLine));
        p.drawLine(QPointF(plot.left(), ty), QPointF(plot.right(), ty));
        p.setPen(QPen(QColor(Qt::black), 1));
        const double x = plot.left() - wallWidth;
        p.drawLine(QPointF(x - tickLength, ty), QPointF(x, ty));
        const QRectF r(a.left(), ty - label.height() / 2, x - tickLength - 2 - a.left(), label.height());
        p.drawText(keptInside(r, a), Qt::AlignRight | Qt::AlignVCenter, valueText(v));
    }
    p.setPen(QPen(QColor(Qt::black), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // Day labels under the plot, each skipped that would run into the one before.
    const auto& bars = Series1.points();
    const auto& line = Series2.points();
    double lastRight = a.left() - 1;
    const std::size_t n = std::max(bars.size(), line.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double x = i < bars.size() ? l.bars[i].center().x() : l.line[i].x();
        const QString text = QString::fromStdString(i < bars.size() ? bars[i].label : line[i].label);
        const double w = label.horizontalAdvance(text) + 2;
        const QRectF r = keptInside(QRectF(x - w / 2, plot.bottom() + tickLength + 2, w, label.height()), a);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tickLength));
        if (r.left() <= lastRight) continue;
        p.drawText(r, Qt::AlignCenter, text);
        lastRight = r.right();
    }

    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (l.bars[i].height() < 0.5) continue;
        p.setPen(QPen(QColor(Qt::black), 1));
        p.setBrush(qColor(bars[i].color));
        p.drawRect(l.bars[i]);
    }
    if (line.size() > 1) {
        QPen pen(qColor(clGreen), 2);
        p.setPen(pen);
        p.drawPolyline(l.line.data(), static_cast<int>(l.line.size()));
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        p.setPen(QPen(QColor(Qt::black), 1));
        p.setBrush(qColor(line[i].color));
        p.drawRect(QRectF(l.line[i].x() - 3.5, l.line[i].y() - 3.5, 7, 7));
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QRectF& b = l.bars[i];
        drawMark(p, a, QPointF(b.center().x(), bars[i].value >= 0 ? b.top() : b.bottom()), barArrow, bars[i].value);
    }
    for (std::size_t i = 0; i < line.size(); ++i) drawMark(p, a, l.line[i], lineArrow, line[i].value);

    // The axis titles: the days' under the labels, the values' turned up the left side.
    p.setPen(qColor(clBlack));
    p.setFont(dayTitleFont());
    const QFontMetricsF dayTitle(p.font());
    p.drawText(QRectF(plot.left(), a.bottom() - margin - dayTitle.height(), plot.width(), dayTitle.height()),
               Qt::AlignCenter, QStringLiteral("日期"));
    p.setFont(valueTitleFont());
    const QFontMetricsF valueTitle(p.font());
    p.translate(a.left() + margin, plot.bottom());
    p.rotate(-90);
    p.drawText(QRectF(0, 0, plot.height(), valueTitle.height()), Qt::AlignCenter,
               valueTitle.elidedText(QStringLiteral("租金和罰款及套票和罰票收入"), Qt::ElideRight, plot.height()));
    p.restore();
}

void TReportChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, rect());
}

bool TReportChart::printLandscape() {
    PrintDocument doc;
    doc.setOrientation(PageOrientation::Landscape);
    doc.clear();
    const double margin = 40;  // print pixels
    const int w = static_cast<int>(doc.pageWidth(PrintUnit::Pixels) - 2 * margin);
    const int h = static_cast<int>(doc.pageHeight(PrintUnit::Pixels) - 2 * margin);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        draw(painter, picture.rect());
    }
    doc.canvas().draw(margin, margin, picture, 1.0, PrintUnit::Pixels);
    return printDocument(doc, currentPrinterIndex(), 1, 1);
}
