/*
 * Builds the view tree of one discounted skin once and refills it for each record. The constructor
 * fixes the layout, and setData() looks the skin and hero up in the shared ModelDataManager by the
 * record's ids and fills the picture, labels and ribbon. The price line and the plain text occupy
 * the same strip, so hiddenLogicForTextLabel() shows exactly one of them.
 */
#include "inscription/SkinDiscountCell.h"

#include "inscription/DiscountPrice.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

const QString kSkinDiscountNameKey = QStringLiteral("T1");
const QString kSkinDiscountPriceKey = QStringLiteral("T3");
constexpr int kSkinDiscountPlaceholder = 9;
constexpr double kSkinDiscountPictureHeight = 153;
constexpr double kSkinDiscountLineHeight = 16;

} // namespace

SkinDiscountCell::SkinDiscountCell(const ui::Rect &frame) : ui::CollectionViewCell(frame)
{
    ui::View *content = contentView();
    content->setClipsToBounds(true);
    m_skinImage = new ui::ImageView(ui::Rect(0, 0, ItemWidth, kSkinDiscountPictureHeight));
    m_skinImage->setClipsToBounds(true);
    content->addSubview(m_skinImage);
    // y runs down the cell: the name starts at 155, the price line at 173 and the old price at
    // 189, ending at 203 within the 205 of ItemHeight.
    double y = kSkinDiscountPictureHeight + 2;
    m_name = DiscountPrice::addLabel(content, ui::Rect(0, y, ItemWidth, 18), 12, kSkinDiscountNameKey);
    y += 18;
    m_containerView = new ui::View(ui::Rect(0, y, ItemWidth, kSkinDiscountLineHeight));
    content->addSubview(m_containerView);
    // Positions here are relative to the price line: the picture ends at 50 and the price starts 2
    // further on.
    m_priceImage = new ui::ImageView(ui::Rect(38, 2, 12, 12));
    m_containerView->addSubview(m_priceImage);
    m_currentPrice = DiscountPrice::addLabel(m_containerView, ui::Rect(52, 0, 60, kSkinDiscountLineHeight), 11,
                                       kSkinDiscountPriceKey);
    m_currentPrice->setTextAlignment(ui::TextAlignment::Left);
    m_textLabel = DiscountPrice::addLabel(content, ui::Rect(0, y, ItemWidth, kSkinDiscountLineHeight), 11,
                                    kSkinDiscountPriceKey);
    m_periorPrice = DiscountPrice::addLabel(content, ui::Rect(0, y + kSkinDiscountLineHeight, ItemWidth, 14), 9,
                                      kSkinDiscountPriceKey);
    m_discountLabel = DiscountPrice::makeRibbon();
}

SkinDiscountCell::~SkinDiscountCell() = default;

void SkinDiscountCell::hiddenLogicForTextLabel(bool showPrice)
{
    m_containerView->setHidden(!showPrice);
    m_textLabel->setHidden(showPrice);
}

// Works without a record too; the old price is then an empty text.
void SkinDiscountCell::setLabelThroughAttribute()
{
    m_periorPrice->setAttributedText(
        DiscountPrice::struckPrice(QStringLiteral("原价:%1"), m_data ? m_data->pre_price : QString()));
}

void SkinDiscountCell::setData(const std::shared_ptr<SkinDiscountData> &data)
{
    m_data = data;
    // A null record is stored, but the views keep what they showed.
    if (!m_data)
        return;
    ModelDataManager &pack = ModelDataManager::shareManager();
    const auto skin = pack.getHeroSkinBySkinId(m_data->skin_id, m_data->hero_id);
    const auto heroes = pack.getAssociatedHerosInfoByIds(m_data->hero_id);
    // The lookup returns a list even for one id; an unknown hero gives null and an empty name
    // below.
    const auto hero = heroes.isEmpty() ? nullptr : heroes.first();
    kxwebimage::kx_setImageWithURL(m_skinImage, skin ? skin->small_image_url_ossdata : QString(),
                                   kSkinDiscountPlaceholder);
    const QString currency = DiscountPrice::currencyImageName(m_data->moneytype);
    if (!currency.isEmpty()) {
        hiddenLogicForTextLabel(true);
        m_priceImage->setImage(ui::imageNamed(currency));
    } else if (m_data->moneytype == QLatin1String("4")) {
        hiddenLogicForTextLabel(false);
        m_textLabel->setText(m_data->after_price);
    }
    m_name->setText(QStringLiteral("%1  %2").arg(hero ? hero->name : QString(), skin ? skin->skin_name : QString()));
    // Filled for moneytype "4" as well, where its container is hidden.
    m_currentPrice->setText(m_data->after_price);
    setLabelThroughAttribute();
    // The constructor leaves the ribbon without a parent, so it appears only once a record has
    // come.
    m_skinImage->addSubview(m_discountLabel);
    m_discountLabel->setText(m_data->discount);
}
