#pragma once

#include "inscription/model/SkinDiscountData.h"

#include "ui/collection/CollectionViewCell.h"

#include <memory>

class BaseLabel;
namespace ui {
class ImageView;
}

// A discounted skin: its card with the discount ribbon, "hero  skin" as its
// name, the price line (currency picture and price) and the old price struck
// through. moneytype "4" shows after_price as a text instead of the price
// line; a currency it does not know leaves the line as the cell showed it.
class SkinDiscountCell : public ui::CollectionViewCell {
    Q_OBJECT

public:
    explicit SkinDiscountCell(const ui::Rect &frame = ui::Rect(0, 0, ItemWidth, ItemHeight));
    ~SkinDiscountCell() override;

    void setData(const std::shared_ptr<SkinDiscountData> &data);
    const std::shared_ptr<SkinDiscountData> &data() const { return m_data; }
    // true: the price line, false: the text in its place.
    void hiddenLogicForTextLabel(bool showPrice);
    void setLabelThroughAttribute();

    ui::ImageView *skinImage() const { return m_skinImage; }
    ui::ImageView *priceImage() const { return m_priceImage; }
    BaseLabel *name() const { return m_name; }
    BaseLabel *currentPrice() const { return m_currentPrice; }
    BaseLabel *periorPrice() const { return m_periorPrice; }
    BaseLabel *textLabel() const { return m_textLabel; }
    ui::View *containerView() const { return m_containerView; }
    BaseLabel *discountLabel() const { return m_discountLabel; }

    static constexpr double ItemWidth = 136;
    static constexpr double ItemHeight = 205;

private:
    std::shared_ptr<SkinDiscountData> m_data;
    ui::ImageView *m_skinImage = nullptr;
    ui::ImageView *m_priceImage = nullptr;
    BaseLabel *m_name = nullptr;
    BaseLabel *m_currentPrice = nullptr;
    BaseLabel *m_periorPrice = nullptr;
    BaseLabel *m_textLabel = nullptr;
    ui::View *m_containerView = nullptr;
    BaseLabel *m_discountLabel = nullptr;
};
