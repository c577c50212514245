#pragma once

#include "ui/text/AttributedString.h"

#include <QString>

class BaseLabel;
namespace ui {
struct Rect;
class View;
}

// What the two discount cells share: the corner ribbon, their labels, the
// currency picture of a price and the struck-through old price.
namespace DiscountPrice {

// The red ribbon across the picture's top-left corner: 56 × 16, its centre
// on the corner's diagonal 20 points in, turned 45 degrees anticlockwise.
BaseLabel *makeRibbon();
// A centred label of the system font in the colour key, added to the parent.
BaseLabel *addLabel(ui::View *parent, const ui::Rect &frame, double fontSize, const QString &colorKey);
// "1金币", "1钻石" or "1点券" for the currencies "1" to "3"; empty otherwise.
QString currencyImageName(const QString &moneytype);
// The old price in the format ("原价%1"), 9 points, struck through once.
ui::AttributedString struckPrice(const QString &format, const QString &price);

inline const QString RibbonColor = QStringLiteral("ff3b2d");
inline const QString RibbonTextKey = QStringLiteral("T4");
constexpr double RibbonWidth = 56;
constexpr double RibbonHeight = 16;
constexpr double RibbonFontSize = 11;
constexpr double OldPriceFontSize = 9;

} // namespace DiscountPrice
