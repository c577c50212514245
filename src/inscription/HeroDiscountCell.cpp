/*
 * Lays out one discounted hero at fixed positions and fills it from a HeroDiscountData. The data
 * carries only the hero's id, so setData() looks up name, picture and type in ModelDataManager. It
 * then chooses between two ways to show the price, depending on whether the currency has a
 * picture. Cells are reused, so setData() has to overwrite what the previous hero left behind.
 */
#include "inscription/HeroDiscountCell.h"

#include "inscription/DiscountPrice.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/model/HeroTypeData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

const QString kHeroDiscountNameKey = QStringLiteral("T1");
const QString kHeroDiscountPriceKey = QStringLiteral("T3");
constexpr int kHeroDiscountPlaceholder = 8;
constexpr double kHeroDiscountPicture = 60;
constexpr double kHeroDiscountTypeSize = 16;
constexpr double kHeroDiscountCurrency = 12;

} // namespace

HeroDiscountCell::HeroDiscountCell(const ui::Rect &frame) : ui::CollectionViewCell(frame)
{
    ui::View *content = contentView();
    // (97 - 60) / 2 = 18.5 centres the picture. The type icon then starts at x = 62.5 and y = 44,
    // flush with the picture's bottom right corner.
    const double left = (ItemWidth - kHeroDiscountPicture) / 2;
    m_heroImage = new ui::ImageView(ui::Rect(left, 0, kHeroDiscountPicture, kHeroDiscountPicture));
    m_heroImage->setClipsToBounds(true);
    content->addSubview(m_heroImage);
    m_heroTypeImage = new ui::ImageView(ui::Rect(left + kHeroDiscountPicture - kHeroDiscountTypeSize,
                                                 kHeroDiscountPicture - kHeroDiscountTypeSize, kHeroDiscountTypeSize,
                                                 kHeroDiscountTypeSize));
    content->addSubview(m_heroTypeImage);
    m_heroName = DiscountPrice::addLabel(content, ui::Rect(0, 62, ItemWidth, 16), 12, kHeroDiscountNameKey);
    m_priceImage = new ui::ImageView(ui::Rect(18, 82, kHeroDiscountCurrency, kHeroDiscountCurrency));
    content->addSubview(m_priceImage);
    m_priceLabel = DiscountPrice::addLabel(content, ui::Rect(32, 80, 50, 16), 11, kHeroDiscountPriceKey);
    // Left-aligned so that the amount starts right after the currency picture, which ends at x =
    // 30. The text label below shares the same line at full width, so only one of the two may show
    // at a time.
    m_priceLabel->setTextAlignment(ui::TextAlignment::Left);
    m_textlabel = DiscountPrice::addLabel(content, ui::Rect(0, 80, ItemWidth, 16), 11, kHeroDiscountPriceKey);
    m_originPriceLabel = DiscountPrice::addLabel(content, ui::Rect(0, 96, ItemWidth, 14), 9, kHeroDiscountPriceKey);
    // The ribbon goes on the picture once; the picture clips it to the corner.
    m_discountLabel = DiscountPrice::makeRibbon();
    m_heroImage->addSubview(m_discountLabel);
}

HeroDiscountCell::~HeroDiscountCell() = default;

void HeroDiscountCell::hiddenLogicWithBool(bool showPrice)
{
    m_priceLabel->setHidden(!showPrice);
    m_discountLabel->setHidden(!showPrice);
    m_textlabel->setHidden(showPrice);
}

// Reads m_data, so it has to run after the data is set; without data only the prefix remains.
void HeroDiscountCell::setLabelThroughAttribute()
{
    m_originPriceLabel->setAttributedText(
        DiscountPrice::struckPrice(QStringLiteral("原价%1"), m_data ? m_data->pre_price : QString()));
}

void HeroDiscountCell::setData(const std::shared_ptr<HeroDiscountData> &data)
{
    m_data = data;
    if (!m_data)
        return;
    ModelDataManager &pack = ModelDataManager::shareManager();
    const auto heroes = pack.getAssociatedHerosInfoByIds(m_data->hero_id);
    // Only the first match is used. A hero that is not found gives an empty name and empty picture
    // addresses instead of the previous hero's.
    const auto hero = heroes.isEmpty() ? nullptr : heroes.first();
    kxwebimage::kx_setImageWithURL(m_heroImage, kxwebimage::urlWithString(hero ? hero->icon_small_ossdata : QString()),
                                   kxplaceholder::imageWithType(kHeroDiscountPlaceholder));
    m_heroName->setText(hero ? hero->name : QString());
    // The type may be a comma-separated list, of which the first entry counts: "2,5" gives "2".
    // Splitting an empty string still yields one empty entry, so first() has something to return.
    const auto type = hero ? pack.getHeroTypeDataWithHeroTypeId(hero->herotype.split(',').first()) : nullptr;
    kxwebimage::kx_setImageWithURL(m_heroTypeImage, kxwebimage::urlWithString(type ? type->type_ossdata : QString()),
                                   ui::Image());
    // Back to the price form first, because a reused cell may still be in the text form.
    hiddenLogicWithBool(true);
    const QString currency = DiscountPrice::currencyImageName(m_data->moneytype);
    if (!currency.isEmpty()) {
        m_priceImage->setImage(ui::imageNamed(currency));
    } else {
        // No picture for this currency: after_price is shown as centred text, and the ribbon is
        // hidden as well.
        hiddenLogicWithBool(false);
        m_textlabel->setText(m_data->after_price);
    }
    m_priceLabel->setText(m_data->after_price);
    setLabelThroughAttribute();
    m_discountLabel->setText(m_data->discount);
}
