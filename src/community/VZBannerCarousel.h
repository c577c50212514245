#pragma once

#include "widgets/FantasyViewDataSource.h"
#include "widgets/FantasyViewDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class FantasyView;
class VZAdListDataData;

namespace ui {
class PageControl;
class TableView;
class View;
} // namespace ui

// The looping banner header of the tag lists: n banners on n + 2 pages
// (page 0 repeats the last, page n + 1 the first) kept on pages 1 to n
// between moves, with its page dots. The list that owns it hears index
// changes, drags and taps through its hooks; the two lists differ in the
// points their Style names.
class VZBannerCarousel : public QObject, public FantasyViewDataSource, public FantasyViewDelegate {
    Q_OBJECT

public:
    using Banner = std::shared_ptr<VZAdListDataData>;
    enum class Style {
        FeedList,  // pictures fit; every banner list rebuilds the header
        Recommend, // pictures fill; the header is kept while banners come
    };
    struct Hooks {
        std::function<void(int page)> indexChanged;
        std::function<void()> willBeginDragging;
        std::function<void()> didEndDragging;
        std::function<void(const Banner &banner, int page)> selected;
    };

    // The header goes on the table; pages are as wide as pageWidthView.
    VZBannerCarousel(Style style, ui::TableView *table, ui::View *pageWidthView, Hooks hooks);
    ~VZBannerCarousel() override;

    const std::vector<Banner> &bannerArray() const { return m_bannerArray; }
    void setBannerArray(std::vector<Banner> banners);
    void reloadBanner();
    void scrollBannerToNext();
    void pagechange();
    void scrollBannerToIndex(int page);
    // The banner a page shows, by the page rule; null without banners.
    Banner bannerForPage(int page) const;

    FantasyView *fantasyView() const;
    ui::PageControl *pageControl() const;
    ui::View *header() const;

    static constexpr double HeaderHeightShare = 0.392;
    static constexpr double DotsHeight = 37;
    static constexpr double DotsLift = 33;
    static constexpr int PageChangeDelayMs = 1000;

    // Pager data source and delegate.
    int numberOfIndexForFantasyView(FantasyView &fantasyView) override;
    double fantasyViewWidthForIndex(FantasyView &fantasyView, int index) override;
    ui::View *fantasyViewTargetRectForIndex(FantasyView &fantasyView, const ui::Rect &rect, int index) override;
    void fantasyViewSetContentViewForIndex(FantasyView &fantasyView, ui::View *contentView, int index) override;
    void fantasyViewSelectIndex(FantasyView &fantasyView, int index) override;
    void fantasyViewWillBeginDragging(FantasyView &fantasyView) override;
    void fantasyViewDidEndDragging(FantasyView &fantasyView, bool willDecelerate) override;
    void fantasyViewDidEndDecelerating(FantasyView &fantasyView) override;

private:
    void creatTableHeadView();
    void dropHeader();
    void currentIndexChanged(int page);
    int pageCount() const { return int(m_bannerArray.size()) + 2; }

    Style m_style;
    QPointer<ui::TableView> m_table;
    QPointer<ui::View> m_pageWidthView;
    Hooks m_hooks;
    std::vector<Banner> m_bannerArray;
    QPointer<ui::View> m_header;
    QPointer<FantasyView> m_fantasyView;
    QPointer<ui::PageControl> m_pageControl;
    bool m_silent = false;
};
