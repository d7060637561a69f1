#include "platform/excel/XlsReader.h"

#include "platform/excel/Compound.h"
#include "platform/excel/NumberFormat.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

// The workbook stream is parsed here rather than by freexl: freexl 1.0.6
// reads past its buffers, double-frees and crashes on damaged files, and an
// import must refuse such a file, not take the program down. Every length
// and offset below is checked against the data it points into.

namespace {

std::uint16_t u16(std::string_view d, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8);
}
std::uint32_t u32(std::string_view d, std::size_t at) {
    return u16(d, at) | static_cast<std::uint32_t>(u16(d, at + 2)) << 16;
}

void appendUnits(std::string& out, const std::u16string& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        appendUtf8(out, cp);
    }
}

// Reads count characters of one width from d at pos, as far as d goes.
void readUnits(std::string_view d, std::size_t& pos, std::size_t count, bool wide, std::u16string& units) {
    for (std::size_t i = 0; i < count; ++i) {
        if (wide) {
            if (d.size() - pos < 2) return;
            units += static_cast<char16_t>(u16(d, pos));
            pos += 2;
        } else {
            if (pos >= d.size()) return;
            units += static_cast<char16_t>(static_cast<unsigned char>(d[pos++]));
        }
    }
}

// A string of cch characters whose flags byte is at d[at] (no rich text runs
// or extension data, as in cell labels, formats and sheet names).
std::string biffString(std::string_view d, std::size_t at, std::size_t cch) {
    if (at >= d.size()) return {};
    bool wide = d[at] & 1;
    ++at;
    std::u16string units;
    readUnits(d, at, cch, wide, units);
    std::string out;
    appendUnits(out, units);
    return out;
}

struct Record {
    std::uint16_t type;
    std::string_view body;
};

// Walks the records from a stream offset; stops at the end of the stream or a cut record.
class Records {
public:
    Records(std::string_view data, std::size_t at) : d(data), pos(at) {}
    std::optional<Record> next() {
        if (pos > d.size() || d.size() - pos < 4) return std::nullopt;
        std::uint16_t type = u16(d, pos), len = u16(d, pos + 2);
        if (d.size() - pos - 4 < len) return std::nullopt;
        Record r{type, d.substr(pos + 4, len)};
        pos += 4 + len;
        return r;
    }
    // The body of the next record when it is of the given type (and then consumes it).
    std::optional<std::string_view> nextIf(std::uint16_t type) {
        std::size_t keep = pos;
        auto r = next();
        if (r && r->type == type) return r->body;
        pos = keep;
        return std::nullopt;
    }

private:
    std::string_view d;
    std::size_t pos;
};

constexpr std::uint16_t recBof = 0x0809, recEof = 0x000A, recFilePass = 0x002F, recDateMode = 0x0022,
                        recFormat = 0x041E, recXf = 0x00E0, recBoundSheet = 0x0085, recSst = 0x00FC,
                        recContinue = 0x003C, recLabelSst = 0x00FD, recLabel = 0x0204, recRString = 0x00D6,
                        recNumber = 0x0203, recRk = 0x027E, recMulRk = 0x00BD, recFormula = 0x0006,
                        recString = 0x0207, recBoolErr = 0x0205;

// The shared strings: an SST record and the CONTINUE records after it. A
// string's characters may go on in the next record, which restates their width.
std::vector<std::string> sharedStrings(const std::vector<std::string_view>& parts) {
    std::vector<std::string> out;
    if (parts.empty() || parts[0].size() < 8) return out;
    std::uint32_t unique = u32(parts[0], 4);
    std::size_t part = 0, pos = 8;
    // Walks on through the records; false at the end of the last one.
    auto ensure = [&](std::size_t n) {
        while (parts[part].size() - pos < n && pos >= parts[part].size()) {
            if (part + 1 >= parts.size()) return false;
            ++part;
            pos = 0;
        }
        return parts[part].size() - pos >= n;
    };
    while (out.size() < unique) {
        if (!ensure(3)) break;
        std::string_view d = parts[part];
        std::size_t cch = u16(d, pos);
        unsigned flags = static_cast<unsigned char>(d[pos + 2]);
        pos += 3;
        std::size_t runs = 0, extLen = 0;
        if (flags & 0x08) {
            if (!ensure(2)) break;
            runs = u16(parts[part], pos);
            pos += 2;
        }
        if (flags & 0x04) {
            if (!ensure(4)) break;
            extLen = u32(parts[part], pos);
            pos += 4;
        }
        bool wide = flags & 0x01;
        std::u16string units;
        while (units.size() < cch) {
            std::string_view cur = parts[part];
            readUnits(cur, pos, cch - units.size(), wide, units);
            if (units.size() == cch) break;
            if (part + 1 >= parts.size()) break;
            ++part;  // continued: the next record starts with the width
            pos = 0;
            if (parts[part].empty()) break;
            wide = parts[part][0] & 0x01;
            pos = 1;
        }
        std::string text;
        appendUnits(text, units);
        out.push_back(std::move(text));
        // Formatting runs and extension data follow, possibly over several records.
        std::size_t skip = 4 * runs + extLen;
        while (skip > 0) {
            std::size_t here = std::min(skip, parts[part].size() - pos);
            pos += here;
            skip -= here;
            if (skip == 0) break;
            if (part + 1 >= parts.size()) break;
            ++part;
            pos = 0;
        }
        if (units.size() < cch || skip > 0) break;  // the table is cut short
    }
    return out;
}

// A number stored in an RK value: an integer or the top of a double, maybe
// hundredths.
double rkValue(std::uint32_t rk) {
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 0x01 ? v / 100 : v;
}

std::string errorText(unsigned code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        default: return "#N/A";
    }
}

// A date or time serial number as text: "2026-12-14", "2026-12-14 10:30:00" or "10:30:00".
std::string dateText(double serial, bool date1904, const std::string& code) {
    bool hasDate = false, hasTime = false;
    bool quoted = false;
    for (char c : code) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        char l = static_cast<char>(c | 0x20);
        if (l == 'y' || l == 'd') hasDate = true;
        if (l == 'h' || l == 's') hasTime = true;
    }
    if (!hasDate && !hasTime) hasDate = true;
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) return generalNumberText(serial);  // beyond 9999-12-31
    long days = static_cast<long>(std::floor(serial));
    long seconds = std::lround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // Days since 1970-01-01; the 1900 system counts a 29 February 1900 that never was.
    long z = date1904 ? days - 24107 : days - 25569 + (days < 60 ? 1 : 0);
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char buf[96];
    std::string out;
    if (hasDate) {
        std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", y, m, d);
        out = buf;
    }
    if (hasTime) {
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// Whether a format code (its first section) shows a date or a time.
bool isDateCode(const std::string& code) {
    std::string_view first(code);
    bool quoted = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        char c = first[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == '[') {
            std::size_t end = first.find(']', i);
            if (end == std::string_view::npos) break;
            char k = static_cast<char>(first[i + 1] | 0x20);
            if (k == 'h' || k == 'm' || k == 's') return true;  // elapsed time
            i = end;
        } else {
            char l = static_cast<char>(c | 0x20);
            if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') return true;
        }
    }
    return false;
}

struct Globals {
    bool date1904 = false;
    std::map<int, std::string> formats;  // FORMAT: id -> code
    std::vector<std::uint16_t> xfFormat; // XF index -> format id
    std::vector<std::string> strings;    // shared strings
    struct Sheet {
        std::uint32_t offset;
        std::string name;
    };
    std::vector<Sheet> worksheets;

    std::string codeOf(unsigned xf) const {
        if (xf >= xfFormat.size()) return {};
        int id = xfFormat[xf];
        auto f = formats.find(id);
        return f != formats.end() ? f->second : std::string(builtinNumberFormat(id));
    }
    // The text a number shows under the format of its XF.
    std::string shown(double v, unsigned xf) const {
        std::string code = codeOf(xf);
        if (code.empty()) return generalNumberText(v);
        if (isDateCode(code)) return dateText(v, date1904, code);
        return formatNumber(v, code);
    }
};

void readSheet(std::string_view data, const Globals& g, std::uint32_t offset, XlsSheet& sheet) {
    Records recs(data, offset);
    auto bof = recs.next();
    if (!bof || bof->type != recBof) return;
    int depth = 1;
    while (auto r = recs.next()) {
        if (r->type == recBof) {
            ++depth;  // an embedded chart
            continue;
        }
        if (r->type == recEof) {
            if (--depth == 0) break;
            continue;
        }
        if (depth != 1) continue;
        std::string_view b = r->body;
        if (b.size() < 6) continue;
        int row = u16(b, 0), col = u16(b, 2);
        unsigned xf = u16(b, 4);
        switch (r->type) {
            case recLabelSst:
                if (b.size() >= 10) {
                    std::uint32_t i = u32(b, 6);
                    if (i < g.strings.size()) sheet.setText(row, col, g.strings[i]);
                }
                break;
            case recLabel:
            case recRString:
                if (b.size() >= 9) sheet.setText(row, col, biffString(b, 8, u16(b, 6)));
                break;
            case recNumber:
                if (b.size() >= 14) {
                    double v;
                    std::memcpy(&v, b.data() + 6, sizeof v);
                    if (std::isfinite(v)) sheet.setNumber(row, col, v, g.shown(v, xf));
                }
                break;
            case recRk:
                if (b.size() >= 10) {
                    double v = rkValue(u32(b, 6));
                    if (std::isfinite(v)) sheet.setNumber(row, col, v, g.shown(v, xf));
                }
                break;
            case recMulRk:
                for (std::size_t k = 0; 4 + 6 * k + 6 <= b.size(); ++k) {
                    double v = rkValue(u32(b, 6 + 6 * k));
                    if (std::isfinite(v)) sheet.setNumber(row, col + static_cast<int>(k), v, g.shown(v, u16(b, 4 + 6 * k)));
                }
                break;
            case recFormula:
                // The formula's last result is stored with it.
                if (b.size() >= 14) {
                    if (u16(b, 12) != 0xFFFF) {
                        double v;
                        std::memcpy(&v, b.data() + 6, sizeof v);
                        if (std::isfinite(v)) sheet.setNumber(row, col, v, g.shown(v, xf));
                    } else if (b[6] == 0) {
                        if (auto s = recs.nextIf(recString); s && s->size() >= 3)
                            sheet.setText(row, col, biffString(*s, 2, u16(*s, 0)));
                    } else if (b[6] == 1) {
                        sheet.setText(row, col, b[8] ? "TRUE" : "FALSE");
                    } else if (b[6] == 2) {
                        sheet.setText(row, col, errorText(static_cast<unsigned char>(b[8])));
                    }
                }
                break;
            case recBoolErr:
                if (b.size() >= 8)
                    sheet.setText(row, col, b[7] ? errorText(static_cast<unsigned char>(b[6])) : (b[6] ? "TRUE" : "FALSE"));
                break;
            default:
                break;
        }
    }
}

}  // namespace

XlsStatus readXls(const std::string& path, XlsWorkbook& book) {
    std::error_code ec;
    auto st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) return {XlsError::NotFound, {}};
    if (!std::filesystem::is_regular_file(st)) return {XlsError::NotXls, {}};
    {
        std::ifstream probe(path, std::ios::binary);
        if (!probe) return {XlsError::Io, systemReason(errno)};
        char header[8] = {};
        probe.read(header, sizeof header);
        // Every compound file starts with this signature.
        if (probe.gcount() < 8 || std::memcmp(header, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return {XlsError::NotXls, {}};
    }
    WorkbookStream stream = readWorkbookStream(path);
    if (stream.error != XlsError::None) return {stream.error, {}};
    std::string_view data = stream.data;

    Records globals(data, 0);
    auto bof = globals.next();
    if (!bof || (bof->type & 0xFF) != 0x09 || bof->body.size() < 4) return {XlsError::Damaged, "no BOF"};
    if (bof->type != recBof || u16(bof->body, 0) != 0x0600) return {XlsError::OldFormat, {}};

    Globals g;
    std::vector<std::string_view> sstParts;
    bool inSst = false;
    while (auto r = globals.next()) {
        std::string_view b = r->body;
        bool continues = inSst && r->type == recContinue;
        inSst = false;
        switch (r->type) {
            case recFilePass:
                return {XlsError::Encrypted, {}};
            case recDateMode:
                if (b.size() >= 2) g.date1904 = u16(b, 0) == 1;
                break;
            case recFormat:
                if (b.size() >= 5) g.formats[u16(b, 0)] = biffString(b, 4, u16(b, 2));
                break;
            case recXf:
                if (b.size() >= 4) g.xfFormat.push_back(u16(b, 2));
                break;
            case recBoundSheet:
                // Worksheets only: charts and macro sheets hold no cells.
                if (b.size() >= 8 && b[5] == 0) g.worksheets.push_back({u32(b, 0), biffString(b, 7, static_cast<unsigned char>(b[6]))});
                break;
            case recSst:
                sstParts.assign(1, b);
                inSst = true;
                break;
            case recContinue:
                if (continues) {
                    sstParts.push_back(b);
                    inSst = true;
                }
                break;
            default:
                break;
        }
        if (r->type == recEof) break;
    }
    if (g.worksheets.empty()) return {XlsError::Damaged, "no worksheet"};
    g.strings = sharedStrings(sstParts);

    XlsWorkbook result;
    for (std::size_t s = 0; s < g.worksheets.size(); ++s) {
        const auto& ws = g.worksheets[s];
        if (ws.offset >= data.size()) return {XlsError::Damaged, "worksheet " + std::to_string(s + 1)};
        XlsSheet& sheet = result.sheets.emplace_back(ws.name.empty() ? "Sheet" + std::to_string(s + 1) : ws.name);
        readSheet(data, g, ws.offset, sheet);
    }
    book = std::move(result);
    return {};
}
