#pragma once
// Fonts and colours of printed items. A font is plain data so that a page's
// display list can be read back by tests and painted anywhere.
#include "platform/forms/Colors.h"

#include <cstdint>
#include <string>
#include <string_view>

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

// A font from the 60 bytes of a stored LOGFONTA record (read by the form
// layer's LogFont) and its stored colour number.
PrintFont fontFromLogFont(std::string_view logFontBytes, TColor color);

// A widget font and its colour as a print font (pixel sizes are taken at
// 96 pixels per inch).
PrintFont fontFromQFont(const QFont& font, QColor color = Qt::black);

// The Qt font that draws a print font, sized in canvas units (1/100 mm) so
// that text measured and text painted through a units transform agree. Faces
// the system lacks (the shop's Ming faces) draw with the installed CJK font.
QFont qfontInUnits(const PrintFont& font);

// Width and line height of a text in canvas units.
double textWidthUnits(const PrintFont& font, const std::string& text);
double textHeightUnits(const PrintFont& font);
