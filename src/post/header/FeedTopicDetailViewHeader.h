#pragma once

#include "core/BaseTableViewCell.h"

#include <functional>
#include <memory>

class AvatarButton;
class VZFeedListData;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The author row at the top of a post: avatar with its decoration frame,
// name with the sex icon beside it, the time since publishing and the game
// server with the bound role's career. Tapping the avatar or the name runs
// headFuncBlock.
class FeedTopicDetailViewHeader : public BaseTableViewCell {
    Q_OBJECT

public:
    static constexpr double Height = 47;
    static constexpr double GenderGap = 7;
    static constexpr double RegionGap = 10;

    explicit FeedTopicDetailViewHeader(const ui::Rect &frame = ui::Rect());
    ~FeedTopicDetailViewHeader() override;

    void setData(std::any record) override;
    void fill(const VZFeedListData &record);
    void headFunc();
    void setHeadFuncBlock(std::function<void()> block) { m_headFuncBlock = std::move(block); }
    static double cellHeight(const std::any &record);

    AvatarButton *avatarButton() const { return m_avatarButton; }
    ui::ImageView *genderImageView() const { return m_genderImageView; }
    ui::Label *nameLbl() const { return m_nameLbl; }
    ui::Label *timeInfoLbl() const { return m_timeInfoLbl; }
    ui::Label *region() const { return m_region; }

    void viewSwitchTheme() override;

protected:
    void awakeFromNib() override;

private:
    AvatarButton *m_avatarButton = nullptr;
    ui::ImageView *m_genderImageView = nullptr;
    ui::Label *m_nameLbl = nullptr;
    ui::Label *m_timeInfoLbl = nullptr;
    ui::Label *m_region = nullptr;
    std::function<void()> m_headFuncBlock;
};
