#pragma once

#include "community/model/FeedDynamicTopicData.h"

#include "ui/View.h"

#include <functional>
#include <memory>

class BaseLabel;
namespace ui {
class Button;
class ImageView;
} // namespace ui

// A topic tile: the topic's picture over the whole tile and its title on a
// dark band along the bottom. A tap hands the topic to the click block.
class BannerView : public ui::View {
    Q_OBJECT

public:
    using Topic = std::shared_ptr<FeedDynamicTopicData>;
    using ClickBlock = std::function<void(const Topic &topic)>;

    explicit BannerView(const ui::Rect &frame = ui::Rect());
    ~BannerView() override;

    void setData(const Topic &topic);
    const Topic &data() const { return m_data; }
    void setClickBlock(ClickBlock block) { m_clickBlock = std::move(block); }
    const ClickBlock &clickBlock() const { return m_clickBlock; }
    void clickFunc();

    ui::Button *btn() const { return m_btn; }
    ui::ImageView *picture() const { return m_picture; }
    ui::View *band() const { return m_band; }
    BaseLabel *name() const { return m_name; }

    static constexpr double CornerRadius = 5;
    static constexpr int PlaceholderType = 9;

private:
    ui::Button *m_btn = nullptr;
    ui::ImageView *m_picture = nullptr;
    ui::View *m_band = nullptr;
    BaseLabel *m_name = nullptr;
    Topic m_data;
    ClickBlock m_clickBlock;
};
