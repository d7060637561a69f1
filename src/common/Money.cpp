#include "common/Money.h"

#include "platform/forms/TypedNumber.h"
#include "platform/text/Convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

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

// The tenths a positive amount of `m` thousandths shows.
std::int64_t tenthsOfThousandths(std::int64_t m) {
    if (m < 10) return 0;
    std::int64_t q = m / 1000;
    std::int64_t r = m - 1000 * q;
    if (r == 0) return 10 * q;
    // A fraction below .05 still shows as .1, never .0.
    if (r < 50) return 10 * q + 1;
    if (r < 950) return 10 * q + (r + 50) / 100;
    return 10 * (q + 1);
}

// The tenths a positive amount below largestRounded shows.
std::int64_t positiveTenths(double x) {
    if (x < 0.01) return 0;
    // Thousandths are truncated, not rounded: float(1.15) shows as 1.1.
    return tenthsOfThousandths(static_cast<std::int64_t>(x * 1000.0));
}

// The tenths an amount below largestRounded (either sign) shows.
std::int64_t shownTenths(double x) { return x < 0 ? -positiveTenths(-x) : positiveTenths(x); }

bool rounded(double x) { return x > -largestRounded && x < largestRounded; }

// The least amount that shows `t` tenths or more. The tenths shown rise with
// the amount, so it is found by halving: below t/10 - 0.2 every amount shows
// less, from t/10 + 0.2 up every amount shows as much or more.
double leastShowing(std::int64_t t) {
    double below = static_cast<double>(t) / 10.0 - 0.2, from = static_cast<double>(t) / 10.0 + 0.2;
    for (;;) {
        const double mid = below + (from - below) / 2;
        if (mid == below || mid == from) return from;
        (shownTenths(mid) >= t ? from : below) = mid;
    }
}

// `percent` percent of the amount as it shows, in exact thousandths; nothing
// when the amount is too large to count them (it has no fraction then).
std::optional<std::int64_t> percentInThousandths(double amount, int percent) {
    if (!rounded(amount)) return std::nullopt;
    const std::int64_t tenths = shownTenths(amount);
    if (tenths != 0 && std::llabs(tenths) > std::numeric_limits<std::int64_t>::max() / (std::abs(percent) + 1))
        return std::nullopt;
    return tenths * percent;
}
}  // namespace

std::string amountText(double x) {
    if (!rounded(x)) return x < 0 ? "-" + plainDecimal(-x) : plainDecimal(x);
    const std::int64_t t = shownTenths(x);
    const std::int64_t whole = std::llabs(t) / 10, tenth = std::llabs(t) % 10;
    std::string text = (t < 0 ? "-" : "") + std::to_string(whole);
    return tenth == 0 ? text : text + "." + std::to_string(tenth);
}

double shownAmount(double x) {
    // From largestRounded up a double holds no fraction: it shows as it is.
    if (!rounded(x)) return x;
    return static_cast<double>(shownTenths(x)) / 10.0;
}

std::vector<std::optional<double>> spreadAmount(const std::vector<std::optional<double>>& lines, double total) {
    std::vector<std::optional<double>> out(lines.size());
    if (lines.empty()) return out;
    // In whole tenths, so that the shares add up exactly.
    // A line below 0 weighs nothing: it would take a share below 0 and
    // leave line 1 more than the total.
    auto weight = [](const std::optional<double>& l) { return l ? std::max<std::int64_t>(shownTenths(*l), 0) : 0; };
    const std::int64_t whole = shownTenths(total);
    std::int64_t sum = 0;
    for (const auto& l : lines) sum += weight(l);
    std::int64_t spread = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        std::int64_t share = 0;
        if (sum != 0) {
            // Rounded down: floor, for a total of either sign.
            const std::int64_t p = weight(lines[i]) * whole;
            share = p / sum - (p % sum != 0 && p < 0 ? 1 : 0);
        }
        out[i] = static_cast<double>(share) / 10.0;
        spread += share;
    }
    // The exact rest, so that the lines add up to the total; with weights
    // of 0 or more and a total of 0 or more it is never below 0.
    out[0] = static_cast<double>(whole - spread) / 10.0;
    return out;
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

bool coversAsShown(double balance, double amount) { return shownAmount(balance) >= shownAmount(amount); }

ShownRange amountsShownAs(double amount) {
    const std::int64_t t = shownTenths(amount);
    return {leastShowing(t), leastShowing(t + 1)};
}

std::string intToText(int value) { return std::to_string(value); }

double addShown(double& total, double amount) {
    const double shown = shownAmount(amount);
    total += shown;
    return shown;
}

double lineAmount(int count, double price) { return shownAmount(count * shownAmount(price)); }

bool amountInRange(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

// Out of range is judged on the amount as it shows: 1048576.04 shows as
// 1048576.1, which a real4 does not keep.
TypedAmount checkTypedAmount(std::string_view text, double limit) {
    TypedAmount a{shownAmount(strToFloat(text)), {}};
    if (!amountInRange(a.value, limit)) a.message = numberOutOfRange;
    return a;
}

std::optional<double> amountIn(std::string_view text) {
    double v = 0;
    if (!tryStrToFloat(text, v) || !amountInRange(shownAmount(v))) return std::nullopt;
    return shownAmount(v);
}

bool showsAmount(std::string_view text, double amount) {
    double typed = 0;
    return tryStrToFloat(text, typed) && amountText(typed) == amountText(amount);
}

TypedAmount keptAmount(std::string_view text, std::optional<double> stored, const char* belowZero) {
    if (stored && showsAmount(text, *stored)) return {*stored, {}};
    TypedAmount typed = checkTypedAmount(text);
    if (typed && belowZero && typed.value < 0) typed.message = belowZero;
    return typed;
}

std::optional<double> keptAmountIn(std::string_view text, double stored, bool notBelowZero) {
    double number = 0;
    if (!tryStrToFloat(text, number)) return std::nullopt;
    const TypedAmount kept = keptAmount(text, stored, notBelowZero ? numberOutOfRange : nullptr);
    return kept ? std::optional<double>(kept.value) : std::nullopt;
}

double percentOfShown(double amount, int percent) {
    const std::optional<std::int64_t> m = percentInThousandths(amount, percent);
    if (!m) return shownAmount(shownAmount(amount) * percent / 100.0);
    const std::int64_t t = *m < 0 ? -tenthsOfThousandths(-*m) : tenthsOfThousandths(*m);
    return static_cast<double>(t) / 10.0;
}

double pointsAfterVisit(double points, int rate, double amount) {
    const double shown = shownAmount(points);
    if (rate <= 0) return shown;
    const std::optional<std::int64_t> m = percentInThousandths(amount, rate);
    if (!m || !rounded(points)) return shownAmount(shown + shownAmount(amount) * rate / 100.0);
    // To the nearest tenth, half away from zero: a share below .05 is none.
    const std::int64_t share = *m < 0 ? -((-*m + 50) / 100) : (*m + 50) / 100;
    return static_cast<double>(shownTenths(points) + share) / 10.0;
}
