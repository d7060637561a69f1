#include "reports/ReportChart.h"

#include "platform/forms/LogFont.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrintPrinters.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

QFont chartFont(const char* face, int pixels, bool bold = false) {
    LogFont lf;
    lf.height = -pixels;
    lf.charSet = LogFont::chineseBig5Charset;
    lf.faceName = face;
    lf.weight = bold ? 700 : 400;
    return qFont(lf);
}

}  // namespace

TReportChart::TReportChart(QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("利潤報告"));
    chart->setTitleFont(chartFont("細明體", 16, true));
    chart->setTitleBrush(QBrush(qColor(clBlue)));
    chart->legend()->hide();
    QLinearGradient back(0, 0, 0, 1);
    back.setCoordinateMode(QGradient::ObjectMode);
    back.setColorAt(0, qColor(clWhite));
    back.setColorAt(1, qColor(8454016));
    chart->setBackgroundBrush(back);
    chart->setPlotAreaBackgroundBrush(QBrush(qColor(clWhite)));
    chart->setPlotAreaBackgroundVisible(true);

    Series1 = new QStackedBarSeries;
    Series1->setLabelsVisible(true);
    Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    Series2 = new QLineSeries;
    Series2->setColor(qColor(clBlue));
    QPen pen(qColor(clGreen));
    pen.setWidth(2);
    Series2->setPen(pen);
    Series2->setPointLabelsVisible(true);
    Series2->setPointLabelsFormat(QStringLiteral("@yPoint"));
    Series2->setPointsVisible(true);
    chart->addSeries(Series1);
    chart->addSeries(Series2);

    days_ = new QBarCategoryAxis;
    days_->setTitleText(QStringLiteral("日期"));
    days_->setTitleFont(chartFont("新細明體", 13));
    days_->setTitleBrush(QBrush(qColor(clBlack)));
    values_ = new QValueAxis;
    values_->setTitleText(QStringLiteral("租金和罰款及套票和罰票收入"));
    values_->setTitleFont(chartFont("細明體", 13));
    values_->setTitleBrush(QBrush(qColor(clBlack)));
    chart->addAxis(days_, Qt::AlignBottom);
    chart->addAxis(values_, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(Series1), static_cast<QAbstractSeries*>(Series2)}) {
        s->attachAxis(days_);
        s->attachAxis(values_);
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void TReportChart::fill(const std::vector<ChartPoint>& bars, const std::vector<ChartPoint>& line,
                        const std::vector<std::string>& title) {
    Series1->clear();
    Series2->clear();
    days_->clear();
    QStringList labels;
    for (const auto& p : bars) labels << QString::fromStdString(p.label);
    days_->append(labels);

    double top = 0;
    const int n = static_cast<int>(bars.size());
    for (int i = 0; i < n; ++i) {
        auto* set = new QBarSet(labels[i]);
        set->setColor(qColor(bars[static_cast<std::size_t>(i)].color));
        for (int j = 0; j < n; ++j) *set << (j == i ? bars[static_cast<std::size_t>(i)].value : 0.0);
        Series1->append(set);
        top = std::max(top, bars[static_cast<std::size_t>(i)].value);
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        Series2->append(static_cast<double>(i), line[i].value);
        Series2->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color, qColor(line[i].color));
        top = std::max(top, line[i].value);
    }
    values_->setRange(0, top > 0 ? top * 1.15 : 1);

    QStringList lines;
    for (const auto& l : title) lines << QString::fromStdString(l);
    chart()->setTitle(lines.join('\n'));
}

std::vector<ChartPoint> TReportChart::barPoints() const {
    std::vector<ChartPoint> out;
    const auto sets = Series1->barSets();
    for (int i = 0; i < sets.size(); ++i)
        out.push_back({sets[i]->at(i), sets[i]->label().toStdString(), tColor(sets[i]->color())});
    return out;
}

std::vector<ChartPoint> TReportChart::linePoints() const {
    std::vector<ChartPoint> out;
    for (int i = 0; i < Series2->count(); ++i) {
        QColor c = Series2->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color).value<QColor>();
        out.push_back({Series2->at(i).y(), i < days_->count() ? days_->at(i).toStdString() : std::string(), tColor(c)});
    }
    return out;
}

std::vector<std::string> TReportChart::titleLines() const {
    std::vector<std::string> out;
    for (const QString& l : chart()->title().split('\n')) out.push_back(l.toStdString());
    return out;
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
        const QSize shown = size();
        resize(w, h);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        render(&painter);
        resize(shown);
    }
    doc.canvas().draw(margin, margin, picture, 1.0, PrintUnit::Pixels);
    return printDocument(doc, currentPrinterIndex(), 1, 1);
}
