#pragma once

#include "widgets/FantasyViewDataSource.h"
#include "widgets/FantasyViewDelegate.h"

#include "ui/View.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class FantasyView;
class VZAdList;
class VZAdListDataData;

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class PageControl;
} // namespace ui

// The full-width advertisement banner at the top of a list screen: one
// picture a page, swiped or advanced every 3 seconds in an endless loop, with
// page dots over its lower edge and, when the owner asks for one, a close
// button. The pager holds a copy of the last item before the first and of the
// first after the last, so the loop always has a page to move on to; settling
// on a copy jumps to the real page without animation.
class YJBannerView : public ui::View, private FantasyViewDataSource, private FantasyViewDelegate {
    Q_OBJECT

public:
    using Item = std::shared_ptr<VZAdListDataData>;
    using ItemBlock = std::function<void(const Item &item)>;

    explicit YJBannerView(const ui::Rect &frame = ui::Rect());
    ~YJBannerView() override;

    FantasyView *fantasyView() const { return m_fantasyView; }
    ui::PageControl *pageControl() const { return m_pageControl; }

    std::shared_ptr<VZAdList> bannerList() const { return m_bannerList; }
    // Starts again on page 0, the copy of the last item (the last dot lit),
    // so the first tick moves on to the first item.
    void setBannerList(const std::shared_ptr<VZAdList> &list);
    // The pictures shown: the records of the list's data, in order.
    const std::vector<Item> &items() const { return m_items; }
    // The item page `page` shows; null outside the pages.
    Item itemForPage(int page) const;

    // YES starts the 3-second loop unless it runs; NO stops it.
    void setTimerAvailable(bool available);
    // The loop timer while it runs, else null.
    fnd::Timer *bannerLoop() const;
    // The one-shot that, a second after the loop reached the copy of the
    // first item, puts the banner on the real one; null while none is due.
    fnd::Timer *loopJump() const;

    // The close button while present; setting bannerDelete adds one each time.
    ui::Button *deleteBtn() const { return m_deleteBtn; }
    bool closed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }

    ItemBlock bannerSelect() const { return m_bannerSelect; }
    void setBannerSelect(ItemBlock block) { m_bannerSelect = std::move(block); }
    std::function<void()> bannerDelete() const { return m_bannerDelete; }
    void setBannerDelete(std::function<void()> block);
    std::function<void()> bannerMoveDown() const { return m_bannerMoveDown; }
    void setBannerMoveDown(std::function<void()> block) { m_bannerMoveDown = std::move(block); }

    // The banner's frame setters: the pager follows and reloads.
    void setFrameWidth(double width);
    void setFrameHeight(double height);

    // Shows the page (modulo the page count) at once; nothing without items.
    void scrollBannerToIndex(int index);
    // The pager's current page only, without scrolling.
    void setCurrentIndex(int index);

    static constexpr int LoopIntervalMs = 3000;
    static constexpr int LoopJumpDelayMs = 1000;
    static constexpr double DeleteButtonSide = 50;
    // The dots' top sits this far above the banner's bottom.
    static constexpr double PageControlRise = 33;

private:
    void awakeFromNib();
    int itemCount() const { return int(m_items.size()); }
    int pageCount() const;
    void showPage(int page);
    void advanceBanner();
    void updatePageControl(int page);
    void closeBanner();

    // Pager
    int numberOfIndexForFantasyView(FantasyView &fantasyView) override;
    double fantasyViewWidthForIndex(FantasyView &fantasyView, int index) override;
    ui::View *fantasyViewTargetRectForIndex(FantasyView &fantasyView, const ui::Rect &rect, int index) override;
    void fantasyViewSetContentViewForIndex(FantasyView &fantasyView, ui::View *contentView, int index) override;
    void fantasyViewSelectIndex(FantasyView &fantasyView, int index) override;
    void fantasyViewWillBeginDecelerating(FantasyView &fantasyView) override;
    void fantasyViewDidEndDecelerating(FantasyView &fantasyView) override;

    FantasyView *m_fantasyView = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    std::shared_ptr<VZAdList> m_bannerList;
    std::vector<Item> m_items;
    fnd::Timer *m_bannerLoop = nullptr;
    fnd::Timer *m_loopJump = nullptr;
    QPointer<ui::Button> m_deleteBtn;
    QMetaObject::Connection m_currentIndexObservation;
    bool m_closed = false;
    ItemBlock m_bannerSelect;
    std::function<void()> m_bannerDelete;
    std::function<void()> m_bannerMoveDown;
};
