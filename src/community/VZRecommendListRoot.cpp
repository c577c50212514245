/*
 * Builds a bar of tag tabs over a row of paged lists and keeps the two in step. Each appearance
 * asks for the tags and the banners; the tag reply fills m_dataList, which the segment reads back
 * through its delegate calls, and creatTableView then fits the pages to the tags by index. Banners
 * and pages may arrive in either order, and m_haveBanner records whether the pages have had
 * theirs. A tapped tab moves the paging view and a finished swipe moves the tab; both end in
 * changeScrollTopIndex. The carousel timer exists only between creatBannerLoopTimer and
 * stopBannerLoop.
 */
#include "community/VZRecommendListRoot.h"

#include "community/VZRecommendListVC.h"
#include "community/ZVSearchFeedsVC.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZTopicTagList.h"

#include "advert/model/KXRequestManager+Ad.h"
#include "advert/model/VZAdList.h"
#include "advert/model/VZAdListData.h"
#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"
#include "core/kxl3.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxyjtabbar.h"
#include "network/KXResponse.h"
#include "widgets/KXScrollSegment.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/OutlineLabel.h"

#include <algorithm>

namespace {

constexpr double kRootSearchWidth = 50;
constexpr double kRootSegmentGrowth = 20;
// The same cap on all four sides: the outer 3 units of the background keep their shape and only
// the middle stretches across the bar.
constexpr double kRootBackgroundCaps = 3;
// Only x, width and height survive in the tab; scrollSegmentViewAtIndex replaces the y by centring
// the picture on the bar's height.
const ui::Rect kRootItemImageFrame(9, 10, 62, 36);
constexpr double kRootItemFontSize = 16;
const ui::Size kRootShadowOffset(0, 0.8);
constexpr double kRootShadowOpacity = 0.1;
constexpr double kRootShadowRadius = 0.8;

const QString kRootSearchImage = QStringLiteral("搜索");
const QString kRootSearchPressedImage = QStringLiteral("搜索press");
const QString kRootSegmentBackground = QStringLiteral("标签背景B4.png");
const QString kRootSegmentBackgroundKey = QStringLiteral("B4");
const QString kRootItemNormalImage = QStringLiteral("动态_标签按钮_未选中");
const QString kRootItemSelectedImage = QStringLiteral("动态_标签按钮_选中");
const QString kRootItemNormalKey = QStringLiteral("T12");
const QString kRootItemSelectedKey = QStringLiteral("T13");

const QString kRootEvent = QStringLiteral("recommend");
const QString kRootTabEvent = QStringLiteral("recommend_tab");
const QString kRootSearchEvent = QStringLiteral("recommend_search");

void rootEvent(const QString &name, const QString &label = QString())
{
    analytics::AnalyticsClient::shared().event(name, label);
}

} // namespace

VZRecommendListRoot::VZRecommendListRoot() = default;

VZRecommendListRoot::~VZRecommendListRoot()
{
    // The pages, the segment and the paging view hold this object as their delegate and may still
    // exist when this body runs. Each pointer is cleared here so that no late callback reaches a
    // half-destroyed controller; the QPointer tests skip those already gone.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    for (const QPointer<VZRecommendListVC> &page : m_tableViews) {
        if (page)
            page->setDelegate(nullptr);
    }
    if (m_titleSegment)
        m_titleSegment->setSegmentDelegate(nullptr);
    if (m_bgScrollView)
        m_bgScrollView->setDelegate(nullptr);
}

bool VZRecommendListRoot::registerByName()
{
    // A function-local static is set up once, even with several threads calling, so repeated calls
    // register the class a single time and return the first result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZRecommendListRoot, ui::ViewController>(ClassName);
    return registered;
}

void VZRecommendListRoot::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(TitleFormat.arg(KXAppEngine::stringForSystemKey(AppNameKey)));
    installSearchItem();
    m_getAdsHandl = -1;
    // The segment has to exist before viewWillAppear sends the tag request, because tagsArrived
    // uses m_titleSegment without testing it.
    creatScrollSegment();
    const QPointer<VZRecommendListRoot> self(this);
    // The connection ends with this object, and the QPointer covers a call made while it is being
    // destroyed.
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [self] {
        if (self)
            self->showNetworkNotice();
    });
}

void VZRecommendListRoot::installSearchItem()
{
    // The tap handler captures this directly. The button is read as the second item, so a shorter
    // list leaves m_leftBtn null, and the places that enable or disable it test for that.
    const ui::BarButtonItems items = kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kRootSearchImage, kRootSearchPressedImage, kRootSearchWidth, this, [this] { gotoSearch(); });
    m_leftBtn = items.size() > 1 ? items[1] : nullptr;
    kxyjtabbar::setLeftBarButtonItems(this, items);
    auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    if (!tabs || parentViewController() != tabs) {
        // Pushed on its own, the screen shows the button in its own bar.
        navigationItem()->setLeftBarButtonItems(items);
        return;
    }
    // The tab bar copies a tab's items when the tab is chosen; while this tab
    // shows, the items built anew for a theme take the old ones' place now.
    const auto &screens = tabs->viewControllers();
    // The index is checked against the list before use, so a selection outside it, or another tab
    // being in front, leaves the shared bar untouched.
    const size_t selected = tabs->selectedIndex();
    if (selected < screens.size() && screens[selected] == this)
        tabs->navigationItem()->setLeftBarButtonItems(items);
}

void VZRecommendListRoot::creatScrollSegment()
{
    const ui::Rect frame(0, 0, ui::Screen::bounds().width(), SegmentHeight);
    m_titleSegmentBgView = new ui::ImageView(frame);
    view()->addSubview(m_titleSegmentBgView);
    applySegmentBackground();
    m_titleSegment = new KXScrollSegment(frame);
    m_titleSegment->setBounces(false);
    m_titleSegment->setSegmentDelegate(this);
    // The bar and the paging view both give up scroll-to-top, leaving it to the one page list that
    // changeScrollTopIndex picks.
    m_titleSegment->setScrollsToTop(false);
    m_titleSegment->setAutoresizingMask(ui::AutoresizingNone);
    m_titleSegment->setShowsHorizontalScrollIndicator(false);
    m_titleSegment->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_titleSegment);
    // No tags are known yet, so the bar starts empty; tagsArrived fills it by reloading.
    m_titleSegment->clear();
    if (ui::View *cursor = m_titleSegment->cursorView())
        cursor->setBackgroundColor(Qt::yellow);
}

void VZRecommendListRoot::applySegmentBackground()
{
    if (!m_titleSegmentBgView)
        return;
    m_titleSegmentBgView->setBackgroundColor(KXAppEngine::colorForColorKey(kRootSegmentBackgroundKey));
    m_titleSegmentBgView->setImage(ui::imageNamed(kRootSegmentBackground)
                                       .stretchable(ui::EdgeInsets(kRootBackgroundCaps, kRootBackgroundCaps,
                                                                   kRootBackgroundCaps, kRootBackgroundCaps)));
}

void VZRecommendListRoot::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // A theme change before the view has loaded finds no segment and needs no work, as viewDidLoad
    // builds everything with the theme then in force.
    if (!m_titleSegment)
        return;
    installSearchItem();
    applySegmentBackground();
    // The tabs are views with pictures and colours already set, so they are built again to pick up
    // the new theme's.
    m_titleSegment->reloadData();
}

void VZRecommendListRoot::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Undoes the lock that gotoSearch puts on the button before pushing the search screen.
    if (m_leftBtn && m_leftBtn->customView())
        m_leftBtn->customView()->setUserInteractionEnabled(true);
    // Both requests go out on every appearance. That is harmless to pages already built:
    // creatTableView reuses them, and a page whose tag id is unchanged does not reload.
    getAds();
    getSegmentData();
}

void VZRecommendListRoot::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Works the width out again from the paging view's present frame, since the view is resizable
    // and may have changed size after the pages were made.
    if (m_bgScrollView)
        m_bgScrollView->setContentSize(ui::Size(double(tagCount()) * m_bgScrollView->frame().width(), 0));
}

void VZRecommendListRoot::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // The timer is not restarted by viewWillAppear itself but by the replies to the requests it
    // sends, through creatTableView or bannersArrived.
    stopBannerLoop();
}

void VZRecommendListRoot::tabControllerClicked()
{
    rootEvent(kRootEvent);
}

void VZRecommendListRoot::gotoSearch()
{
    rootEvent(kRootSearchEvent);
    // Until the root shows again, so a second tap during the push opens nothing.
    if (m_leftBtn && m_leftBtn->customView())
        m_leftBtn->customView()->setUserInteractionEnabled(false);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(new ZVSearchFeedsVC(), true);
}

void VZRecommendListRoot::showNetworkNotice()
{
    if (fnd::Reachability::shared().isReachable())
        hideTopToast();
    else
        showTopToast(OfflineText);
}

// --- Tags and pages --------------------------------------------------------------------------

size_t VZRecommendListRoot::tagCount() const
{
    // Zero both before the first reply and after an empty one; the segment and the page row take
    // their length from here, so they agree.
    return m_dataList ? size_t(m_dataList->data.size()) : 0;
}

VZRecommendListVC *VZRecommendListRoot::pageAt(size_t index) const
{
    // Null for an index past the end as well as for a page that has been destroyed, so callers
    // need one test.
    return index < m_tableViews.size() ? m_tableViews[index].data() : nullptr;
}

void VZRecommendListRoot::getSegmentData()
{
    const QPointer<VZRecommendListRoot> self(this);
    KXRequestManagerTemp::tag_listWithSuccess(
        [self](const KXResponse &response, int) {
            if (self)
                self->tagsArrived(response.as<VZTopicTagList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->tagsFailed(error.localizedDescription());
        });
}

void VZRecommendListRoot::tagsArrived(const std::shared_ptr<VZTopicTagList> &reply)
{
    // The list must be in place before the segment reloads, because the reload asks this object
    // for the count and the names. A null reply becomes an empty list, which hides all existing
    // pages.
    m_dataList = reply ? reply : std::make_shared<VZTopicTagList>();
    if (m_noDataButton)
        m_noDataButton->removeFromSuperview();
    m_titleSegment->reloadData();
    const ui::Size content = m_titleSegment->contentSize();
    // Done after the reload, on the width the segment has by then: 325 becomes 345, leaving 20
    // units of room past the last tab.
    m_titleSegment->setContentSize(ui::Size(content.width + kRootSegmentGrowth, content.height));
    creatTableView();
}

void VZRecommendListRoot::tagsFailed(const QString &message)
{
    // A failed refresh keeps the tags and pages already shown and only reports the error. With
    // nothing to show, a button that repeats the request takes the place of the content.
    if (tagCount() > 0) {
        ui::Toast::showError(message);
    } else {
        const QPointer<VZRecommendListRoot> self(this);
        m_noDataButton = kxl3::addNoDataButtonWithSEL(this, [self] {
            if (self)
                self->getSegmentData();
        });
    }
    // The retry button may have just been added on top, so the notice strip is raised above it
    // again.
    if (ui::View *strip = topHud())
        view()->bringSubviewToFront(strip);
}

// Matches the pages to the tags without rebuilding what exists, so it can run after every tag
// reply. Page i always belongs to tag i. With 3 pages and 5 tags, pages 0 to 2 take the new ids
// and pages 3 and 4 are made; with 5 pages and 3 tags, the last two are hidden and kept for a
// later, longer list.
void VZRecommendListRoot::creatTableView()
{
    if (!m_bgScrollView) {
        m_tableViews.clear();
        const double top = m_titleSegment->frame().maxY();
        const ui::Rect bounds = view()->bounds();
        m_bgScrollView = new ui::ScrollView(ui::Rect(0, top, bounds.width(), bounds.height() - top));
        m_bgScrollView->setPagingEnabled(true);
        m_bgScrollView->setDelegate(this);
        m_bgScrollView->setShowsHorizontalScrollIndicator(false);
        m_bgScrollView->setShowsVerticalScrollIndicator(false);
        m_bgScrollView->setBounces(false);
        m_bgScrollView->setScrollsToTop(false);
        m_bgScrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        view()->addSubview(m_bgScrollView);
    }
    const size_t tags = tagCount();
    const double width = m_bgScrollView->frame().width();
    const double height = m_bgScrollView->frame().height();
    // Fixed before the loop because m_tableViews grows inside it. Taking the larger number lets
    // one walk cover both the tags without a page and the pages without a tag.
    const size_t walk = std::max(tags, m_tableViews.size());
    for (size_t i = 0; i < walk; ++i) {
        // True when the walk stands just past the last page. Each page added moves that end along
        // by one, so the next missing tag meets the same test.
        if (i < tags && i == m_tableViews.size()) {
            auto *page = new VZRecommendListVC(m_dataList->data.recordAt(qsizetype(i))->id);
            page->setDelegate(this);
            page->view()->setFrame(ui::Rect(double(i) * width, 0, width, height));
            m_bgScrollView->addSubview(page->view());
            addChildViewController(page);
            page->didMoveToParentViewController(this);
            m_tableViews.emplace_back(page);
            // The segment's selection has not passed through changeScrollTopIndex yet, so the
            // first page is given scroll-to-top here.
            if (i == 0)
                page->scrollTopEnable(true);
        } else if (i < tags) {
            if (VZRecommendListVC *page = pageAt(i)) {
                page->setTagID(m_dataList->data.recordAt(qsizetype(i))->id);
                page->view()->setHidden(false);
            }
        } else if (VZRecommendListVC *page = pageAt(i)) {
            page->view()->setHidden(true);
        }
    }
    // Height 0 rules out vertical scrolling of the row. The extra unit makes 3 tags at a width of
    // 320 come to 961. Hidden pages lie beyond this width and cannot be swiped to.
    m_bgScrollView->setContentSize(ui::Size(double(tags) * width + 1, 0));
    // Covers banners that arrived before there were pages: bannersArrived then left m_haveBanner
    // false, and the hand-over happens here. A reply without data hands over an empty list.
    if (m_bannerList) {
        if (!m_haveBanner) {
            const auto banners = m_bannerList->data ? m_bannerList->data->list.records()
                                                    : std::vector<std::shared_ptr<VZAdListDataData>>();
            for (const QPointer<VZRecommendListVC> &page : m_tableViews) {
                if (page)
                    page->setBannerArray(banners);
            }
            m_haveBanner = true;
        }
        creatBannerLoopTimer();
    }
    m_titleSegment->setShadowColor(Qt::black);
    m_titleSegment->setShadowOffset(kRootShadowOffset);
    m_titleSegment->setShadowOpacity(kRootShadowOpacity);
    m_titleSegment->setShadowRadius(kRootShadowRadius);
    // The shadow is drawn outside the bar's bounds, so clipping would cut it off.
    m_titleSegment->setClipsToBounds(false);
}

void VZRecommendListRoot::changeScrollTopIndex()
{
    // Reads the choice from the segment, so callers set its selected index first. Every page is
    // visited, which takes scroll-to-top from the old page as it is given to the new one.
    const quint64 selected = m_titleSegment ? m_titleSegment->selectedIndex() : 0;
    for (size_t i = 0; i < m_tableViews.size(); ++i) {
        if (m_tableViews[i])
            m_tableViews[i]->scrollTopEnable(i == selected);
    }
}

// --- Tab bar ------------------------------------------------------------------------------------

quint64 VZRecommendListRoot::numberOfSegmentInKXScrollSegment(KXScrollSegment &)
{
    return tagCount();
}

double VZRecommendListRoot::scrollSegmentWidthAtIndex(KXScrollSegment &, quint64)
{
    return ItemWidth;
}

ui::View *VZRecommendListRoot::scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index)
{
    const double height = segment.frame().height();
    auto *item = new ui::View(ui::Rect(0, 0, ItemWidth, height));
    auto *image = new ui::ImageView(kRootItemImageFrame);
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    image->setImage(ui::imageNamed(kRootItemNormalImage));
    // Centres the picture vertically: in a bar 42 high the centre is at 21, so the 36-high picture
    // starts at y 3. The label is made afterwards because it copies this final frame.
    image->setCenter(ui::Point(image->center().x, height / 2));
    // The two tags are how scrollSegmentItemViewChangeToStates finds the picture and the label
    // again; they have to match there.
    image->setTag(ImageTag);
    item->addSubview(image);
    auto *label = new ui::OutlineLabel(image->frame());
    label->setTag(LabelTag);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kRootItemFontSize));
    // A tab without a record is still built, with an empty label.
    if (const auto tag = m_dataList ? m_dataList->data.recordAt(qsizetype(index)) : nullptr)
        label->setText(tag->name);
    item->addSubview(label);
    return item;
}

void VZRecommendListRoot::scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *itemView,
                                                              KXScrollSegmentItemState state)
{
    if (!itemView)
        return;
    auto *image = dynamic_cast<ui::ImageView *>(itemView->viewWithTag(ImageTag));
    auto *label = dynamic_cast<ui::OutlineLabel *>(itemView->viewWithTag(LabelTag));
    const bool normal = state == KXScrollSegmentItemStateNormal;
    if (image)
        image->setImage(ui::imageNamed(normal ? kRootItemNormalImage : kRootItemSelectedImage));
    if (!label)
        return;
    // The gradient left by an earlier selection must go before the plain colour is set.
    if (normal) {
        label->clearGradient();
        label->setTextColor(KXAppEngine::colorForColorKey(kRootItemNormalKey));
        return;
    }
    // The selected key may give several colours. With two or more, the first and the last form the
    // gradient and any between are ignored; with one, it is the plain text colour; with none, an
    // invalid QColor is passed.
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kRootItemSelectedKey);
    if (colors.size() >= 2) {
        label->setGradientColors(colors.front(), colors.back());
        label->setTextColor(Qt::white);
    } else {
        label->clearGradient();
        label->setTextColor(colors.isEmpty() ? QColor() : colors.front());
    }
}

void VZRecommendListRoot::scrollSegmentDidSelectedIndex(KXScrollSegment &segment, quint64 index)
{
    rootEvent(kRootTabEvent, QString::number(index));
    // Jumps without animation: tab 2 at a width of 320 goes to offset 640. This is not a swipe, so
    // the segment and scroll-to-top are brought up to date here rather than in pageStopped.
    if (m_bgScrollView)
        m_bgScrollView->setContentOffset(ui::Point(double(index) * m_bgScrollView->frame().width(), 0), false);
    // Must come before changeScrollTopIndex, which asks the segment which tab is selected.
    segment.setSelectedIndex(index);
    changeScrollTopIndex();
}

// --- Paging ---------------------------------------------------------------------------------------

void VZRecommendListRoot::pageStopped(ui::ScrollView &scrollView)
{
    // This object may be called for other scroll views too, so only the paging view is let
    // through.
    if (&scrollView != m_bgScrollView.data() || !m_titleSegment)
        return;
    const double width = scrollView.frame().width();
    if (width <= 0)
        return;
    // Offset divided by width gives the page: 640 at a width of 320 is tab 2. A negative offset is
    // raised to 0 first, because converting a negative number to an unsigned one would not give a
    // usable index.
    m_titleSegment->setSelectedIndex(quint64(std::max(0.0, scrollView.contentOffset().x / width)));
    changeScrollTopIndex();
}

void VZRecommendListRoot::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    pageStopped(scrollView);
}

void VZRecommendListRoot::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate)
{
    // When the row goes on gliding after the finger lifts, the page is not settled yet;
    // scrollViewDidEndDecelerating finishes the job instead.
    if (!willDecelerate)
        pageStopped(scrollView);
}

// --- Banners ------------------------------------------------------------------------------------

void VZRecommendListRoot::getAds()
{
    // A handle other than -1 means a request is still running. Both reply handlers set it back to
    // -1, without which no later appearance could ask again.
    if (m_getAdsHandl != -1)
        return;
    const QPointer<VZRecommendListRoot> self(this);
    m_getAdsHandl = KXRequestManagerTemp::adListWithType(
        BannerPosition,
        [self](const KXResponse &response, int) {
            if (self)
                self->bannersArrived(response.as<VZAdList>());
        },
        [self](const fnd::Error &, int) {
            // Failure is silent: the banners already shown stay, and the next appearance tries
            // again.
            if (self)
                self->m_getAdsHandl = -1;
        });
}

void VZRecommendListRoot::bannersArrived(const std::shared_ptr<VZAdList> &reply)
{
    m_getAdsHandl = -1;
    m_bannerList = reply ? reply : std::make_shared<VZAdList>();
    const auto banners = m_bannerList->data ? m_bannerList->data->list.records()
                                            : std::vector<std::shared_ptr<VZAdListDataData>>();
    for (const QPointer<VZRecommendListVC> &page : m_tableViews) {
        if (page)
            page->setBannerArray(banners);
    }
    // Stays false when there are no pages yet, which tells creatTableView to hand the banners over
    // once it has made them.
    m_haveBanner = !m_tableViews.empty();
    creatBannerLoopTimer();
}

void VZRecommendListRoot::creatBannerLoopTimer()
{
    // Both replies and the end of a drag may ask for the timer, so an existing one is kept and the
    // carousel never runs at double speed.
    if (m_bannerLoop)
        return;
    m_bannerLoop = new fnd::Timer(this);
    m_bannerLoop->start(BannerIntervalMs, true, [this] { loopBanner(); });
}

void VZRecommendListRoot::stopBannerLoop()
{
    if (!m_bannerLoop)
        return;
    m_bannerLoop->stop();
    // Deleting the timer makes the QPointer null, which is what lets creatBannerLoopTimer build a
    // new one.
    delete m_bannerLoop.data();
}

void VZRecommendListRoot::loopBanner()
{
    if (!m_bgScrollView)
        return;
    const double width = m_bgScrollView->frame().width();
    if (width <= 0)
        return;
    // The visible page comes from the scroll position, with the same division and lower limit as
    // in pageStopped. Only that page is moved; the others follow through
    // newsListBannerDidChangeIndex.
    const auto visible = size_t(std::max(0.0, m_bgScrollView->contentOffset().x / width));
    if (VZRecommendListVC *page = pageAt(visible))
        page->scrollBannerToNext();
}

void VZRecommendListRoot::newsListWillBeginDragging(VZRecommendListVC &)
{
    // The timer is dropped for the length of the drag so it cannot pull the banner from under the
    // finger. The one made when the drag ends starts a full interval afresh.
    stopBannerLoop();
}

void VZRecommendListRoot::newsListDidEndDragging(VZRecommendListVC &)
{
    creatBannerLoopTimer();
}

void VZRecommendListRoot::newsListBannerDidChangeIndex(VZRecommendListVC &page, unsigned index)
{
    // Brings the other pages to the same banner, so swiping to another tab shows no jump. The
    // sender is left out because it is already there.
    for (const QPointer<VZRecommendListVC> &other : m_tableViews) {
        if (other && other.data() != &page)
            other->scrollBannerToIndex(index);
    }
}
