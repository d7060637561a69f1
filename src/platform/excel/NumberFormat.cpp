#include "platform/excel/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Excel shows at most 30 decimals; a longer code only pads.
constexpr int maxDecimals = 30;

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = s[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Length of the UTF-8 character starting at s[at].
std::size_t charLength(std::string_view s, std::size_t at) {
    std::size_t n = 1;
    while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Splits a code into its sections at ';' outside quotes, escapes and brackets.
std::vector<std::string_view> splitSections(std::string_view code) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '"') {
            std::size_t end = code.find('"', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '[') {
            std::size_t end = code.find(']', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            out.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(code.substr(std::min(start, code.size())));
    return out;
}

struct Token {
    enum Kind { Literal, Digit, Comma, Point, Exponent, General } kind;
    std::string text;  // Literal
    char digit = 0;    // Digit: '0', '#' or '?'
    bool intPart = true;
};

struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    int percent = 0;
    int thousands = 0;  // trailing commas: divide by 1000 each
    bool scientific = false;
    bool expPlus = false;
    int expDigits = 0;
    bool fallback = false;  // a date, time, fraction or text code
};

Section parse(std::string_view s) {
    Section sec;
    bool afterPoint = false, inExp = false;
    auto literal = [&](std::string_view text) {
        if (!sec.tokens.empty() && sec.tokens.back().kind == Token::Literal)
            sec.tokens.back().text.append(text);
        else
            sec.tokens.push_back({Token::Literal, std::string(text)});
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '"': {
                std::size_t end = s.find('"', i + 1);
                if (end == std::string_view::npos) end = s.size();
                literal(s.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            case '\\':
                if (i + 1 < s.size()) {
                    std::size_t n = charLength(s, i + 1);
                    literal(s.substr(i + 1, n));
                    i += n;
                }
                break;
            case '_':
                literal(" ");
                if (i + 1 < s.size()) i += charLength(s, i + 1);
                break;
            case '*':
                if (i + 1 < s.size()) i += charLength(s, i + 1);
                break;
            case '[': {
                std::size_t end = s.find(']', i + 1);
                if (end == std::string_view::npos) end = s.size();
                std::string_view inner = s.substr(i + 1, end - i - 1);
                if (!inner.empty() && inner[0] == '$') {
                    // [$NT$-404]: a currency text and a locale.
                    std::string_view cur = inner.substr(1);
                    literal(cur.substr(0, cur.find('-')));
                } else if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' ||
                                              inner[0] == 'M' || inner[0] == 's' || inner[0] == 'S')) {
                    sec.fallback = true;  // elapsed time
                }
                // Colours and conditions change nothing in the text.
                i = end;
                break;
            }
            case '0':
            case '#':
            case '?':
                if (inExp) {
                    if (c == '0') ++sec.expDigits;
                } else {
                    sec.tokens.push_back({Token::Digit, {}, c, !afterPoint});
                }
                break;
            case '.':
                if (!afterPoint && !inExp) {
                    sec.tokens.push_back({Token::Point, {}, 0, true});
                    afterPoint = true;
                } else {
                    literal(".");
                }
                break;
            case ',':
                if (!afterPoint && !inExp)
                    sec.tokens.push_back({Token::Comma, {}, 0, true});
                else
                    literal(",");
                break;
            case '%':
                ++sec.percent;
                literal("%");
                break;
            case 'E':
            case 'e':
                if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') && !inExp) {
                    sec.scientific = inExp = true;
                    sec.expPlus = s[i + 1] == '+';
                    sec.tokens.push_back({Token::Exponent, {}, 0, true});
                    ++i;
                } else {
                    sec.fallback = true;  // a year code
                }
                break;
            case '/':
                sec.fallback = true;  // a fraction or a date
                break;
            case '@':
                sec.fallback = true;
                break;
            case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
            case 'h': case 'H': case 's': case 'S':
                sec.fallback = true;
                break;
            case 'G':
            case 'g':
                if (startsWithNoCase(s, i, "general")) {
                    sec.tokens.push_back({Token::General, {}, 0, true});
                    i += 6;
                } else {
                    sec.fallback = true;  // an era code
                }
                break;
            case 'A':
            case 'a':
                if (startsWithNoCase(s, i, "am/pm") || startsWithNoCase(s, i, "a/p"))
                    sec.fallback = true;
                else
                    literal(s.substr(i, 1));
                break;
            default: {
                std::size_t n = charLength(s, i);
                literal(s.substr(i, n));
                i += n - 1;
            }
        }
    }
    // A comma between integer digits groups thousands; one after the last
    // integer digit divides by a thousand.
    for (std::size_t i = 0; i < sec.tokens.size(); ++i) {
        if (sec.tokens[i].kind != Token::Comma) continue;
        bool digitFollows = false;
        for (std::size_t j = i + 1; j < sec.tokens.size(); ++j) {
            const Token& t = sec.tokens[j];
            if (t.kind == Token::Point || t.kind == Token::Exponent) break;
            if (t.kind == Token::Digit) {
                digitFollows = true;
                break;
            }
        }
        bool digitBefore = std::any_of(sec.tokens.begin(), sec.tokens.begin() + static_cast<long>(i),
                                       [](const Token& t) { return t.kind == Token::Digit; });
        if (digitFollows && digitBefore)
            sec.grouping = true;
        else if (digitBefore)
            ++sec.thousands;
    }
    std::erase_if(sec.tokens, [](const Token& t) { return t.kind == Token::Comma; });
    return sec;
}

std::string groupDigits(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Renders a non-negative number through a parsed section; nothing when the
// section's scaling takes it beyond the numbers a double holds.
std::optional<std::string> render(const Section& sec, double a) {
    std::vector<char> intPlaces, fracPlaces;
    for (const Token& t : sec.tokens) {
        if (t.kind != Token::Digit) continue;
        (t.intPart ? intPlaces : fracPlaces).push_back(t.digit);
    }
    bool hasGeneral = std::any_of(sec.tokens.begin(), sec.tokens.end(),
                                  [](const Token& t) { return t.kind == Token::General; });
    if (intPlaces.empty() && fracPlaces.empty() && !hasGeneral) {
        std::string out;  // a section of literals only, such as "-"
        for (const Token& t : sec.tokens)
            if (t.kind == Token::Literal) out += t.text;
        return out;
    }

    a *= std::pow(100.0, sec.percent);
    a /= std::pow(1000.0, sec.thousands);
    if (!std::isfinite(a)) return std::nullopt;
    int decimals = std::min(static_cast<int>(fracPlaces.size()), maxDecimals);

    int exponent = 0;
    if (sec.scientific && a != 0) {
        int width = std::max<int>(1, static_cast<int>(intPlaces.size()));
        bool engineering = width > 1 && std::count(intPlaces.begin(), intPlaces.end(), '#') > 0;
        int lg = static_cast<int>(std::floor(std::log10(a)));
        exponent = engineering ? static_cast<int>(std::floor(static_cast<double>(lg) / width)) * width
                               : lg - (width - 1);
        a /= std::pow(10.0, exponent);
        // Rounding may carry into one more digit.
        double scale = std::pow(10.0, decimals);
        if (std::round(a * scale) / scale >= std::pow(10.0, width)) {
            int step = engineering ? width : 1;
            a /= std::pow(10.0, step);
            exponent += step;
        }
    }

    // Digits of the rounded number: integer part and decimals.
    std::string fixed;
    {
        int n = std::snprintf(nullptr, 0, "%.*f", decimals, a);
        fixed.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(fixed.data(), fixed.size(), "%.*f", decimals, a);
        fixed.resize(static_cast<std::size_t>(n));
    }
    std::size_t dot = fixed.find('.');
    std::string intDigits = fixed.substr(0, dot);
    std::string fracDigits = dot == std::string::npos ? "" : fixed.substr(dot + 1);
    if (intDigits == "0") intDigits.clear();

    // Integer digits fill the placeholders from the right; extra digits go to the first.
    std::vector<std::string> intOut(intPlaces.size());
    int d = static_cast<int>(intDigits.size()) - 1;
    for (int k = static_cast<int>(intPlaces.size()) - 1; k >= 0; --k) {
        auto& o = intOut[static_cast<std::size_t>(k)];
        if (d >= 0)
            o = intDigits[static_cast<std::size_t>(d--)];
        else if (intPlaces[static_cast<std::size_t>(k)] == '0')
            o = "0";
        else if (intPlaces[static_cast<std::size_t>(k)] == '?')
            o = " ";
    }
    if (!intOut.empty() && d >= 0) intOut[0] = intDigits.substr(0, static_cast<std::size_t>(d) + 1) + intOut[0];
    if (sec.grouping && !intOut.empty()) {
        std::string all;
        for (auto& o : intOut) all += o;
        std::string digits, lead;
        for (char c : all) (c == ' ' ? lead : digits) += c;
        intOut.assign(intOut.size(), std::string());
        intOut[0] = lead + groupDigits(digits);
    }

    // Decimals: trailing zeros under '#' vanish, under '?' become blanks.
    std::vector<std::string> fracOut(fracPlaces.size());
    for (std::size_t j = 0; j < fracPlaces.size(); ++j)
        fracOut[j] = j < fracDigits.size() ? std::string(1, fracDigits[j]) : std::string("0");
    for (std::size_t j = fracPlaces.size(); j-- > 0;) {
        if (fracOut[j] != "0" || fracPlaces[j] == '0') break;
        fracOut[j] = fracPlaces[j] == '?' ? " " : "";
    }

    std::string out;
    std::size_t ii = 0, fi = 0;
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
            case Token::Literal: out += t.text; break;
            case Token::Point: out += '.'; break;
            case Token::General: out += generalNumberText(a); break;
            case Token::Digit:
                out += t.intPart ? intOut[ii++] : fracOut[fi++];
                break;
            case Token::Exponent: {
                out += 'E';
                if (exponent < 0)
                    out += '-';
                else if (sec.expPlus)
                    out += '+';
                std::string e = std::to_string(std::abs(exponent));
                if (static_cast<int>(e.size()) < sec.expDigits)
                    e.insert(0, static_cast<std::size_t>(sec.expDigits) - e.size(), '0');
                out += e;
                break;
            }
            case Token::Comma: break;
        }
    }
    return out;
}

}  // namespace

std::string generalNumberText(double value) {
    if (std::isnan(value)) return {};
    if (std::isinf(value)) return "#NUM!";
    if (value == 0) return "0";
    char buf[64];
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    std::size_t e = s.find('e');
    if (e != std::string::npos) s[e] = 'E';
    return s;
}

std::string generalFloatText(double value) {
    if (!std::isfinite(value) || value == std::trunc(value)) return generalNumberText(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", value);
    return generalNumberText(std::strtod(buf, nullptr));
}

std::string formatNumber(double value, std::string_view code) {
    if (!std::isfinite(value)) return generalNumberText(value);
    std::vector<std::string_view> sections = splitSections(code);
    std::string_view chosen = sections[0];
    bool minus = false;
    if (sections.size() == 1) {
        minus = value < 0;
    } else if (sections.size() == 2) {
        if (value < 0) chosen = sections[1];
    } else {
        chosen = value > 0 ? sections[0] : value < 0 ? sections[1] : sections[2];
    }
    if (sections.size() == 1 && chosen.empty()) return generalNumberText(value);
    Section sec = parse(chosen);
    if (sec.fallback) return generalNumberText(value);
    std::optional<std::string> text = render(sec, std::fabs(value));
    if (!text) return generalNumberText(value);
    return minus ? "-" + *text : *text;
}

std::string_view builtinNumberFormat(int id) {
    switch (id) {
        case 0: return "General";
        case 1: return "0";
        case 2: return "0.00";
        case 3: return "#,##0";
        case 4: return "#,##0.00";
        case 5: return "\"$\"#,##0_);(\"$\"#,##0)";
        case 6: return "\"$\"#,##0_);[Red](\"$\"#,##0)";
        case 7: return "\"$\"#,##0.00_);(\"$\"#,##0.00)";
        case 8: return "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)";
        case 9: return "0%";
        case 10: return "0.00%";
        case 11: return "0.00E+00";
        case 12: return "# ?/?";
        case 13: return "# ?\?/?\?";
        case 14: return "m/d/yyyy";
        case 15: return "d-mmm-yy";
        case 16: return "d-mmm";
        case 17: return "mmm-yy";
        case 18: return "h:mm AM/PM";
        case 19: return "h:mm:ss AM/PM";
        case 20: return "h:mm";
        case 21: return "h:mm:ss";
        case 22: return "m/d/yyyy h:mm";
        case 37: return "#,##0_);(#,##0)";
        case 38: return "#,##0_);[Red](#,##0)";
        case 39: return "#,##0.00_);(#,##0.00)";
        case 40: return "#,##0.00_);[Red](#,##0.00)";
        case 41: return "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)";
        case 42: return "_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)";
        case 43: return "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)";
        case 44: return "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)";
        case 45: return "mm:ss";
        case 46: return "[h]:mm:ss";
        case 47: return "mm:ss.0";
        case 48: return "##0.0E+0";
        case 49: return "@";
        default: return {};
    }
}
