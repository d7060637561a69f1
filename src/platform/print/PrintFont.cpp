#include "platform/print/PrintFont.h"

#include "platform/forms/LogFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr double unitsPerPoint = 2540.0 / 72.0;

}  // namespace

PrintFont fontFromLogFont(std::string_view logFontBytes, TColor color) {
    LogFont lf = LogFont::fromBytes(logFontBytes);
    PrintFont f = fontFromQFont(qFont(lf), qColor(color));
    f.face = lf.faceName;
    f.charset = lf.charSet;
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

QFont qfontInUnits(const PrintFont& font) {
    QFont q(drawingFamily(font.face));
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
