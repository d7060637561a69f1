#include "platform/forms/LogFont.h"

#include "platform/text/Cp950.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

#include <cmath>
#include <cstring>

namespace {
constexpr const char* cjkFamily = "WenQuanYi Micro Hei";

std::int32_t readInt(const unsigned char* p) {
    std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                      (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

void writeInt(std::string& out, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool isMingFace(const std::string& face) {
    return face == "細明體" || face == "新細明體" || face == "MingLiU" || face == "PMingLiU" || face == "標楷體" ||
           face == "DFKai-SB";
}
}  // namespace

LogFont LogFont::fromBytes(std::string_view bytes) {
    unsigned char b[byteSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), byteSize));
    LogFont lf;
    lf.height = readInt(b);
    lf.width = readInt(b + 4);
    lf.escapement = readInt(b + 8);
    lf.orientation = readInt(b + 12);
    lf.weight = readInt(b + 16);
    lf.italic = b[20];
    lf.underline = b[21];
    lf.strikeOut = b[22];
    lf.charSet = b[23];
    lf.outPrecision = b[24];
    lf.clipPrecision = b[25];
    lf.quality = b[26];
    lf.pitchAndFamily = b[27];
    const char* face = reinterpret_cast<const char*>(b + 28);
    lf.faceName = fromCp950(std::string_view(face, strnlen(face, 32)));
    return lf;
}

std::string LogFont::toBytes() const {
    std::string out;
    out.reserve(byteSize);
    writeInt(out, height);
    writeInt(out, width);
    writeInt(out, escapement);
    writeInt(out, orientation);
    writeInt(out, weight);
    for (std::uint8_t v : {italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily})
        out.push_back(static_cast<char>(v));
    std::string face = toCp950(cutBig5(faceName, 31));
    out += face.substr(0, 31);
    out.resize(byteSize, '\0');
    return out;
}

QString drawingFamily(const std::string& faceName) {
    QString face = QString::fromStdString(faceName);
    if (isMingFace(faceName) || face.isEmpty()) return cjkFamily;
    if (QFontDatabase::families().contains(face, Qt::CaseInsensitive)) return face;
    return cjkFamily;
}

QFont qFont(const LogFont& lf) {
    QFont f;
    QString face = QString::fromStdString(lf.faceName);
    QString drawing = drawingFamily(lf.faceName);
    if (face.isEmpty() || face == drawing)
        f.setFamilies({drawing});
    else
        f.setFamilies({face, drawing});
    if (lf.height != 0) {
        // A positive height is the cell height; the character is about 7/8 of it.
        int px = lf.height < 0 ? -lf.height : std::max(1, static_cast<int>(std::lround(lf.height * 0.875)));
        f.setPixelSize(px);
    }
    int w = lf.weight <= 0 ? 400 : std::clamp(static_cast<int>(lf.weight), 1, 1000);
    f.setWeight(static_cast<QFont::Weight>(w));
    f.setItalic(lf.italic != 0);
    f.setUnderline(lf.underline != 0);
    f.setStrikeOut(lf.strikeOut != 0);
    return f;
}

LogFont logFont(const QFont& font) {
    LogFont lf;
    QStringList families = font.families();
    lf.faceName = (families.isEmpty() ? font.family() : families.first()).toStdString();
    int px = font.pixelSize();
    if (px <= 0) px = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    lf.height = -px;
    lf.weight = font.weight();
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.charSet = big5Length(lf.faceName) != lf.faceName.size() || isMingFace(lf.faceName) ? LogFont::chineseBig5Charset : 1;
    return lf;
}
