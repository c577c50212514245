#pragma once

#include "usercenter/model/UserBindGameRoleModelData.h"

#include "ui/collection/CollectionViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// A picture tile of the binding form's choice board: the choice's picture
// in a rounded frame, its name below, and a mark while it is chosen.
class UserGameBindModelType1 : public ui::CollectionViewCell {
    Q_OBJECT

public:
    explicit UserGameBindModelType1(const ui::Rect &frame = ui::Rect());

    void setData(const std::shared_ptr<UserBindGameRoleModelData> &data);
    void setBorderSelect(bool selected);
    bool borderSelect() const { return m_selected; }

    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::ImageView *selectedMark() const { return m_selectedMark; }

    static constexpr double CornerRadius = 5;
    static constexpr double BorderWidth = 0.5;
    static constexpr int PlaceholderType = 8;

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();

    ui::ImageView *m_imageView = nullptr;
    ui::Label *m_nameLabel = nullptr;
    ui::ImageView *m_selectedMark = nullptr;
    bool m_selected = false;
};
