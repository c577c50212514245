#pragma once

#include "usercenter/model/UserBindGameRoleModelData.h"

#include "ui/collection/CollectionViewCell.h"

#include <memory>

namespace ui {
class Label;
} // namespace ui

// A text tile of the binding form's choice board: the choice's name in a
// rounded tile, filled while it is chosen and outlined otherwise.
class UserGameBindModelType2 : public ui::CollectionViewCell {
    Q_OBJECT

public:
    explicit UserGameBindModelType2(const ui::Rect &frame = ui::Rect());

    void setData(const std::shared_ptr<UserBindGameRoleModelData> &data);
    void setBorderSelect(bool selected);
    bool borderSelect() const { return m_selected; }

    ui::Label *nameLabel() const { return m_nameLabel; }

    static constexpr double CornerRadius = 5;
    static constexpr double BorderWidth = 0.5;

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();

    ui::Label *m_nameLabel = nullptr;
    bool m_selected = false;
};
