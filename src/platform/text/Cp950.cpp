#include "platform/text/Cp950.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Maps built once from iconv's CP950 table: code point -> CP950 code and back.
struct Cp950Tables {
    std::unordered_map<char32_t, std::uint16_t> toCode;  // two-byte codes only
    std::vector<char32_t> fromCode;                       // index: lead<<8|trail

    Cp950Tables() : fromCode(65536, 0) {
        iconv_t cd = iconv_open("UTF-32LE", "CP950");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1) continue;
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char out[8];
                char* ip = in;
                char* op = out;
                size_t il = 2, ol = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4) continue;
                char32_t cp = static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8) |
                              (static_cast<unsigned char>(out[2]) << 16) |
                              (static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24);
                std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
                fromCode[code] = cp;
                toCode.emplace(cp, code);  // first code wins for duplicates
            }
        }
        iconv_close(cd);
    }
};

const Cp950Tables& tables() {
    static const Cp950Tables t;
    return t;
}

// The CP950 code of a code point: < 0x80 single byte, 0 when it has none.
std::uint16_t codeOf(char32_t cp) {
    if (cp < 0x80) return static_cast<std::uint16_t>(cp);
    const auto& t = tables();
    auto it = t.toCode.find(cp);
    return it == t.toCode.end() ? 0 : it->second;
}

}  // namespace

char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = c & (0x3F >> (len - 1));
    for (int i = 1; i < len; ++i) {
        unsigned char cc = static_cast<unsigned char>(s[pos + i]);
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    pos += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toCp950(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, pos);
        std::uint16_t code = codeOf(cp);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (code == 0) {
            out += '?';
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

std::string fromCp950(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    appendFromCp950(out, bytes);
    return out;
}

void appendFromCp950(std::string& out, std::string_view bytes) {
    const auto& t = tables();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0x81 && c <= 0xFE && i + 1 < bytes.size()) {
            std::uint16_t code = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(bytes[i + 1]));
            if (char32_t cp = t.fromCode[code]) {
                appendUtf8(out, cp);
                ++i;
                continue;
            }
        }
        appendUtf8(out, 0xFFFD);
    }
}

std::size_t big5Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, pos);
        n += (cp >= 0x80 && codeOf(cp) != 0) ? 2 : 1;
    }
    return n;
}

std::string cutBig5(std::string_view utf8, std::size_t maxBytes) {
    // No character takes more bytes in CP950 than in UTF-8: a text that fits
    // as it is needs no look at the code tables (which take a while to build).
    if (utf8.size() <= maxBytes) return std::string(utf8);
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t start = pos;
        char32_t cp = nextCodePoint(utf8, pos);
        std::size_t w = (cp >= 0x80 && codeOf(cp) != 0) ? 2 : 1;
        if (n + w > maxBytes) return std::string(utf8.substr(0, start));
        n += w;
    }
    return std::string(utf8);
}

int compareCp950(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = nextCodePoint(a, i);
        char32_t cb = nextCodePoint(b, j);
        if (ca == cb) continue;
        // Compare as CP950 byte strings: a code below 0x80 is one byte, others two.
        std::uint16_t ka = ca < 0x80 ? static_cast<std::uint16_t>(ca) : codeOf(ca);
        std::uint16_t kb = cb < 0x80 ? static_cast<std::uint16_t>(cb) : codeOf(cb);
        if (ca >= 0x80 && ka == 0) ka = '?';
        if (cb >= 0x80 && kb == 0) kb = '?';
        unsigned firstA = ka < 0x80 ? ka : ka >> 8;
        unsigned firstB = kb < 0x80 ? kb : kb >> 8;
        if (firstA != firstB) return firstA < firstB ? -1 : 1;
        if (ka != kb) {
            // Same lead byte, both two-byte: the trail decides.
            return (ka & 0xFF) < (kb & 0xFF) ? -1 : 1;
        }
        // Both became '?': keep a stable order by code point.
        return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string asciiForms(std::string_view s) {
    if (s.find_first_of("\xEF\xE3") == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
        if (i + 2 < s.size() && b(0) == 0xEF && b(1) == 0xBC && b(2) >= 0x81 && b(2) <= 0xBF) {
            out += static_cast<char>(b(2) - 0x60);  // U+FF01-U+FF3F: "!" to "_"
            i += 2;
        } else if (i + 2 < s.size() && b(0) == 0xEF && b(1) == 0xBD && b(2) >= 0x80 && b(2) <= 0x9E) {
            out += static_cast<char>(b(2) - 0x20);  // U+FF40-U+FF5E: "`" to "~"
            i += 2;
        } else if (i + 2 < s.size() && b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) {
            out += ' ';  // U+3000
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string trimText(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}
