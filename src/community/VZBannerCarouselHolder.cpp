/*
 * Stands in for a carousel that may not exist yet. Banners set early are kept in m_pending and
 * handed over on attach(); from then on calls go straight to the carousel.
 */
#include "community/VZBannerCarouselHolder.h"

void VZBannerCarouselHolder::attach(std::unique_ptr<VZBannerCarousel> carousel)
{
    m_carousel = std::move(carousel);
    // An empty list is not passed on, so the carousel keeps the banners it came with.
    if (!m_pending.empty())
        m_carousel->setBannerArray(std::move(m_pending));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_pending.clear();
}

const std::vector<VZBannerCarouselHolder::Banner> &VZBannerCarouselHolder::bannerArray() const
{
    // Returns a reference into whichever list is current; do not keep it across attach() or
    // setBannerArray().
    return m_carousel ? m_carousel->bannerArray() : m_pending;
}

void VZBannerCarouselHolder::setBannerArray(std::vector<Banner> banners)
{
    if (m_carousel)
        m_carousel->setBannerArray(std::move(banners));
    else
        m_pending = std::move(banners);
}

void VZBannerCarouselHolder::reloadBanner()
{
    if (m_carousel)
        m_carousel->reloadBanner();
}

void VZBannerCarouselHolder::scrollBannerToNext()
{
    if (m_carousel)
        m_carousel->scrollBannerToNext();
}

void VZBannerCarouselHolder::pagechange()
{
    if (m_carousel)
        m_carousel->pagechange();
}

void VZBannerCarouselHolder::scrollBannerToIndex(int page)
{
    if (m_carousel)
        m_carousel->scrollBannerToIndex(page);
}

FantasyView *VZBannerCarouselHolder::fantasyView() const { return m_carousel ? m_carousel->fantasyView() : nullptr; }

ui::PageControl *VZBannerCarouselHolder::pageControl() const { return m_carousel ? m_carousel->pageControl() : nullptr; }
