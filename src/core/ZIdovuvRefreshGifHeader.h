#pragma once

#include "ui/scroll/RefreshGifHeader.h"

// The animated pull-to-refresh header of the "V2" look: a turning arrow of
// seven pictures beside the state text, in a taller header.
class ZIdovuvRefreshGifHeader : public ui::RefreshGifHeader {
    Q_OBJECT

public:
    explicit ZIdovuvRefreshGifHeader(Action action = {});

    static constexpr double Height = 100;
    static constexpr int FrameCount = 7;
    // "刷新动画1" ... "刷新动画7".
    static std::vector<ui::Image> refreshFrames();

protected:
    void prepare() override;
    void placeSubviews() override;
};
