/*
 * Places a row of topic tiles and passes topics and the click block on to them. The tiles are not
 * kept in members: the constructor tags them in sequence from FirstTag, and tile finds them again
 * by that tag.
 */
#include "community/NewDynamicBannerView.h"

#include "ui/Screen.h"

namespace {

constexpr double kTileDesignWidth = 375;
constexpr double kTileWidthShare = 0.416;
constexpr double kTileHeight = 61;
constexpr double kSecondTileX = 163;

} // namespace

NewDynamicBannerView::NewDynamicBannerView(const ui::Rect &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    const double w = ui::Screen::bounds().width();
    const double u = w / kTileDesignWidth;
    for (int i = 0; i < Tiles; ++i) {
        // On a 375-point screen the first tile spans 0 to 156 and the second starts at 163, a gap
        // of 7.
        auto *tile = new BannerView(ui::Rect(i == 0 ? 0 : kSecondTileX * u, 0, kTileWidthShare * w, kTileHeight * u));
        tile->setTag(FirstTag + i);
        addSubview(tile);
    }
}

NewDynamicBannerView::~NewDynamicBannerView() = default;

BannerView *NewDynamicBannerView::tile(int index) const
{
    return dynamic_cast<BannerView *>(const_cast<NewDynamicBannerView *>(this)->viewWithTag(FirstTag + index));
}

void NewDynamicBannerView::setDataArray(const std::vector<BannerView::Topic> &topics)
{
    // Surplus topics are ignored, and tiles without a new topic keep their old one.
    for (int i = 0; i < Tiles && size_t(i) < topics.size(); ++i)
        if (BannerView *banner = tile(i))
            banner->setData(topics[size_t(i)]);
}

void NewDynamicBannerView::setClickBlock(BannerView::ClickBlock block)
{
    for (int i = 0; i < Tiles; ++i)
        if (BannerView *banner = tile(i))
            banner->setClickBlock(block);
    // Moved only after the loop, since each tile needs its own copy.
    m_clickBlock = std::move(block);
}
