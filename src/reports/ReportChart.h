#pragma once
// The monthly report's chart: one bar and one line point per day, each in
// the day's colour, under a title of the shop and the month's summary.
#include "reports/BusinessReports.h"

#include <QtCharts/QChartView>

#include <string>
#include <vector>

class QBarCategoryAxis;
class QLineSeries;
class QStackedBarSeries;
class QValueAxis;

class TReportChart : public QChartView {
    Q_OBJECT

public:
    explicit TReportChart(QWidget* parent = nullptr);

    // Clears both series and the title, then shows the points and the lines.
    void fill(const std::vector<ChartPoint>& bars, const std::vector<ChartPoint>& line,
              const std::vector<std::string>& title);

    // What the chart shows, read back from its series.
    std::vector<ChartPoint> barPoints() const;
    std::vector<ChartPoint> linePoints() const;
    std::vector<std::string> titleLines() const;

    // The chart drawn on a landscape page of the current printer; false when
    // no page was printed.
    bool printLandscape();

    // Series1: one bar set per day, each holding its value at its own day
    // only, so every bar takes its day's colour.
    QStackedBarSeries* Series1;
    QLineSeries* Series2;

private:
    QBarCategoryAxis* days_;
    QValueAxis* values_;
};
