#pragma once

#include "community/VZBannerCarousel.h"

#include <memory>
#include <vector>

// A tag list's carousel, made with the list's view: banners handed over
// before it exists wait for it, and every call before then is a no-op.
class VZBannerCarouselHolder {
public:
    using Banner = VZBannerCarousel::Banner;

    // Takes the carousel and gives it the banners that waited.
    void attach(std::unique_ptr<VZBannerCarousel> carousel);

    const std::vector<Banner> &bannerArray() const;
    void setBannerArray(std::vector<Banner> banners);
    void reloadBanner();
    void scrollBannerToNext();
    void pagechange();
    void scrollBannerToIndex(int page);
    FantasyView *fantasyView() const;
    ui::PageControl *pageControl() const;

private:
    std::unique_ptr<VZBannerCarousel> m_carousel;
    std::vector<Banner> m_pending;
};
