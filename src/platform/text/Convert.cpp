#include "platform/text/Convert.h"

#include "platform/text/Cp950.h"

#include <charconv>

bool tryStrToInt(std::string_view s, int& out) {
    std::string t = trimText(asciiForms(s));
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    out = static_cast<int>(v);
    return true;
}

bool tryStrToFloat(std::string_view s, double& out) {
    std::string t = trimText(asciiForms(s));
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t ed = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++ed;
        if (ed == 0) return false;
    }
    if (i != t.size()) return false;
    // from_chars is locale-independent: a decimal point is always '.'.
    const char* b = t.data();
    if (*b == '+') ++b;
    double v = 0;
    auto r = std::from_chars(b, t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    out = v;
    return true;
}

namespace {
std::string quoted(std::string_view typed) { return "'" + std::string(typed) + "' "; }
}  // namespace

std::string notIntegerText(std::string_view typed) { return quoted(typed) + "不是有效的整數"; }
std::string notNumberText(std::string_view typed) { return quoted(typed) + "不是有效的數值"; }
std::string notDateText(std::string_view typed) { return quoted(typed) + "不是有效的日期"; }
std::string notTimeText(std::string_view typed) { return quoted(typed) + "不是有效的時間"; }

int strToInt(std::string_view s) {
    int v;
    if (!tryStrToInt(s, v)) throw EConvertError(notIntegerText(s));
    return v;
}

double strToFloat(std::string_view s) {
    double v;
    if (!tryStrToFloat(s, v)) throw EConvertError(notNumberText(s));
    return v;
}
