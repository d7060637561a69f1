#include "common/Money.h"

#include <charconv>
#include <cstdint>

namespace {
// Below this the thousandths fit a 64-bit integer (9e18 < 2^63). Above it a
// double holds no fraction anyway (its step is 1 or more).
constexpr double largestRounded = 9e15;

// The whole number a large double holds, in plain decimal digits.
std::string plainDecimal(double x) {
    char buf[400];  // the largest double has 309 digits
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 0);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string amountText(double x) {
    if (x > -0.01 && x < 0.01) return "0";
    if (x < 0) return "-" + amountText(-x);
    if (!(x < largestRounded)) return plainDecimal(x);
    // Thousandths are truncated, not rounded: float(1.15) shows as 1.1.
    std::int64_t m = static_cast<std::int64_t>(x * 1000.0);
    std::int64_t q = m / 1000;
    std::int64_t r = m - 1000 * q;
    if (r == 0) return std::to_string(q);
    if (r < 50) return std::to_string(q) + ".1";
    if (r < 950) return std::to_string(q) + "." + std::to_string((r + 50) / 100);
    return std::to_string(q + 1);
}

std::string groupThousands(std::string_view s) {
    if (s.size() < 4) return "$ " + std::string(s);
    return groupThousands(s.substr(0, s.size() - 3)) + "," + std::string(s.substr(s.size() - 3));
}

std::string formatMoney(std::string_view s) {
    auto dot = s.find('.');
    if (dot == std::string_view::npos) return groupThousands(s);
    if (s.substr(dot, 2) == ".0") return groupThousands(s.substr(0, dot));
    return groupThousands(s.substr(0, dot)) + std::string(s.substr(dot, 2));
}

bool sameAmount(double a, double b) { return b - 0.01 < a && a - 0.01 < b; }

std::string intToText(int value) { return std::to_string(value); }
