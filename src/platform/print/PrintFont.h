#pragma once
// Fonts and colours of printed items. A font is plain data so that a page's
// display list can be read back by tests and painted anywhere.
#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>

struct PrintFont {
    std::string face = "細明體";  // UTF-8, as stored or chosen
    double size = 10.0;            // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;               // the LOGFONT character set byte (136 = Big5)
    QRgb color = 0xff000000;       // opaque black

    bool operator==(const PrintFont&) const = default;
};

// A framework colour number (BGR, system colours with the high bit set) as an
// opaque RGB colour; system colours take their usual Windows values.
QRgb colorFromTColor(std::int32_t tcolor);

// A font from the 60 bytes of a Windows LOGFONTA record (face name in CP950,
// height in screen pixels of 1/96 inch) and its framework colour. Missing
// bytes read as zero.
PrintFont fontFromLogFont(const std::vector<std::int8_t>& logFont, std::int32_t tcolor);

// A widget font and its colour as a print font (pixel sizes are taken at
// 96 pixels per inch).
PrintFont fontFromQFont(const QFont& font, QColor color = Qt::black);

// The Qt font that draws a print font, sized in canvas units (1/100 mm) so
// that text measured and text painted through a units transform agree. The
// shop's Ming faces map to the installed CJK font.
QFont qfontInUnits(const PrintFont& font);

// The installed family that draws a face name.
QString printFamily(const std::string& face);

// Width and line height of a text in canvas units.
double textWidthUnits(const PrintFont& font, const std::string& text);
double textHeightUnits(const PrintFont& font);
