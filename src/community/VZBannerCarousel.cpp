/*
 * Drives a looping banner pager by serving as both its data source and its delegate. A new banner
 * list builds, keeps or drops the table header, then reloads the pager and places it on page 1.
 * Timed moves and swipes may come to rest on one of the repeated end pages, from which an
 * unanimated jump leads to the real page with the same picture. Page numbers in the pager and the
 * hooks count the repeated pages; bannerForPage() and currentIndexChanged() translate them into
 * banners and dots.
 */
#include "community/VZBannerCarousel.h"

#include "advert/model/VZAdListDataData.h"
#include "widgets/FantasyView.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/table/TableView.h"

#include <QTimer>

VZBannerCarousel::VZBannerCarousel(Style style, ui::TableView *table, ui::View *pageWidthView, Hooks hooks)
    : m_style(style), m_table(table), m_pageWidthView(pageWidthView), m_hooks(std::move(hooks))
{
}

VZBannerCarousel::~VZBannerCarousel()
{
    // The pager sits in the table's header and can outlive this object, so its signal, data source
    // and delegate are cut here; otherwise it would call into a destroyed carousel.
    if (m_fantasyView) {
        m_fantasyView->disconnect(this);
        m_fantasyView->setDataSource(nullptr);
        m_fantasyView->setDelegate(nullptr);
    }
}

FantasyView *VZBannerCarousel::fantasyView() const { return m_fantasyView; }

ui::PageControl *VZBannerCarousel::pageControl() const { return m_pageControl; }

ui::View *VZBannerCarousel::header() const { return m_header; }

void VZBannerCarousel::setBannerArray(std::vector<Banner> banners)
{
    m_bannerArray = std::move(banners);
    // FeedList starts from a fresh header each time, while Recommend builds one only when none
    // exists and drops it when the list is empty.
    if (m_style == Style::FeedList) {
        dropHeader();
        if (!m_bannerArray.empty())
            creatTableHeadView();
    } else if (m_bannerArray.empty()) {
        dropHeader();
    } else if (!m_fantasyView) {
        creatTableHeadView();
    }
    // Does nothing after a drop, as the pager and dots pointers are null by then.
    reloadBanner();
}

void VZBannerCarousel::dropHeader()
{
    // deleteLater() leaves the pager alive until the event loop runs, so it is detached first and
    // cannot ask for pages in between.
    if (m_fantasyView) {
        m_fantasyView->disconnect(this);
        m_fantasyView->setDataSource(nullptr);
        m_fantasyView->setDelegate(nullptr);
    }
    // Cleared by hand because a QPointer turns null only on actual deletion, and setBannerArray()
    // tests it straight away.
    m_fantasyView = nullptr;
    m_pageControl = nullptr;
    if (m_table)
        m_table->setTableHeaderView(nullptr);
    if (m_header)
        m_header->deleteLater();
    m_header = nullptr;
}

void VZBannerCarousel::creatTableHeadView()
{
    const double w = ui::Screen::bounds().width();
    // On a screen 400 wide the header is 156.8 high. The dots then start at 123.8 and, being 37
    // high, reach 4 past the bottom edge, where the header clips them.
    const ui::Rect frame(0, 0, w, w * HeaderHeightShare);
    m_header = new ui::View(frame);
    m_header->setClipsToBounds(true);
    m_fantasyView = new FantasyView(frame);
    m_fantasyView->setDataSource(this);
    m_fantasyView->setDelegate(this);
    m_fantasyView->setPagingEnabled(true);
    if (m_style == Style::Recommend)
        m_fantasyView->tableView()->setScrollsToTop(false);
    m_header->addSubview(m_fantasyView);
    connect(m_fantasyView, &FantasyView::currentIndexChanged, this, &VZBannerCarousel::currentIndexChanged);
    m_pageControl = new ui::PageControl(ui::Rect(0, frame.height() - DotsLift, frame.width(), DotsHeight));
    if (m_style == Style::Recommend)
        m_pageControl->setUserInteractionEnabled(false);
    m_header->addSubview(m_pageControl);
    // The header goes on the table only once the pager and dots are in it.
    if (m_table)
        m_table->setTableHeaderView(m_header);
}

void VZBannerCarousel::reloadBanner()
{
    // The dots count banners, without the two repeated pages.
    if (m_pageControl)
        m_pageControl->setNumberOfPages(int(m_bannerArray.size()));
    if (m_fantasyView) {
        m_fantasyView->reloadData();
        if (!m_bannerArray.empty()) {
            // Page 1 is the first banner; page 0 would show the last one.
            m_fantasyView->fantasyViewScrollToIndex(1, false);
            m_fantasyView->setCurrentIndex(1);
        }
    }
    // Keeps the dots above the pager, which fills the whole header.
    if (m_header && m_pageControl)
        m_header->bringSubviewToFront(m_pageControl);
}

// Moves one page on with animation. With 3 banners there are pages 0 to 4: from page 3 it slides
// to page 4, which repeats the first banner, and a delayed pagechange() then swaps to page 1. From
// page 4 it does not move, as there is no page 5.
void VZBannerCarousel::scrollBannerToNext()
{
    if (m_bannerArray.empty() || !m_fantasyView)
        return;
    const int n = int(m_bannerArray.size());
    const int page = m_fantasyView->currentIndex() % pageCount();
    if (page + 1 < pageCount())
        m_fantasyView->fantasyViewScrollToIndex(page + 1, true);
    if (page == n) {
        // Not cancelled by a later swipe or banner list: it holds the carousel weakly.
        const QPointer<VZBannerCarousel> self(this);
        QTimer::singleShot(PageChangeDelayMs, this, [self] {
            if (self)
                self->pagechange();
        });
    }
}

void VZBannerCarousel::pagechange()
{
    if (!m_fantasyView)
        return;
    // Not animated, so the swap from the repeated first banner to the real one does not show as a
    // slide.
    m_fantasyView->fantasyViewScrollToIndex(1, false);
    m_fantasyView->setCurrentIndex(1);
}

void VZBannerCarousel::scrollBannerToIndex(int page)
{
    if (m_bannerArray.empty() || !m_fantasyView)
        return;
    // Keeps the indexChanged hook quiet during the jump; the page dots still follow.
    m_silent = true;
    // The second modulo brings negative pages into range: with 5 pages, -1 becomes 4 and 7 becomes
    // 2.
    const int to = ((page % pageCount()) + pageCount()) % pageCount();
    m_fantasyView->setCurrentIndex(to);
    m_fantasyView->fantasyViewScrollToIndex(to, false);
    m_silent = false;
}

VZBannerCarousel::Banner VZBannerCarousel::bannerForPage(int page) const
{
    if (m_bannerArray.empty())
        return nullptr;
    // With 3 banners, page 0 gives the third, page 2 the second and page 4 the first. Pages beyond
    // either end give the same banner as the end page.
    const int n = int(m_bannerArray.size());
    if (page <= 0)
        return m_bannerArray.back();
    if (page >= n + 1)
        return m_bannerArray.front();
    return m_bannerArray[size_t(page - 1)];
}

void VZBannerCarousel::currentIndexChanged(int page)
{
    const int n = int(m_bannerArray.size());
    // With 3 banners, page 4 lights dot 0, page 0 lights dot 2 and page 2 lights dot 1. The hook
    // below receives the raw page, not the dot.
    if (m_pageControl && n > 0)
        m_pageControl->setCurrentPage(page == n + 1 ? 0 : page == 0 ? n - 1 : page - 1);
    if (!m_silent && m_hooks.indexChanged)
        m_hooks.indexChanged(page);
}

int VZBannerCarousel::numberOfIndexForFantasyView(FantasyView &)
{
    // pageCount() is 2 even for an empty list, so this style has to report zero itself.
    if (m_style == Style::Recommend && m_bannerArray.empty())
        return 0;
    return pageCount();
}

double VZBannerCarousel::fantasyViewWidthForIndex(FantasyView &, int)
{
    // Falls back to the screen width when no view was given or it has since been destroyed.
    return m_pageWidthView ? m_pageWidthView->frame().width() : ui::Screen::bounds().width();
}

ui::View *VZBannerCarousel::fantasyViewTargetRectForIndex(FantasyView &, const ui::Rect &rect, int)
{
    // Only the empty image view is made here; fantasyViewSetContentViewForIndex() gives it its
    // mode and picture, and relies on this type.
    auto *image = new ui::ImageView(rect);
    image->setClipsToBounds(true);
    return image;
}

void VZBannerCarousel::fantasyViewSetContentViewForIndex(FantasyView &, ui::View *contentView, int index)
{
    auto *image = dynamic_cast<ui::ImageView *>(contentView);
    if (!image)
        return;
    const Banner banner = bannerForPage(index);
    // Here a missing banner goes through the web loader with an empty URL, while the other style
    // sets the placeholder image directly.
    if (m_style == Style::FeedList) {
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        kxwebimage::kx_setImageWithURL(image, banner ? banner->image_url : QString(), KXPlaceholderTypeTextLarge);
        return;
    }
    image->setContentMode(ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    if (!banner) {
        image->setImage(kxplaceholder::imageWithType(KXPlaceholderTypeTextLarge));
        return;
    }
    kxwebimage::kx_setImageWithURL(image, banner->image_url, KXPlaceholderTypeTextLarge);
}

void VZBannerCarousel::fantasyViewSelectIndex(FantasyView &, int index)
{
    // A tap on a repeated end page yields the banner shown there, with the page number left
    // untranslated.
    const Banner banner = bannerForPage(index);
    if (banner && m_hooks.selected)
        m_hooks.selected(banner, index);
}

void VZBannerCarousel::fantasyViewWillBeginDragging(FantasyView &)
{
    if (m_hooks.willBeginDragging)
        m_hooks.willBeginDragging();
}

void VZBannerCarousel::fantasyViewDidEndDragging(FantasyView &, bool)
{
    if (m_hooks.didEndDragging)
        m_hooks.didEndDragging();
}

void VZBannerCarousel::fantasyViewDidEndDecelerating(FantasyView &fantasyView)
{
    const int n = int(m_bannerArray.size());
    const int page = fantasyView.currentIndex();
    // With 3 banners, a swipe that stops on page 4 jumps to page 1, and one that stops on page 0
    // jumps to page 3, so the next swipe has a neighbour in both directions.
    if (page == n + 1)
        scrollBannerToIndex(1);
    else if (page == 0)
        scrollBannerToIndex(n);
    // The same hook also runs from fantasyViewDidEndDragging(), so its owner must accept being
    // told twice for one swipe.
    if (m_hooks.didEndDragging)
        m_hooks.didEndDragging();
}
