/*
 * Shows the posts of one tag in a paged table, with a banner carousel above the rows. The table
 * controller asks this class for data through its delegate calls; getData sends the request, and
 * pageArrived or pageFailed hands the result back to the table. m_getDataHandl ties these
 * together: it is -1 while idle, and any other value makes the table's next data request return at
 * once. Row taps, profile taps and banner taps each push a screen, and a deletion notice removes
 * the matching rows.
 */
#include "community/VZFeedsListVC.h"

#include "community/CommunityDetailMakers.h"
#include "community/VZBannerCarousel.h"
#include "community/VZFeedsListCell.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"

#include "account/KXUser.h"
#include "advert/model/VZAdListDataData.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <QUrl>

namespace {

const QString kFeedsListBackgroundKey = QStringLiteral("B2");
const QString kFeedsListMoreKey = QStringLiteral("T2");
// Values of a banner's redirect_type: "1" opens a post, "2" a web page. openBanner ignores other
// values.
const QString kFeedsListPostBanner = QStringLiteral("1");
const QString kFeedsListWebBanner = QStringLiteral("2");
// Screens and their properties are reached by name, so the compiler does not notice when one of
// these strings no longer matches.
const QString kFeedsListPostScreen = QStringLiteral("VZFeedDetailVC");
const QString kFeedsListPostIdProperty = QStringLiteral("feedID");
const QString kFeedsListWebScreen = QStringLiteral("WebVC");

// Callers test the result for null, which stands for a row item that holds no post.
VZFeedsListVC::Post feedsListPostOf(const std::any &item) { return VZFeedListData::fromItem(item); }

} // namespace

VZFeedsListVC::VZFeedsListVC(QString tagID) : m_tagID(std::move(tagID)) {}

// The table controller is held by a QPointer and may outlive this object, so its delegate is
// cleared to keep it from calling into a destroyed list.
VZFeedsListVC::~VZFeedsListVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void VZFeedsListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_getDataHandl = -1;
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZFeedsListCell>());
    // Must come before the headerBeginRefreshing below, since the data request reaches this class
    // through the delegate.
    m_tableController->setDelegate(this);
    // The host sizes the page after it loads; the list follows.
    m_tableController->view()->setFrame(view()->bounds());
    m_tableController->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    if (ui::TableView *table = m_tableController->tableView())
        kxconfig::setConfigBackground(table, kFeedsListBackgroundKey);
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kFeedsListMoreKey));

    // The closures below can run after this object is gone. The QPointer then reads null and they
    // do nothing, where a captured this would dangle.
    const QPointer<VZFeedsListVC> self(this);
    m_banners.attach(std::make_unique<VZBannerCarousel>(
        VZBannerCarousel::Style::FeedList, m_tableController->tableView(), view(),
        VZBannerCarousel::Hooks{
            [self](int page) {
                if (self && self->delegate())
                    self->delegate()->newsListBannerDidChangeIndex(*self, page);
            },
            [self] {
                if (self && self->delegate())
                    self->delegate()->newsListWillBeginDragging(*self);
            },
            [self] {
                if (self && self->delegate())
                    self->delegate()->newsListDidEndDragging(*self);
            },
            [self](const Banner &banner, int) {
                if (self)
                    self->openBanner(banner);
            }}));

    m_tableController->headerBeginRefreshing(true);
    // Delivery on the main queue matters because deleteListItem changes the table's rows and
    // reloads it.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
}

void VZFeedsListVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Posts read in the meantime take their read colours.
    if (m_tableController)
        m_tableController->reloadDataNeedEndRefreshing(false);
}

void VZFeedsListVC::setTagID(const QString &tagID)
{
    if (tagID == m_tagID)
        return;
    // Stored before the refresh because getData reads m_tagID when it builds the request.
    m_tagID = tagID;
    refreashData();
}

void VZFeedsListVC::refreashData()
{
    // Before viewDidLoad there is no table and nothing happens; viewDidLoad starts the first load
    // itself, with whatever tag is set by then.
    if (m_tableController)
        m_tableController->headerBeginRefreshing(true);
}

// Paging goes by cursor: the id of the last row's post is sent and the page number is ignored.
// With no last post the id is empty, which asks for the first page.
void VZFeedsListVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                       unsigned, bool)
{
    if (m_getDataHandl != -1)
        return;
    const Post last = feedsListPostOf(lastItem);
    getData(last ? last->id : QString());
}

void VZFeedsListVC::getData(const QString &lastId)
{
    ui::Toast::show();
    const QPointer<VZFeedsListVC> self(this);
    // The handle marks the list as busy until one of the two callbacks sets it back to -1.
    m_getDataHandl = KXRequestManagerTemp::topic_listWithTag_id(
        m_tagID, lastId,
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<VZFeedList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void VZFeedsListVC::pageArrived(const std::any &reply)
{
    ui::Toast::dismiss();
    std::vector<std::any> rows;
    QString pageSize;
    // The pointer form of any_cast gives null on another type instead of throwing. Such a reply
    // still reaches addDataArray, with no rows and an empty page size.
    if (const auto *page = std::any_cast<std::shared_ptr<VZFeedList>>(&reply); page && *page) {
        for (const auto &post : (*page)->data.records()) {
            VZFeedHtmlParse::VZFeedListDataParse(*post);
            rows.emplace_back(post);
        }
        pageSize = (*page)->list_size;
    }
    if (m_tableController)
        m_tableController->addDataArray(rows, pageSize);
    // Reset last, so a data request made from inside addDataArray is still turned away.
    m_getDataHandl = -1;
}

// Adds no rows, so the posts already loaded stay in the list.
void VZFeedsListVC::pageFailed(const QString &message)
{
    ui::Toast::showError(message);
    if (m_tableController)
        m_tableController->reloadData();
    m_getDataHandl = -1;
}

void VZFeedsListVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                   ui::TableViewCell *cell, const ui::IndexPath &)
{
    auto *row = dynamic_cast<VZFeedsListCell *>(cell);
    if (!row)
        return;
    const QPointer<VZFeedsListVC> self(this);
    // The tapped post comes in as an argument, so the handler stays right when the cell is reused
    // for another row.
    row->setGotoHeadBlock([self](const Post &post) {
        if (self)
            self->openProfile(post);
    });
}

void VZFeedsListVC::openProfile(const Post &post)
{
    if (!post)
        return;
    CommunityDetailMakers::pushProfile(*this, post->user_id);
}

void VZFeedsListVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                           ui::TableViewCell *, const std::any &item)
{
    const Post post = feedsListPostOf(item);
    if (!post)
        return;
    analytics::AnalyticsClient::shared().event(RowEvent);
    // As a page inside a host, the list pushes through the host's navigation controller, and
    // through its own when it has no parent.
    ui::ViewController *parent = parentViewController() ? parentViewController() : this;
    std::unique_ptr<ui::ViewController> detail = CommunityDetailMakers::makePostDetail(post);
    // Ownership passes to the navigation controller only once one is known to exist; otherwise the
    // unique_ptr destroys the screen.
    if (detail && parent->navigationController())
        parent->navigationController()->pushViewController(detail.release(), true);
}

void VZFeedsListVC::deleteListItem(const QVariant &object)
{
    // A variant that holds no Post yields null, and the list is left alone.
    const Post deleted = object.value<Post>();
    if (!deleted || !m_tableController)
        return;
    // Matches by id, not by pointer, so a separate copy of the post works too and repeated rows
    // all go. The controller's own array is edited in place, hence the reload afterwards.
    std::erase_if(m_tableController->dataArray(), [&](const std::any &row) {
        const Post post = feedsListPostOf(row);
        return post && post->id == deleted->id;
    });
    m_tableController->reloadDataNeedEndRefreshing(false);
}

// --- Banners -------------------------------------------------------------------------------

const std::vector<VZFeedsListVC::Banner> &VZFeedsListVC::bannerArray() const
{
    return m_banners.bannerArray();
}

void VZFeedsListVC::setBannerArray(std::vector<Banner> banners)
{
    m_banners.setBannerArray(std::move(banners));
}

void VZFeedsListVC::reloadBanner()
{
    m_banners.reloadBanner();
}

void VZFeedsListVC::scrollBannerToNext()
{
    m_banners.scrollBannerToNext();
}

void VZFeedsListVC::pagechange()
{
    m_banners.pagechange();
}

void VZFeedsListVC::scrollBannerToIndex(int page)
{
    m_banners.scrollBannerToIndex(page);
}

FantasyView *VZFeedsListVC::fantasyView() const { return m_banners.fantasyView(); }

ui::PageControl *VZFeedsListVC::pageControl() const { return m_banners.pageControl(); }

void VZFeedsListVC::openBanner(const Banner &banner)
{
    // Banners use the app-wide navigation controller, unlike rows, which go through the parent's.
    ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController();
    if (!banner || !navigation)
        return;
    if (banner->redirect_type == kFeedsListPostBanner) {
        // For this type redirect_data carries the post's id; for a web banner it carries the
        // address.
        KXNamedScreen::push(navigation, kFeedsListPostScreen, {{kFeedsListPostIdProperty, banner->redirect_data}});
    } else if (banner->redirect_type == kFeedsListWebBanner) {
        KXNamedScreen::push(navigation, kFeedsListWebScreen,
                            {{QStringLiteral("url"), QUrl(banner->redirect_data)},
                             {QStringLiteral("isShowTool"), true},
                             {QStringLiteral("title"), WebBannerTitle}});
    }
}
