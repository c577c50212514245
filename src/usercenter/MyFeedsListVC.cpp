/*
 * Shows one user's posts as a paged table, titled and worded differently for the user's own list
 * and for another person's. The table controller asks its delegate for a page, one request runs at
 * a time, and the reply goes either to the rows or to the failure path. Each successful page also
 * decides whether the empty-state view shows. Tapping a row opens the post, tapping its author
 * opens a profile, and a deletion notification removes the matching row. Callbacks that may
 * outlive the screen hold it through a QPointer and do nothing once it is gone.
 */
#include "usercenter/MyFeedsListVC.h"
#include "usercenter/ListPageRows.h"

#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser.h"
#include "community/CommunityDetailMakers.h"
#include "community/VZFeedsListCell.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

#include <algorithm>

namespace {

const QString kTopicsEvent = QStringLiteral("userCenter_topic");
const QString kTopicsOwnTitle = QStringLiteral("我的主题");
const QString kTopicsOtherTitle = QStringLiteral("%1的主题");
const QString kTopicsOwnEmpty = QStringLiteral("你还没有发表过任何主题");
const QString kTopicsOwnEmptyDetail = QStringLiteral("快去动态里刷刷存在感吧");
const QString kTopicsOtherEmpty = QStringLiteral("ta还没有发表过任何主题");
const QString kTopicsMoreTextKey = QStringLiteral("T2");
const QString kTopicsTableKey = QStringLiteral("B2");
// Compared with m_type to pick the title and empty-state texts; other values get a blank title and
// no empty view.
constexpr qint64 kOwnTopics = 0;
constexpr qint64 kOtherTopics = 1;

using TopicFeed = std::shared_ptr<VZFeedListData>;

TopicFeed topicFeedOf(const std::any &item)
{
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a row
    // holding anything else becomes an empty feed that callers must test for.
    const auto *feed = std::any_cast<TopicFeed>(&item);
    return feed ? *feed : TopicFeed();
}

} // namespace

MyFeedsListVC::MyFeedsListVC() : m_data(std::make_shared<KXUser>()) {}

MyFeedsListVC::~MyFeedsListVC()
{
    // Both registrations refer to this object, so they are undone before it goes: the observer
    // here, then the table's delegate.
    fnd::NotificationCenter::defaultCenter().removeObserver(this, DeletedNotification);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

bool MyFeedsListVC::registerByName()
{
    // The function-local static makes registration run once, on the first call; later calls return
    // the stored result.
    static const bool registered = fnd::ClassRegistry::registerClass<MyFeedsListVC, ui::ViewController>(ClassName);
    return registered;
}

void MyFeedsListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // -1 means no request is running. It must be set before the refresh below, because the page
    // callback returns early on any other value.
    m_getDataHandl = -1;
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZFeedsListCell>());
    m_tableController->setDelegate(this);
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kTopicsMoreTextKey));
    kxconfig::setConfigBackground(m_tableController->tableView(), kTopicsTableKey);
    // Needs the table controller, whose view hosts the empty state, and comes before the refresh
    // so that m_hasEmptyState is settled when the first page arrives.
    setUpTitle();
    m_tableController->headerBeginRefreshing(true);
    const QPointer<MyFeedsListVC> self(this);
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
}

void MyFeedsListVC::setUpTitle()
{
    ui::View *empty = nullptr;
    if (m_type == kOwnTopics) {
        setTitle(kTopicsOwnTitle);
        // Sent for the user's own list only, when the stored topic count reads as 0.
        if (m_data && kxscan::leadingInteger<qint64>(m_data->user_topic) == 0)
            analytics::AnalyticsClient::shared().event(kTopicsEvent);
        empty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoTopic, kTopicsOwnEmpty, kTopicsOwnEmptyDetail);
    } else if (m_type == kOtherTopics) {
        setTitle(kTopicsOtherTitle.arg(KXCommons::getSexByValue(m_data ? m_data->sex : QString())));
        empty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoTopic, kTopicsOtherEmpty, QString());
    } else {
        setTitle(QString());
    }
    // Remembered so that pageArrived toggles the placeholder only if one was created.
    m_hasEmptyState = empty != nullptr;
    if (!empty)
        return;
    m_tableController->view()->addSubview(empty);
    // Starts hidden, since before the first reply it is not known whether the list is empty.
    setPlaceHolderViewShown(false);
}

void MyFeedsListVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &, unsigned page,
                                                       bool)
{
    // Drops a page request while another is pending; pageArrived and pageFailed both reset the
    // handle to let the next one through.
    if (m_getDataHandl != -1)
        return;
    ui::Toast::show();
    const QPointer<MyFeedsListVC> self(this);
    m_getDataHandl = KXRequestManagerTemp::userMyTopicWithPage(
        QString::number(page), m_data ? m_data->user_id : QString(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // Each post goes through the HTML parse while the rows are built, before the table
            // sees it.
            const ListPageRows page =
                listPageRows<VZFeedList>(response, [](VZFeedListData &feed) { VZFeedHtmlParse::VZFeedListDataParse(feed); });
            self->pageArrived(page.rows, page.listSize);
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->pageFailed();
        });
}

void MyFeedsListVC::pageArrived(const std::vector<std::any> &rows, const QString &listSize)
{
    ui::Toast::dismiss();
    // Keeps the latest page only, as the table controller gathers the rows. Being set at all
    // matters too: after an empty first page, a later failure still counts as having loaded.
    m_dataArray = rows;
    if (m_tableController) {
        m_tableController->addDataArray(rows, listSize);
        m_tableController->reloadData();
    }
    m_getDataHandl = -1;
    if (m_hasEmptyState && m_tableController)
        setPlaceHolderViewShown(m_tableController->isEmpty());
}

// The list says nothing of a failed page: its rows stay, and before any
// page arrived the whole view offers to load again.
void MyFeedsListVC::pageFailed()
{
    ui::Toast::dismiss();
    m_getDataHandl = -1;
    if (m_tableController)
        m_tableController->reloadData();
    // With a page already received, the existing rows stay and no reload button is added.
    if (m_dataArray)
        return;
    kxl3::addListReloadButton(this, m_tableController);
}

void MyFeedsListVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                   ui::TableViewCell *cell, const ui::IndexPath &)
{
    auto *row = dynamic_cast<VZFeedsListCell *>(cell);
    if (!row)
        return;
    const QPointer<MyFeedsListVC> self(this);
    // Set each time a row is filled; the record comes from the cell as an argument, so the block
    // needs no index path.
    row->setGotoHeadBlock([self](const TopicFeed &record) {
        if (self)
            self->openAuthor(record);
    });
}

void MyFeedsListVC::openAuthor(const TopicFeed &record)
{
    UserDetailInfoVC *profile = record ? UserDetailInfoVC::forOtherUser(record->user_id) : nullptr;
    if (!profile)
        return;
    // The profile is a raw pointer: it is handed over on push, and deleted here if there is no
    // navigation controller.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile, true);
    else
        delete profile;
}

void MyFeedsListVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                           ui::TableViewCell *, const std::any &item)
{
    const TopicFeed feed = topicFeedOf(item);
    if (!feed)
        return;
    std::unique_ptr<ui::ViewController> detail = CommunityDetailMakers::makePostDetail(feed);
    ui::NavigationController *navigation = navigationController();
    // Ownership is released only when the push will happen; otherwise the unique_ptr frees the
    // detail screen on return.
    if (detail && navigation)
        navigation->pushViewController(detail.release(), true);
}

void MyFeedsListVC::deleteListItem(const QVariant &object)
{
    const TopicFeed deleted = object.value<TopicFeed>();
    if (!deleted || !m_tableController)
        return;
    // Matches by id rather than by pointer, so a separate copy of the same post also removes its
    // row. Rows of another type give an empty feed and are kept.
    std::erase_if(m_tableController->dataArray(), [&](const std::any &row) {
        const TopicFeed feed = topicFeedOf(row);
        return feed && feed->id == deleted->id;
    });
    m_tableController->reloadData();
}
