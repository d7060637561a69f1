// The symbologies: each builder turns the current text into elements after
// the symbology's published standard.
#include "printing/Barcode.h"

#include "platform/text/Convert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Bars and spaces alternate; a width of w modules is width class w - 1.
std::string widths(std::string_view w, bool barFirst = true) {
    std::string out;
    bool bar = barFirst;
    for (char c : w) {
        out.push_back(static_cast<char>((bar ? '5' : '0') + (c - '1')));
        bar = !bar;
    }
    return out;
}

// Narrow ('0') and wide ('1') elements, alternating.
std::string narrowWide(std::string_view bits, bool barFirst = true) {
    std::string out;
    bool bar = barFirst;
    for (char c : bits) {
        out.push_back(static_cast<char>((bar ? '5' : '0') + (c == '1' ? 1 : 0)));
        bar = !bar;
    }
    return out;
}

// A pattern of modules (most significant bit first) as element widths.
std::string moduleRuns(unsigned bits, int count) {
    std::string w;
    int run = 0;
    int last = -1;
    for (int i = count - 1; i >= 0; --i) {
        int b = (bits >> i) & 1;
        if (b == last) {
            ++run;
        } else {
            if (run) w.push_back(static_cast<char>('0' + run));
            run = 1;
            last = b;
        }
    }
    w.push_back(static_cast<char>('0' + run));
    return w;
}

// ---- 2 of 5: the wide elements of each digit among five ----
constexpr const char* twoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};

// ---- Code 39 ----
constexpr std::string_view code39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr const char* code39Widths[44] = {
    "111221211", "211211112", "112211112", "212211111", "111221112", "211221111", "112221111", "111211212",
    "211211211", "112211211", "211112112", "112112112", "212112111", "111122112", "211122111", "112122111",
    "111112212", "211112211", "112112211", "111122211", "211111122", "112111122", "212111121", "111121122",
    "211121121", "112121121", "111111222", "211111221", "112111221", "111121221", "221111112", "122111112",
    "222111111", "121121112", "221121111", "122121111", "121111212", "221111211", "122111211", "121212111",
    "121211121", "121112121", "111212121", "121121211"};  // the last is "*"

// Full ASCII: each character 0-127 as one or two characters of the basic set;
// `shifts` are the four shift characters as the symbology writes them.
std::string fullAscii(unsigned char c, const char shifts[4], bool code93) {
    const char dollar = shifts[0], percent = shifts[1], slash = shifts[2], plus = shifts[3];
    auto pair = [](char shift, char letter) { return std::string{shift, letter}; };
    if (c == 0) return pair(percent, 'U');
    if (c <= 26) return pair(dollar, static_cast<char>('A' + c - 1));
    if (c <= 31) return pair(percent, static_cast<char>('A' + c - 27));
    if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return std::string(1, static_cast<char>(c));
    // Code 93 writes its own shift characters for these; Code 39 uses them as shifts.
    if (code93 && (c == '$' || c == '%' || c == '/' || c == '+')) return std::string(1, static_cast<char>(c));
    if (c >= '!' && c <= '/') return pair(slash, static_cast<char>('A' + c - '!'));
    if (c == ':') return pair(slash, 'Z');
    if (c >= ';' && c <= '?') return pair(percent, static_cast<char>('F' + c - ';'));
    if (c == '@') return pair(percent, 'V');
    if (c >= '[' && c <= '_') return pair(percent, static_cast<char>('K' + c - '['));
    if (c == '`') return pair(percent, 'W');
    if (c >= 'a' && c <= 'z') return pair(plus, static_cast<char>('A' + c - 'a'));
    if (c >= '{' && c <= 127) return pair(percent, static_cast<char>('P' + c - '{'));
    return {};
}

// ---- Code 128: the widths of the 107 symbols, the stop with its final bar ----
constexpr const char* code128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int fnc1 = 102;

// ---- Code 93: 9-module patterns of values 0-46 and of the start/stop ----
constexpr std::string_view code93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
constexpr unsigned code93Modules[47] = {
    0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A, 0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A,
    0x168, 0x164, 0x162, 0x134, 0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6, 0x196, 0x19A,
    0x16C, 0x166, 0x136, 0x13A, 0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE, 0x126, 0x1DA, 0x1D6, 0x132};
constexpr unsigned code93Star = 0x15E;

// ---- Codabar: the wide elements of seven, most significant first ----
constexpr std::string_view codabarChars = "0123456789-$:/.+ABCD";
constexpr unsigned codabarWide[20] = {0x003, 0x006, 0x009, 0x060, 0x012, 0x042, 0x021, 0x024, 0x030, 0x048,
                                      0x00c, 0x018, 0x045, 0x051, 0x054, 0x015, 0x01A, 0x029, 0x00B, 0x00E};

std::string codabarChar(char c) {
    const auto at = codabarChars.find(c);
    std::string bits;
    for (int i = 6; i >= 0; --i) bits.push_back(((codabarWide[at] >> i) & 1) ? '1' : '0');
    return narrowWide(bits) + "0";
}

// ---- EAN and UPC: the widths of the odd set, space first ----
constexpr const char* eanWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                       "1231", "1114", "1312", "1213", "3112"};
// Odd (A) and even (B) sets on the left start with a space, the right set with a bar.
std::string eanLeft(char digit, bool even) {
    std::string w = eanWidths[digit - '0'];
    if (even) std::reverse(w.begin(), w.end());
    return widths(w, false);
}
std::string eanRight(char digit) { return widths(eanWidths[digit - '0'], true); }

// The left half's sets by the first digit of EAN-13 ('B' even).
constexpr const char* ean13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                         "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E, number system 0, by the check digit.
constexpr const char* upcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                        "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
constexpr const char* supp5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                         "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

constexpr const char* guard = "505";
constexpr const char* centreGuard = "05050";

// POSTNET: the tall bars of each digit among five.
constexpr const char* postnet[10] = {"11000", "00011", "00101", "00110", "01001",
                                     "01010", "01100", "10001", "10010", "10100"};

std::string className() { return "TZqBarcode"; }

}  // namespace

std::string CheckSumModulo10(const std::string& text) {
    int sum = 0;
    int weight = 3;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (*it < '0' || *it > '9') throw EConvertError(notIntegerText(std::string(1, *it)));
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return text + static_cast<char>('0' + check);
}

std::string TZqBarcode::Code_2_5_interleaved() {
    std::string out = "5050";
    const std::string t = text_;
    for (std::size_t i = 0; i + 1 < t.size(); i += 2)
        for (int k = 0; k < 5; ++k) {
            out.push_back(twoOfFive[t[i] - '0'][k] == '1' ? '6' : '5');
            out.push_back(twoOfFive[t[i + 1] - '0'][k] == '1' ? '1' : '0');
        }
    return out + "605";
}

std::string TZqBarcode::Code_2_5_industrial() {
    std::string out = "606050";
    for (char d : text_)
        for (int k = 0; k < 5; ++k) out += twoOfFive[d - '0'][k] == '1' ? "60" : "50";
    return out + "60506";
}

std::string TZqBarcode::Code_2_5_matrix() {
    std::string out = "705050";
    for (char d : text_) out += narrowWide(twoOfFive[d - '0']) + "0";
    return out + "70505";
}

std::string TZqBarcode::Code_39() {
    std::string out = narrowWide("010010100") + "0";  // "*"
    int sum = 0;
    auto put = [&](std::size_t value) {
        std::string bits;
        for (char w : std::string_view(code39Widths[value])) bits.push_back(w == '2' ? '1' : '0');
        out += narrowWide(bits) + "0";
    };
    for (char c : bytes()) {
        const auto value = code39Chars.find(c);
        if (value == std::string_view::npos) continue;
        sum += static_cast<int>(value);
        put(value);
    }
    if (checksum_) put(static_cast<std::size_t>(sum % 43));
    return out + narrowWide("010010100");
}

std::string TZqBarcode::Code_39Extended() {
    static constexpr char shifts[4] = {'$', '%', '/', '+'};
    const std::string saved = text_;
    std::string expanded;
    for (char c : bytes())
        if (static_cast<unsigned char>(c) < 128) expanded += fullAscii(static_cast<unsigned char>(c), shifts, false);
    text_ = expanded;
    std::string out = Code_39();
    text_ = saved;
    return out;
}

std::string TZqBarcode::Code_128() {
    int start = 104;
    bool ean = false;
    switch (typ_) {
    case bcCodeEAN128A: ean = true; [[fallthrough]];
    case bcCode128A: start = 103; break;
    case bcCodeEAN128B: ean = true; [[fallthrough]];
    case bcCode128B: start = 104; break;
    case bcCodeEAN128C: ean = true; [[fallthrough]];
    case bcCode128C: start = 105; break;
    default: throw BarcodeError(className() + ": wrong BarcodeType in Code_128");
    }
    std::string data = bytes();
    if (ean && checksum_) data = DoCheckSumming(data);
    if (start == 105 && data.size() % 2 == 1) {
        data = "0" + data;
        text_ = "0" + text_;
    }
    std::vector<int> values;
    if (ean) values.push_back(fnc1);
    if (start == 105) {
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) values.push_back((data[i] - '0') * 10 + data[i + 1] - '0');
    } else {
        const int last = start == 103 ? 95 : 126;
        for (char ch : data) {
            const int c = static_cast<unsigned char>(ch);
            values.push_back(c >= 32 && c <= last ? c - 32 : 0);
        }
    }
    std::string out = widths(code128[start]);
    int sum = start;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i] * static_cast<int>(i + 1);
        out += widths(code128[values[i]]);
    }
    return out + widths(code128[sum % 103]) + widths(code128[106]);
}

std::string TZqBarcode::Code_93() {
    std::vector<int> values;
    for (char c : bytes()) {
        const auto value = code93Chars.find(c);
        if (value == std::string_view::npos) throw BarcodeError(className() + ":Code93 bad Data <" + text_ + ">");
        values.push_back(static_cast<int>(value));
    }
    // C: weights 1 to 20 from the right; K: 2 to 15, then 1 to 15, from the
    // right, with C at weight 1.
    int c = 0, k = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int fromRight = static_cast<int>(values.size() - 1 - i);
        c += values[i] * (fromRight % 20 + 1);
        k += values[i] * ((fromRight + 1) % 15 + 1);
    }
    k += c;
    values.push_back(c % 47);
    values.push_back(k % 47);
    std::string out = widths(moduleRuns(code93Star, 9));
    for (int v : values) out += widths(moduleRuns(code93Modules[v], 9));
    return out + widths(moduleRuns(code93Star, 9)) + "5";
}

std::string TZqBarcode::Code_93Extended() {
    static constexpr char shifts[4] = {'[', ']', '{', '}'};
    const std::string saved = text_;
    std::string expanded;
    for (char c : bytes())
        if (static_cast<unsigned char>(c) < 128) expanded += fullAscii(static_cast<unsigned char>(c), shifts, true);
    text_ = expanded;
    std::string out = Code_93();
    text_ = saved;
    return out;
}

std::string TZqBarcode::Code_MSI() {
    // The MSI check digit: every other digit from the right doubled (Luhn).
    int sum = 0;
    bool twice = true;
    for (auto it = text_.rbegin(); it != text_.rend(); ++it, twice = !twice) {
        int d = (*it - '0') * (twice ? 2 : 1);
        sum += d / 10 + d % 10;
    }
    const std::string digits = text_ + static_cast<char>('0' + (10 - sum % 10) % 10);
    std::string out = "60";
    for (char d : digits)
        for (int bit = 3; bit >= 0; --bit) out += ((d - '0') >> bit) & 1 ? "60" : "51";
    return out + "515";
}

std::string TZqBarcode::Code_PostNet() {
    std::string out = "51";
    for (char d : text_)
        for (char tall : std::string_view(postnet[d - '0'])) out += tall == '1' ? "51" : "A1";
    return out + "5";
}

std::string TZqBarcode::Code_Codabar() {
    std::string out = codabarChar('A');
    for (char c : bytes())
        if (c != '\0' && codabarChars.find(c) != std::string_view::npos) out += codabarChar(c);
    std::string stop = codabarChar('B');
    return out + stop.substr(0, stop.size() - 1);
}

std::string TZqBarcode::Code_EAN8() {
    std::string t = checksum_ ? SetLen(7) : SetLen(8);
    if (checksum_) t = DoCheckSumming(t.substr(t.size() - 7));
    if (t.size() != 8) throw BarcodeError("Invalid Text len (EAN8)");
    std::string out = guard;
    for (int i = 0; i < 4; ++i) out += eanLeft(t[static_cast<std::size_t>(i)], false);
    out += centreGuard;
    for (int i = 4; i < 8; ++i) out += eanRight(t[static_cast<std::size_t>(i)]);
    return out + guard;
}

std::string TZqBarcode::Code_EAN13() {
    std::string t = checksum_ ? DoCheckSumming(SetLen(12)) : SetLen(13);
    if (t.size() != 13) throw BarcodeError("Invalid Text len (EAN13)");
    std::string out = guard;
    const char* parity = ean13Parity[t[0] - '0'];
    for (int i = 1; i <= 6; ++i) out += eanLeft(t[static_cast<std::size_t>(i)], parity[i - 1] == 'B');
    out += centreGuard;
    for (int i = 7; i <= 12; ++i) out += eanRight(t[static_cast<std::size_t>(i)]);
    return out + guard;
}

std::string TZqBarcode::Code_UPC_A() {
    text_ = SetLen(12);
    if (checksum_) text_ = DoCheckSumming(text_.substr(0, 11));
    text_ = SetLen(12);
    std::string out = guard;
    for (int i = 0; i < 6; ++i) out += eanLeft(text_[static_cast<std::size_t>(i)], false);
    out += centreGuard;
    for (int i = 6; i < 12; ++i) out += eanRight(text_[static_cast<std::size_t>(i)]);
    return out + guard;
}

std::string TZqBarcode::upcE(bool numberSystem1) {
    text_ = SetLen(7);
    const std::string six = text_.substr(0, 6);
    // The check digit is the one of the UPC-A number the six digits stand for.
    const char last = six[5];
    std::string a = numberSystem1 ? "1" : "0";
    if (last <= '2')
        a += six.substr(0, 2) + last + "0000" + six.substr(2, 3);
    else if (last == '3')
        a += six.substr(0, 3) + "00000" + six.substr(3, 2);
    else if (last == '4')
        a += six.substr(0, 4) + "00000" + six[4];
    else
        a += six.substr(0, 5) + "0000" + last;
    const char check = CheckSumModulo10(a).back();
    if (checksum_) text_ = six + check;
    std::string out = guard;
    for (int i = 0; i < 6; ++i) {
        bool even = upcEParity[check - '0'][i] == 'B';
        out += eanLeft(six[static_cast<std::size_t>(i)], numberSystem1 ? !even : even);
    }
    return out + "050505";
}

std::string TZqBarcode::Code_UPC_E0() { return upcE(false); }

std::string TZqBarcode::Code_UPC_E1() { return upcE(true); }

std::string TZqBarcode::Code_Supp2() {
    text_ = SetLen(2);
    const int value = (text_[0] - '0') * 10 + (text_[1] - '0');
    return "506" + eanLeft(text_[0], value % 4 >= 2) + "05" + eanLeft(text_[1], value % 2 == 1);
}

std::string TZqBarcode::Code_Supp5() {
    const std::string five = SetLen(5).substr(0, 5);
    int sum = 0;
    for (int i = 0; i < 5; ++i) sum += (five[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 3 : 9);
    const int check = sum % 10;
    text_ = checksum_ ? five + static_cast<char>('0' + check) : SetLen(5);
    std::string out = "506";
    for (int i = 0; i < 5; ++i) {
        if (i > 0) out += "05";
        out += eanLeft(five[static_cast<std::size_t>(i)], supp5Parity[check][i] == 'B');
    }
    return out;
}
