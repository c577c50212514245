/*
 * Builds a round icon with a small number badge over it, and works out how large such an icon may
 * be for a full row to fit the screen. RecommendPointCell constrains each item to side(), and the
 * item takes its corner radius from the same function, so the two agree and the icon comes out as
 * a circle. The setters store their value and pass it straight on to the label or the image
 * loader.
 */
#include "herodb/RecommendPointItem.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>

#include <cmath>

namespace {

// Two margins and five gaps share the row with six items.
constexpr double kRecommendPointItemRowInsets = 40 + 15 * 5;
constexpr int kRecommendPointItemPerRow = 6;
const QColor kRecommendPointItemBadgeColor = QColor::fromRgbF(0, 0, 0, 0.9f);

} // namespace

RecommendPointItem::RecommendPointItem()
{
    createItem();
}

RecommendPointItem::~RecommendPointItem() = default;

// For a width of 375 this gives (375 - 115) / 6 = 43.3, so 43; for 320 it gives 34. Rounding down
// keeps six items, their gaps and the margins within the screen. The width has to exceed 115 for a
// positive side.
double RecommendPointItem::sideForScreenWidth(double screenWidth)
{
    return std::floor((screenWidth - kRecommendPointItemRowInsets) / kRecommendPointItemPerRow);
}

double RecommendPointItem::side()
{
    return sideForScreenWidth(ui::Screen::bounds().width());
}

void RecommendPointItem::createItem()
{
    m_imageView = new ui::ImageView();
    addSubview(m_imageView);
    ui::constraints::make(m_imageView, [&](ui::ConstraintMaker &make) { make.edges().equalTo(this); });
    // The item's side is fixed by the row it stands in, so the circle's
    // radius can be set before the first layout.
    m_imageView->setCornerRadius(side() / 2);
    // The radius shapes the loaded picture only because the view clips to it.
    m_imageView->setClipsToBounds(true);

    m_label = new ui::Label();
    m_label->setFont(ui::Font::systemFont(BadgeFontSize));
    m_label->setBackgroundColor(kRecommendPointItemBadgeColor);
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(ui::TextAlignment::Center);
    m_label->setCornerRadius(BadgeCornerRadius);
    m_label->setClipsToBounds(true);
    // Added after the image view to lie over it, and to the item itself, so the circle's clipping
    // does not cut the badge in the corner.
    addSubview(m_label);
    ui::constraints::make(m_label, [&](ui::ConstraintMaker &make) {
        make.top().leading().equalTo(this);
        make.width().height().equalTo(BadgeSide);
    });
}

void RecommendPointItem::setNumber(const QString &number)
{
    m_number = number;
    m_label->setText(number);
}

void RecommendPointItem::setImageUrl(const QString &imageUrl)
{
    m_imageUrl = imageUrl;
    kxwebimage::kx_setImageWithURL(m_imageView, imageUrl, KXPlaceholderTypePictureSmall);
}
