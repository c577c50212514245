/*
 * Keeps a paged list of favourites: it asks the server for one page at a time, hands the rows to a
 * table controller and opens a tapped item on its own screen. The table controller asks for pages
 * through the delegate call, and a reply ends in pageArrived or pageFailed, which both free the
 * one request slot, m_getDataHandl. The empty view and the reload button depend on what those
 * replies bring. A deletion notice changes the table's rows directly, without a request.
 */
#include "usercenter/MyCollectionVC.h"
#include "usercenter/ListPageRows.h"

#include "usercenter/MyCollectionCell.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"

#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxl3.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <algorithm>

namespace {

const QString kCollectionEvent = QStringLiteral("userCenter_fav");
const QString kFavouritesMoreTextKey = QStringLiteral("T2");
const QString kFavouritesNewsType = QStringLiteral("2");
const QString kCollectionNewsScreen = QStringLiteral("FeedInfomationVC");
const QString kCollectionNewsProperty = QStringLiteral("feedId");
const QString kCollectionPostScreen = QStringLiteral("VZFeedDetailVC");
const QString kCollectionPostProperty = QStringLiteral("feedID");

using Feed = std::shared_ptr<VZFeedListData>;

Feed feedOf(const std::any &item)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a foreign
    // or empty item ends as a null Feed, which the callers test for.
    const auto *feed = std::any_cast<Feed>(&item);
    return feed ? *feed : Feed();
}

} // namespace

MyCollectionVC::MyCollectionVC() = default;

MyCollectionVC::~MyCollectionVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this, DeletedNotification);
    // A QPointer, so it is null here if the table controller went first; otherwise that controller
    // must not keep a delegate that is going away.
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void MyCollectionVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    analytics::AnalyticsClient::shared().event(kCollectionEvent);
    m_getDataHandl = -1;

    m_tableController = new KXModelTableViewController(this, KXCellClass::of<MyCollectionCell>());
    m_tableController->setDelegate(this);
    m_tableController->tableView()->setBackgroundColor(Qt::transparent);
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kFavouritesMoreTextKey));

    ui::View *empty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoFavourite, EmptyMessage, EmptyDetail);
    m_tableController->view()->addSubview(empty);
    setPlaceHolderViewShown(false);

    m_tableController->headerBeginRefreshing(true);
    const QPointer<MyCollectionVC> self(this);
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
}

void MyCollectionVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &,
                                                        unsigned page, bool)
{
    // -1 means that no request is running. With any other value the call does nothing, so the next
    // page can be asked for only after pageArrived or pageFailed has put -1 back.
    if (m_getDataHandl != -1)
        return;
    const QPointer<MyCollectionVC> self(this);
    m_getDataHandl = KXRequestManagerTemp::userMyFavItemWithPage(
        QString::number(page),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const ListPageRows page = listPageRows<VZFeedList>(response);
            self->pageArrived(page.rows, page.listSize);
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void MyCollectionVC::pageArrived(const std::vector<std::any> &rows, const QString &listSize)
{
    m_getDataHandl = -1;
    ui::Toast::dismiss();
    // An empty page still fills the optional, and pageFailed takes that as a sign that a page has
    // arrived.
    m_dataArray = rows;
    if (!m_tableController)
        return;
    m_tableController->addDataArray(rows, listSize);
    m_tableController->reloadData();
    setPlaceHolderViewShown(m_tableController->isEmpty());
}

void MyCollectionVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    ui::Toast::showError(message);
    if (m_tableController)
        m_tableController->reloadData();
    // After a first page a failure shows just the toast; the reload button is for a list that has
    // not loaded yet.
    if (m_dataArray)
        return;
    kxl3::addListReloadButton(this, m_tableController);
}

void MyCollectionVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                            ui::TableViewCell *, const std::any &item)
{
    const Feed feed = feedOf(item);
    if (!feed || feed->topic_id.isEmpty())
        return;
    // Type "2" opens the news screen and any other type, an empty one included, the post screen.
    // The property names differ in case, feedId and feedID, but both carry topic_id.
    if (feed->type == kFavouritesNewsType)
        KXNamedScreen::push(navigationController(), kCollectionNewsScreen, {{kCollectionNewsProperty, feed->topic_id}});
    else
        KXNamedScreen::push(navigationController(), kCollectionPostScreen, {{kCollectionPostProperty, feed->topic_id}});
}

void MyCollectionVC::deleteListItem(const QVariant &object)
{
    const Feed deleted = object.value<Feed>();
    if (!deleted || !m_tableController)
        return;
    // The list keeps the empty state as it was: a removal alone never shows it.
    std::vector<std::any> &rows = m_tableController->dataArray();
    // Compares ids and not pointers, so a notice carrying another object for the same post still
    // matches. Rows of another type give a null Feed and stay.
    std::erase_if(rows, [&](const std::any &row) {
        const Feed feed = feedOf(row);
        return feed && feed->id == deleted->id;
    });
    m_tableController->reloadData();
}
