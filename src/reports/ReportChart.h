#pragma once
// The monthly report's chart: one bar and one line point per day, each in
// the day's colour, under a title of the shop and the month's summary.
// Drawn by itself on QPainter, on screen and on a printed page alike.
#include "reports/BusinessReports.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <string>
#include <vector>

class QPainter;

// The points of one series, in the order they were added.
class ChartSeries {
public:
    void clear() { points_.clear(); }
    void add(double value, const std::string& label, TColor color) { points_.push_back({value, label, color}); }
    const std::vector<ChartPoint>& points() const { return points_; }

private:
    std::vector<ChartPoint> points_;
};

// Where the parts of the chart fall in the rectangle it is drawn in.
struct ChartLayout {
    QRectF plot;                // the white plot area; empty when the rectangle is too small for one
    double low = 0, high = 1;   // the value axis, bottom to top
    std::vector<double> ticks;  // values of the axis that carry a tick and a label
    std::vector<QRectF> bars;   // one per bar point
    std::vector<QPointF> line;  // one per line point
    double yOf(double value) const;
};

class TReportChart : public QWidget {
    Q_OBJECT

public:
    explicit TReportChart(QWidget* parent = nullptr);

    // Clears both series and the title, then shows the points and the lines.
    void fill(const std::vector<ChartPoint>& bars, const std::vector<ChartPoint>& line,
              const std::vector<std::string>& title);

    // What the chart shows, read back from its series.
    std::vector<ChartPoint> barPoints() const { return Series1.points(); }
    std::vector<ChartPoint> linePoints() const { return Series2.points(); }
    std::vector<std::string> titleLines() const { return title_; }

    // The chart drawn on a landscape page of the current printer; false when
    // no page was printed.
    bool printLandscape();

    // The chart laid out in, and drawn within, a rectangle of the device.
    ChartLayout layout(const QRect& area) const;
    void draw(QPainter& painter, const QRect& area) const;

    // Series1: the bars, rent and fines in money. Series2: the line, coupons
    // and coupon fines.
    ChartSeries Series1;
    ChartSeries Series2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::string> title_;
};
