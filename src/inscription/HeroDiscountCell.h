#pragma once

#include "inscription/model/HeroDiscountData.h"

#include "ui/collection/CollectionViewCell.h"

#include <memory>

class BaseLabel;
namespace ui {
class ImageView;
}

// A discounted hero: its picture with the discount ribbon, its type, its name,
// the price after the discount with the currency's picture and the old price
// struck through. A currency this cell does not know shows after_price as a
// text in place of the price line.
class HeroDiscountCell : public ui::CollectionViewCell {
    Q_OBJECT

public:
    explicit HeroDiscountCell(const ui::Rect &frame = ui::Rect(0, 0, ItemWidth, ItemHeight));
    ~HeroDiscountCell() override;

    void setData(const std::shared_ptr<HeroDiscountData> &data);
    const std::shared_ptr<HeroDiscountData> &data() const { return m_data; }
    // true: the price and the ribbon, false: the text in their place.
    void hiddenLogicWithBool(bool showPrice);
    void setLabelThroughAttribute();

    ui::ImageView *heroImage() const { return m_heroImage; }
    ui::ImageView *heroTypeImage() const { return m_heroTypeImage; }
    ui::ImageView *priceImage() const { return m_priceImage; }
    BaseLabel *heroName() const { return m_heroName; }
    BaseLabel *priceLabel() const { return m_priceLabel; }
    BaseLabel *textlabel() const { return m_textlabel; }
    BaseLabel *originPriceLabel() const { return m_originPriceLabel; }
    BaseLabel *discountLabel() const { return m_discountLabel; }

    static constexpr double ItemWidth = 97;
    static constexpr double ItemHeight = 110;

private:
    std::shared_ptr<HeroDiscountData> m_data;
    ui::ImageView *m_heroImage = nullptr;
    ui::ImageView *m_heroTypeImage = nullptr;
    ui::ImageView *m_priceImage = nullptr;
    BaseLabel *m_heroName = nullptr;
    BaseLabel *m_priceLabel = nullptr;
    BaseLabel *m_textlabel = nullptr;
    BaseLabel *m_originPriceLabel = nullptr;
    BaseLabel *m_discountLabel = nullptr;
};
