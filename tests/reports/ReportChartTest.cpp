#include "reports/ReportChart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The bounding box of the pixels of exactly one colour.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool found() const { return right >= 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    int centreX() const { return (left + right) / 2; }
};

Box boxOf(const QImage& image, TColor color, QRect within = {}) {
    const QRgb want = qColor(color).rgb();
    if (within.isNull()) within = image.rect();
    Box b;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) == want) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

bool anyPixel(const QImage& image, QRect within, bool (*test)(QRgb)) {
    within &= image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// The chart drawn in `area` of an image of `size` first filled with `ground`.
QImage drawn(const TReportChart& chart, QSize size, QRect area, QRgb ground = 0xff010203) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    chart.draw(painter, area);
    return image;
}

std::vector<ChartPoint> days(std::initializer_list<std::pair<double, TColor>> values) {
    std::vector<ChartPoint> out;
    for (const auto& [value, color] : values) out.push_back({value, std::to_string(out.size() + 1), color});
    return out;
}

const std::vector<std::string> title{"書店", "2026年度12月份營業報表-- 套票金額: $0 套票數量: 0"};

TEST(ReportChart, EachDayIsABarOfItsColourInItsPlaceAsHighAsItsValueWithTheValueAbove) {
    TReportChart chart;
    chart.fill(days({{10, clFuchsia}, {30, clTeal}, {0, clPurple}, {20, clNavy}}), {}, title);
    const QImage image = drawn(chart, {640, 400}, {0, 0, 640, 400});

    const Box first = boxOf(image, clFuchsia), second = boxOf(image, clTeal), fourth = boxOf(image, clNavy);
    ASSERT_TRUE(first.found() && second.found() && fourth.found());
    EXPECT_FALSE(boxOf(image, clPurple).found());  // a day of nothing has no bar
    // Left to right in the order of the days, in slots of equal width.
    EXPECT_LT(first.right, second.left);
    EXPECT_LT(second.right, fourth.left);
    EXPECT_NEAR(fourth.centreX() - second.centreX(), 2 * (second.centreX() - first.centreX()), 2);
    EXPECT_NEAR(first.width(), fourth.width(), 1);
    // On one base line, heights in proportion to the values.
    EXPECT_NEAR(first.bottom, second.bottom, 1);
    EXPECT_NEAR(first.bottom, fourth.bottom, 1);
    EXPECT_GT(first.height(), 20);
    EXPECT_NEAR(second.height(), 3 * first.height(), 3);
    EXPECT_NEAR(fourth.height(), 2 * first.height(), 3);
    // The value stands in a box above its bar.
    auto dark = [](QRgb c) { return qGray(c) < 80; };
    for (const Box& b : {first, second, fourth})
        EXPECT_TRUE(anyPixel(image, QRect(b.left, b.top - 40, b.width(), 20), dark)) << b.left;

    // The title, blue, above the plot.
    auto blue = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; };
    EXPECT_TRUE(anyPixel(image, QRect(0, 0, 640, 40), blue));
    EXPECT_FALSE(anyPixel(image, QRect(0, 60, 640, 340), blue));

    // A second fill replaces the bars.
    chart.fill(days({{20, clFuchsia}}), {}, title);
    const QImage again = drawn(chart, {640, 400}, {0, 0, 640, 400});
    EXPECT_FALSE(boxOf(again, clTeal).found());
    EXPECT_GT(boxOf(again, clFuchsia).height(), first.height());
}

TEST(ReportChart, TheLineJoinsItsPointsInTheDaysColours) {
    TReportChart chart;
    chart.fill({}, days({{5, clLime}, {15, clMaroon}, {10, clOlive}}), title);
    const QImage image = drawn(chart, {640, 400}, {0, 0, 640, 400});
    const Box a = boxOf(image, clLime), b = boxOf(image, clMaroon), c = boxOf(image, clOlive);
    ASSERT_TRUE(a.found() && b.found() && c.found());
    EXPECT_LT(a.right, b.left);
    EXPECT_LT(b.right, c.left);
    EXPECT_LT(b.top, c.top);  // the larger value higher up
    EXPECT_LT(c.top, a.top);
    // A green line between the first two points.
    auto green = [](QRgb p) { return qGreen(p) > 90 && qRed(p) < 60 && qBlue(p) < 60 && qGreen(p) < 200; };
    EXPECT_TRUE(anyPixel(image, QRect(a.right + 3, b.top, b.left - a.right - 6, a.bottom - b.top), green));
}

TEST(ReportChart, DrawsNothingOutsideItsRectangle) {
    std::vector<ChartPoint> month;
    for (int d = 1; d <= 31; ++d) month.push_back({d == 31 ? 1e12 : d * 1e9, std::to_string(d), chartDayColor(d)});
    std::vector<ChartPoint> negative = days({{-5e6, clRed}, {1e6, clBlue}, {0, clGreen}});
    const std::string longLine(60, 'W');
    struct Case {
        std::vector<ChartPoint> bars, line;
        std::vector<std::string> title;
        QSize size;
    };
    const Case cases[] = {
        {month, month, title, {640, 400}},
        {month, month, {longLine, longLine}, {300, 200}},
        {negative, negative, title, {400, 300}},
        {month, {}, title, {60, 40}},  // too small for a plot
    };
    for (const Case& c : cases) {
        TReportChart chart;
        chart.fill(c.bars, c.line, c.title);
        const QRect area(QPoint(100, 100), c.size);
        const QImage image = drawn(chart, c.size + QSize(200, 200), area);
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!area.contains(x, y) && image.pixel(x, y) != 0xff010203) ++outside;
        EXPECT_EQ(outside, 0) << c.size.width() << "x" << c.size.height();
        EXPECT_NE(image.pixel(area.topLeft()), 0xff010203u);
        EXPECT_NE(image.pixel(area.bottomRight()), 0xff010203u);
    }
}

TEST(ReportChart, AMonthOfNothingStillHasItsAxis) {
    for (const auto& bars : {std::vector<ChartPoint>{}, days({{0, clRed}, {0, clGreen}, {0, clYellow}})}) {
        TReportChart chart;
        chart.fill(bars, {}, title);
        const ChartLayout l = chart.layout({0, 0, 640, 400});
        ASSERT_FALSE(l.plot.isEmpty());
        EXPECT_LT(l.low, l.high);
        ASSERT_GE(l.ticks.size(), 2u);
        for (std::size_t i = 0; i < l.ticks.size(); ++i) {
            EXPECT_TRUE(std::isfinite(l.ticks[i]));
            if (i) {
                EXPECT_GT(l.ticks[i], l.ticks[i - 1]);
            }
        }
        const QImage image = drawn(chart, {640, 400}, {0, 0, 640, 400});
        const QPointF between(l.plot.left() + 3, (l.yOf(l.ticks[0]) + l.yOf(l.ticks[1])) / 2);
        EXPECT_EQ(image.pixel(between.toPoint()), qColor(clWhite).rgb());
        EXPECT_FALSE(boxOf(image, clRed).found());
    }
}

}  // namespace
