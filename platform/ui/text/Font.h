#pragma once

#include <QFont>

namespace ui {

// Fonts of the view layer, sized in points: one point is one logical pixel of
// the phone-sized window, as on the phone, whatever the desktop's DPI.
//
// The system font is the one face that covers Latin and Chinese alike (so a
// line is as tall in either script) with colour emoji as its fallback, so
// the same label measures and draws the same on every machine. Italics are
// slanted by the renderer (the face has none), as the phone does for Chinese.
class Font {
public:
    static QFont systemFont(double pointSize);
    static QFont boldSystemFont(double pointSize);
    static QFont italicSystemFont(double pointSize);

    // The size of any font in points (pixel-sized fonts included).
    static double pointSize(const QFont &font);
    // The same face at another size. The font keeps a fractional size, but
    // Qt's text engine measures and draws it at the nearest whole size.
    static QFont withPointSize(const QFont &font, double pointSize);

    // The height of one line of the font (ascent + descent, plus the font's
    // leading when asked), in points.
    static double lineHeight(const QFont &font, bool includeLeading = true);

    // The font families behind systemFont(), first choice first.
    static QStringList systemFamilies();
};

} // namespace ui
