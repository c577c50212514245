#include "ui/text/Font.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <vector>

namespace ui {

namespace {

// Qt sizes fonts in typographic points against the screen's logical DPI;
// our points are logical pixels, so convert with the same DPI Qt's text
// engine uses for layouts without a paint device.
double logicalDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return std::round(screen->logicalDotsPerInchY());
    return 96;
}

} // namespace

QStringList Font::systemFamilies()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")};
}

// Made once for each size and DPI on each thread: every row and tile of a
// list asks for the same few sizes, and a font made afresh looks its
// families up again.
QFont Font::systemFont(double pointSize)
{
    struct Made {
        double pointSize;
        double dpi;
        QFont font;
    };
    thread_local std::vector<Made> made;
    const double dpi = logicalDpi();
    for (const Made &m : made)
        if (m.pointSize == pointSize && m.dpi == dpi)
            return m.font;
    QFont font;
    font.setFamilies(systemFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    made.push_back({pointSize, dpi, withPointSize(font, pointSize)});
    return made.back().font;
}

QFont Font::boldSystemFont(double pointSize)
{
    QFont font = systemFont(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

QFont Font::italicSystemFont(double pointSize)
{
    QFont font = systemFont(pointSize);
    font.setItalic(true);
    return font;
}

double Font::pointSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / 72.0;
}

QFont Font::withPointSize(const QFont &font, double pointSize)
{
    QFont sized = font;
    sized.setPointSizeF(std::max(0.01, pointSize) * 72.0 / logicalDpi());
    return sized;
}

double Font::lineHeight(const QFont &font, bool includeLeading)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent() + (includeLeading ? std::max(0.0, metrics.leading()) : 0.0);
}

} // namespace ui
