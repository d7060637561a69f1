#include "platform/print/PrintUnits.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Canvas units per measure: 1 mm = 100 units, 1 pixel = 2540 / 96 units.
double unitsPer(PrintUnit u) {
    switch (u) {
    case PrintUnit::Millimetres: return 100.0;
    case PrintUnit::Pixels: return 2540.0 / 96.0;
    case PrintUnit::Units: return 1.0;
    }
    return 1.0;
}

}  // namespace

double convertMeasure(double value, PrintUnit from, PrintUnit to) {
    if (from == to) return value;
    // Pixels and millimetres meet through the inch (96 pixels, 25.4 mm) so
    // that whole inches convert exactly.
    if (from == PrintUnit::Pixels && to == PrintUnit::Millimetres) return value * 25.4 / 96.0;
    if (from == PrintUnit::Millimetres && to == PrintUnit::Pixels) return value * 96.0 / 25.4;
    if (from == PrintUnit::Pixels && to == PrintUnit::Units) return value * 2540.0 / 96.0;
    if (from == PrintUnit::Units && to == PrintUnit::Pixels) return value * 96.0 / 2540.0;
    return value * unitsPer(from) / unitsPer(to);
}

int truncTowardZero(double value) {
    if (std::isnan(value)) return 0;
    const double nudge = 1e-9 * std::max(1.0, std::fabs(value));
    const double whole = std::trunc(value + std::copysign(nudge, value));
    // Past an int's range the nearest end stands for it.
    if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(whole);
}

int truncMeasure(double value, PrintUnit from, PrintUnit to) {
    return truncTowardZero(convertMeasure(value, from, to));
}
