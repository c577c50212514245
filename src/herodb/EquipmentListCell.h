#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/collection/CollectionViewCell.h"

#include <QString>

#include <functional>
#include <memory>

class EquipmentInfoData;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The equipment grid's item: the icon under the frame button, the name, and
// the coin with the price. Both a tap on the frame button and one on the rest
// of the cell open the item. Lays itself out to any item size. Follows the theme.
class EquipmentListCell : public ui::CollectionViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;
    using BtnClicked = std::function<void(const Record &record)>;

    explicit EquipmentListCell(const ui::Rect &frame = ui::Rect(0, 0, 60, 107));
    ~EquipmentListCell() override;

    // Shows the record; the record is kept on the frame button for its tap.
    void setCustomObj(const Record &record);
    // The record the frame button carries (null before setCustomObj).
    Record record() const;

    const BtnClicked &btncClicked() const { return m_btncClicked; }
    void setBtncClicked(BtnClicked block) { m_btncClicked = std::move(block); }

    // The frame button's action.
    void btnClicked(ui::Button *sender);

    static QString encodeURL(const QString &text);

    ui::Button *equipentImage() const { return m_equipentImage; }
    ui::Label *euipName() const { return m_euipName; }
    ui::ImageView *gold() const { return m_gold; }
    ui::Label *priceLabel() const { return m_priceLabel; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }

    void layoutSubviews() override;
    void viewSwitchTheme() override;

protected:
    virtual void awakeFromNib();

private:
    void buildOutlets();

    ui::ImageView *m_bgImageView = nullptr;
    ui::Button *m_equipentImage = nullptr;
    ui::Label *m_euipName = nullptr;
    ui::ImageView *m_gold = nullptr;
    ui::Label *m_priceLabel = nullptr;
    BtnClicked m_btncClicked;
};
