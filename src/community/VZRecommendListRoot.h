/*
 * Declares one controller that answers three sources: the segment asks it for tabs, the paging
 * view reports where a swipe stopped, and the pages report what happens to their banners. The tag
 * list sets the length of everything, and tabs, tags and pages correspond by index. Views and
 * pages are held in QPointers, so one that has been destroyed reads as null, whereas the model
 * replies are shared. The request and build methods are driven by the view life cycle, starting
 * with viewDidLoad.
 */
#pragma once

#include "community/VZRecommendListVC.h"
#include "community/VZRecommendListVCDelegate.h"

#include "core/BaseViewController.h"
#include "widgets/KXScrollSegment.h"
#include "widgets/KXScrollSegmentDelegate.h"

#include "foundation/Timer.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"

#include <QPointer>

#include <memory>
#include <vector>

class VZAdList;
class VZTopicTagList;

// The recommendation tab: a scrolling bar of one tab per recommendation tag
// (tag.list) over a paging row of recommended-list pages, one per tag. It
// hands every page the banners of "topic_top" and, while on screen, moves the
// visible page's carousel on every 10 seconds with the others following it.
// Its search button opens the feed search.
class VZRecommendListRoot : public BaseViewController,
                            public VZRecommendListVCDelegate,
                            public KXScrollSegmentDelegate {
    Q_OBJECT

public:
    VZRecommendListRoot();
    ~VZRecommendListRoot() override;

    void tabControllerClicked() override;
    // Turns the search button off until the next viewWillAppear.
    void gotoSearch();
    // Does nothing while an earlier banner request is unanswered.
    void getAds();
    void getSegmentData();
    void creatScrollSegment();
    // Safe to repeat after each tag reply: existing pages are reused, and surplus ones are hidden.
    void creatTableView();
    // Call after the segment's selected index has been set, since that index decides which page
    // gets scroll-to-top.
    void changeScrollTopIndex();
    // Keeps a timer that is already there.
    void creatBannerLoopTimer();
    void loopBanner();
    void viewSwitchTheme() override;

    // --- Tab bar -----------------------------------------------------------------------------
    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &segment) override;
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index) override;
    double scrollSegmentWidthAtIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentDidSelectedIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &segment, ui::View *itemView,
                                             KXScrollSegmentItemState state) override;

    // --- Paging scroll view (the tab bar's own callbacks are ignored) -------------------------
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

    // --- Pages -----------------------------------------------------------------------------------
    void newsListWillBeginDragging(VZRecommendListVC &page) override;
    void newsListDidEndDragging(VZRecommendListVC &page) override;
    void newsListBannerDidChangeIndex(VZRecommendListVC &page, unsigned index) override;

    // --- State -----------------------------------------------------------------------------------
    KXScrollSegment *titleSegment() const { return m_titleSegment; }
    ui::ImageView *titleSegmentBgView() const { return m_titleSegmentBgView; }
    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }
    const std::vector<QPointer<VZRecommendListVC>> &tableViews() const { return m_tableViews; }
    const std::shared_ptr<VZTopicTagList> &dataList() const { return m_dataList; }
    const std::shared_ptr<VZAdList> &bannerList() const { return m_bannerList; }
    bool haveBanner() const { return m_haveBanner; }
    // Present only while the banners are being moved on.
    fnd::Timer *bannerLoop() const { return m_bannerLoop; }
    // -1 while no banner request is running.
    int getAdsHandl() const { return m_getAdsHandl; }
    const ui::BarButtonItemPtr &leftBtn() const { return m_leftBtn; }
    ui::Button *noDataButton() const { return m_noDataButton; }

    // Registers the class under ClassName once; later calls return the first result.
    static bool registerByName();

    static inline const QString ClassName = QStringLiteral("VZRecommendListRoot");
    static inline const QString TitleFormat = QStringLiteral("%1Voxabo");
    static inline const QString AppNameKey = QStringLiteral("APP_FULL_NAME");
    static inline const QString BannerPosition = QStringLiteral("topic_top");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static constexpr double SegmentHeight = 42;
    static constexpr double ItemWidth = 65;
    // LabelTag and ImageTag mark the two subviews of a tab, so a state change can look them up in
    // the item view it is given.
    static constexpr int LabelTag = 3000;
    static constexpr int ImageTag = 3001;
    static constexpr int BannerIntervalMs = 10000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void installSearchItem();
    void applySegmentBackground();
    void tagsArrived(const std::shared_ptr<VZTopicTagList> &reply);
    void tagsFailed(const QString &message);
    void bannersArrived(const std::shared_ptr<VZAdList> &reply);
    // Destroys the timer, which turns bannerLoop() null.
    void stopBannerLoop();
    void showNetworkNotice();
    void pageStopped(ui::ScrollView &scrollView);
    // Null when the index is out of range or the page is gone.
    VZRecommendListVC *pageAt(size_t index) const;
    size_t tagCount() const;

    QPointer<KXScrollSegment> m_titleSegment;
    QPointer<ui::ImageView> m_titleSegmentBgView;
    QPointer<ui::ScrollView> m_bgScrollView;
    // Page i shows tag i. The list can be longer than the tag list, as pages are hidden rather
    // than removed when tags drop away.
    std::vector<QPointer<VZRecommendListVC>> m_tableViews;
    // Null until the first reply, and never null afterwards.
    std::shared_ptr<VZTopicTagList> m_dataList;
    // Kept so that pages made after the reply can still be given the banners.
    std::shared_ptr<VZAdList> m_bannerList;
    // True once the current banners have been handed to at least one page; false makes
    // creatTableView do it.
    bool m_haveBanner = false;
    QPointer<fnd::Timer> m_bannerLoop;
    int m_getAdsHandl = -1;
    ui::BarButtonItemPtr m_leftBtn;
    QPointer<ui::Button> m_noDataButton;
};
