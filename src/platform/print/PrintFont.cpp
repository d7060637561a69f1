#include "platform/print/PrintFont.h"

#include "platform/text/Cp950.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// Windows' default system colours, by COLOR_* index.
constexpr QRgb systemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

std::int32_t readInt32(const std::vector<std::int8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint8_t byte = at + i < b.size() ? static_cast<std::uint8_t>(b[at + i]) : 0;
        v |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
}

std::uint8_t readByte(const std::vector<std::int8_t>& b, std::size_t at) {
    return at < b.size() ? static_cast<std::uint8_t>(b[at]) : 0;
}

constexpr double unitsPerPoint = 2540.0 / 72.0;

}  // namespace

QRgb colorFromTColor(std::int32_t tcolor) {
    std::uint32_t c = static_cast<std::uint32_t>(tcolor);
    if (c & 0x80000000u) {
        std::uint32_t index = c & 0xFFu;
        QRgb rgb = index < std::size(systemColors) ? systemColors[index] : 0x000000;
        return 0xff000000u | rgb;
    }
    // clNone and clDefault (0x1FFFFFFF, 0x20000000) draw as black text.
    if (c & 0xFF000000u) return 0xff000000u;
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

PrintFont fontFromLogFont(const std::vector<std::int8_t>& logFont, std::int32_t tcolor) {
    PrintFont f;
    std::int32_t height = readInt32(logFont, 0);
    f.size = std::abs(height) * 72.0 / 96.0;
    if (f.size <= 0) f.size = 10.0;
    f.bold = readInt32(logFont, 16) >= 600;
    f.italic = readByte(logFont, 20) != 0;
    f.underline = readByte(logFont, 21) != 0;
    f.strikeOut = readByte(logFont, 22) != 0;
    f.charset = readByte(logFont, 23);
    std::string face;
    for (std::size_t i = 28; i < 60 && readByte(logFont, i) != 0; ++i) face += static_cast<char>(readByte(logFont, i));
    f.face = fromCp950(face);
    f.color = colorFromTColor(tcolor);
    return f;
}

PrintFont fontFromQFont(const QFont& font, QColor color) {
    PrintFont f;
    f.face = font.family().toStdString();
    if (font.pixelSize() > 0)
        f.size = font.pixelSize() * 72.0 / 96.0;
    else
        f.size = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    f.color = color.rgba();
    return f;
}

QString printFamily(const std::string& face) {
    static const char* const mingFaces[] = {"細明體", "新細明體", "MingLiU", "PMingLiU"};
    for (const char* m : mingFaces)
        if (face == m) return QStringLiteral("WenQuanYi Micro Hei");
    return QString::fromStdString(face);
}

QFont qfontInUnits(const PrintFont& font) {
    QFont q(printFamily(font.face));
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * unitsPerPoint))));
    q.setBold(font.bold);
    q.setItalic(font.italic);
    q.setUnderline(font.underline);
    q.setStrikeOut(font.strikeOut);
    // Widths must scale linearly from the measuring size to any device.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

double textWidthUnits(const PrintFont& font, const std::string& text) {
    QFontMetricsF m(qfontInUnits(font));
    return m.horizontalAdvance(QString::fromStdString(text));
}

double textHeightUnits(const PrintFont& font) {
    QFontMetricsF m(qfontInUnits(font));
    return m.height();
}
