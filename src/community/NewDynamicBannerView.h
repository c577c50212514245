#pragma once

#include "community/BannerView.h"

#include <vector>

// Two topic tiles side by side; each hands its topic to the one click block.
class NewDynamicBannerView : public ui::View {
    Q_OBJECT

public:
    explicit NewDynamicBannerView(const ui::Rect &frame = ui::Rect());
    ~NewDynamicBannerView() override;

    // The first two topics go to the tiles, as many as there are.
    void setDataArray(const std::vector<BannerView::Topic> &topics);
    void setClickBlock(BannerView::ClickBlock block);
    const BannerView::ClickBlock &clickBlock() const { return m_clickBlock; }
    BannerView *tile(int index) const;

    static constexpr int FirstTag = 1000;
    static constexpr int Tiles = 2;

private:
    BannerView::ClickBlock m_clickBlock;
};
