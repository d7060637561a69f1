#include "platform/forms/Colors.h"

#include <QApplication>
#include <QPalette>

namespace {
// Classic system colours, for indexes the palette does not cover.
constexpr TColor classic[25] = {
    rgbColor(212, 208, 200), rgbColor(58, 110, 165),  rgbColor(10, 36, 106),   rgbColor(128, 128, 128),
    rgbColor(212, 208, 200), rgbColor(255, 255, 255), rgbColor(0, 0, 0),       rgbColor(0, 0, 0),
    rgbColor(0, 0, 0),       rgbColor(255, 255, 255), rgbColor(212, 208, 200), rgbColor(212, 208, 200),
    rgbColor(128, 128, 128), rgbColor(10, 36, 106),   rgbColor(255, 255, 255), rgbColor(212, 208, 200),
    rgbColor(128, 128, 128), rgbColor(128, 128, 128), rgbColor(0, 0, 0),       rgbColor(212, 208, 200),
    rgbColor(255, 255, 255), rgbColor(64, 64, 64),    rgbColor(212, 208, 200), rgbColor(0, 0, 0),
    rgbColor(255, 255, 225),
};

QColor plain(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

QColor qColor(TColor c) {
    if (c == clNone) return QColor(Qt::transparent);
    if (c == clDefault) c = clWindow;
    if (!(c & clSystemColor)) return plain(c);
    unsigned index = c & 0xFF;
    QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Active, QPalette::Base);
    case 8: return pal.color(QPalette::Active, QPalette::Text);
    case 13: return pal.color(QPalette::Active, QPalette::Highlight);
    case 14: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Active, QPalette::Button);
    case 17: return pal.color(QPalette::Disabled, QPalette::ButtonText);
    case 18: return pal.color(QPalette::Active, QPalette::ButtonText);
    case 23: return pal.color(QPalette::Active, QPalette::ToolTipText);
    case 24: return pal.color(QPalette::Active, QPalette::ToolTipBase);
    default: break;
    }
    return index < 25 ? plain(classic[index]) : QColor(Qt::black);
}

TColor tColor(const QColor& c) { return rgbColor(c.red(), c.green(), c.blue()); }

void useShopPalette() {
    QPalette pal = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Highlight, QColor(pal.color(group, QPalette::Highlight).darker(135).rgb()));
    QApplication::setPalette(pal);
}
