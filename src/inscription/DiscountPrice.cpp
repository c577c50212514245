/*
 * Builds the pieces that discount cells have in common: a rotated ribbon, centred labels, the
 * picture name for a currency and the struck-through old price. The functions keep no state; views
 * are returned for the caller to adjust further.
 */
#include "inscription/DiscountPrice.h"

#include "core/BaseLabel.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"

#include "ui/text/Font.h"

#include <cmath>
#include <numbers>

namespace DiscountPrice {

BaseLabel *makeRibbon()
{
    // Gives (28 - 8) / √2 ≈ 14.14 for both coordinates of the centre, 20 points from the corner
    // along the diagonal. The unrotated frame therefore starts at about (-13.86, 6.14).
    const double c = (RibbonWidth / 2 - 8) / std::numbers::sqrt2;
    auto *ribbon = new BaseLabel(ui::Rect(c - RibbonWidth / 2, c - RibbonHeight / 2, RibbonWidth, RibbonHeight));
    ribbon->setBackgroundColor(kxcolor::kx_colorWithHexString(RibbonColor));
    ribbon->setTextAlignment(ui::TextAlignment::Center);
    ribbon->setFont(ui::Font::boldSystemFont(RibbonFontSize));
    kxconfig::setConfigText(ribbon, RibbonTextKey);
    ribbon->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 4));
    // Not yet in any view: the caller adds it, and has to clip it there if the ends are not to
    // stick out.
    return ribbon;
}

BaseLabel *addLabel(ui::View *parent, const ui::Rect &frame, double fontSize, const QString &colorKey)
{
    auto *label = new BaseLabel(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(label, colorKey);
    parent->addSubview(label);
    return label;
}

// An empty result tells the caller that there is no picture for this currency.
QString currencyImageName(const QString &moneytype)
{
    if (moneytype == QLatin1String("1"))
        return QStringLiteral("1金币");
    if (moneytype == QLatin1String("2"))
        return QStringLiteral("1钻石");
    if (moneytype == QLatin1String("3"))
        return QStringLiteral("1点券");
    return {};
}

// The line runs through the whole text: "原价%1" with "450" strikes "原价450", prefix included.
ui::AttributedString struckPrice(const QString &format, const QString &price)
{
    ui::TextAttributes attributes;
    attributes.font = ui::Font::systemFont(OldPriceFontSize);
    attributes.strikethrough = ui::UnderlineStyle::Single;
    return ui::AttributedString(format.arg(price), attributes);
}

} // namespace DiscountPrice
