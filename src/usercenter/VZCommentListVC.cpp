/*
 * Lists a user's comments through a table controller that asks for pages, hands over cells to fill
 * and reports taps by way of the delegate methods here. A page request passes its outcome to
 * pageArrived or pageFailed, and both set the request handle back to -1, the value that lets the
 * next request start. The type and the user must be set before viewDidLoad, which picks the title
 * and empty text and then starts the first load. A tapped row is sorted by its record's fields to
 * one of three screens, and a deletion notification starts a fresh load.
 */
#include "usercenter/VZCommentListVC.h"
#include "usercenter/ListPageRows.h"

#include "usercenter/MyCommentListCell.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser.h"
#include "comment/KXCommentsListVC.h"
#include "comment/VZFeedCommentDetail.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZPostList.h"
#include "post/model/VZPostListData.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

namespace {

const QString kCommentsEvent = QStringLiteral("userCenter_replay");
const QString kCommentsOwnTitle = QStringLiteral("我的评论");
const QString kCommentsOtherTitle = QStringLiteral("%1的评论");
const QString kCommentsOwnEmpty = QStringLiteral("你还没有评论过任何话题");
const QString kCommentsOwnEmptyDetail = QStringLiteral("潜水的人儿会寂寞哦");
const QString kCommentsOtherEmpty = QStringLiteral("ta还没有发表过任何话题");
const QString kCommentsMoreTextKey = QStringLiteral("T2");
const QString kCommentsTableKey = QStringLiteral("B2");
// Compared with topic_type as whole text, so "02" would not count as a news item.
const QString kCommentsNewsType = QStringLiteral("2");
const QString kCommentsDirect = QStringLiteral("0");
const QString kCommentsNewsScreen = QStringLiteral("FeedInfomationVC");
// This property name and the post screen's differ only in the case of the last letter, so they
// cannot be swapped.
const QString kCommentsNewsProperty = QStringLiteral("feedId");
const QString kCommentsPostScreen = QStringLiteral("VZFeedDetailVC");
const QString kCommentsPostProperty = QStringLiteral("feedID");
constexpr int kCommentsNewsListType = 1;

using Record = std::shared_ptr<VZPostListData>;

// The pointer form of any_cast yields null instead of throwing, so an empty item or one of another
// type comes back as an empty record.
Record commentOf(const std::any &item)
{
    const auto *record = std::any_cast<Record>(&item);
    return record ? *record : Record();
}

// The opener is built on first use, so it can be registered even during static initialization. All
// instances of the screen share it.
VZCommentListVC::AnswerOpener &answerOpener()
{
    static VZCommentListVC::AnswerOpener opener;
    return opener;
}

} // namespace

void VZCommentListVC::setAnswerOpener(AnswerOpener opener)
{
    answerOpener() = std::move(opener);
}

// An empty user stands in until setData is called. setData also accepts null, which is why later
// reads test m_data first.
VZCommentListVC::VZCommentListVC() : m_data(std::make_shared<KXUser>()) {}

VZCommentListVC::~VZCommentListVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this, DeletedNotification);
    // The table controller may still exist here, so its pointer back to this object is cleared.
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void VZCommentListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QString());
    // Must be -1 before the refresh below, because a page request is turned away for any other
    // value.
    m_getDataHandl = -1;
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<MyCommentListCell>());
    m_tableController->setDelegate(this);
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kCommentsMoreTextKey));
    kxconfig::setConfigBackground(m_tableController->tableView(), kCommentsTableKey);
    // Runs after the table controller is made, since the empty view is added to that controller's
    // view.
    resetTitle();
    m_tableController->headerBeginRefreshing(true);
    // The handler holds a weak pointer, so a notification still queued when the screen is
    // destroyed does nothing.
    const QPointer<VZCommentListVC> self(this);
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &) {
                                                             if (self)
                                                                 self->deleteListItem();
                                                         });
}

void VZCommentListVC::resetTitle()
{
    ui::View *empty = nullptr;
    if (m_type == 0) {
        analytics::AnalyticsClient::shared().event(kCommentsEvent);
        empty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoTopic, kCommentsOwnEmpty, kCommentsOwnEmptyDetail);
        setTitle(kCommentsOwnTitle);
    } else {
        empty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoTopic, kCommentsOtherEmpty, QString());
        // The sex is turned into a word that replaces %1; with no user an empty string is passed
        // instead.
        setTitle(kCommentsOtherTitle.arg(KXCommons::getSexByValue(m_data ? m_data->sex : QString())));
    }
    if (m_tableController)
        m_tableController->view()->addSubview(empty);
    // Hidden until pageArrived knows whether the list has rows.
    setPlaceHolderViewShown(false);
}

void VZCommentListVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &,
                                                         unsigned page, bool)
{
    // A call made while a page is loading is dropped, not queued.
    if (m_getDataHandl != -1)
        return;
    const QPointer<VZCommentListVC> self(this);
    m_getDataHandl = KXRequestManagerTemp::userMyPostWithPage(
        QString::number(page), m_data ? m_data->user_id : QString(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // This page is the parsed response, not the page number of the enclosing method, which
            // the lambda does not capture.
            const ListPageRows page = listPageRows<VZPostList>(response);
            self->pageArrived(page.rows, page.listSize);
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void VZCommentListVC::pageArrived(const std::vector<std::any> &rows, const QString &listSize)
{
    // Freed before the table is touched, so a page request set off by the calls below would not be
    // turned away.
    m_getDataHandl = -1;
    // Replaces the previous page instead of adding to it: after pages of 20 and 5 rows it holds 5.
    m_dataArray = rows;
    if (!m_tableController)
        return;
    m_tableController->addDataArray(rows, listSize);
    m_tableController->reloadData();
    // Asks the table and not m_dataArray, which holds just the latest page and could be empty
    // behind earlier rows.
    setPlaceHolderViewShown(m_tableController->isEmpty());
}

void VZCommentListVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    ui::Toast::showError(message);
    if (m_tableController)
        m_tableController->reloadData();
    // Has a value once any page arrived, even one without rows, so the reload button is offered
    // only when nothing has loaded yet. Later failures leave it at the message.
    if (m_dataArray)
        return;
    kxl3::addListReloadButton(this, m_tableController);
}

void VZCommentListVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                     ui::TableViewCell *cell, const ui::IndexPath &)
{
    auto *row = dynamic_cast<MyCommentListCell *>(cell);
    if (!row)
        return;
    row->setDelegate(this);
    row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const QPointer<VZCommentListVC> self(this);
    row->setTopicClick([self](const Record &record) {
        if (self)
            self->openUser(record);
    });
}

// A missing record and a profile that could not be made both end here without a push.
void VZCommentListVC::openUser(const Record &record)
{
    if (UserDetailInfoVC *profile = record ? UserDetailInfoVC::forOtherUser(record->user_id) : nullptr)
        pushScreen(profile);
}

void VZCommentListVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &item)
{
    const Record record = commentOf(item);
    // A topic whose status reads as 0 makes its row do nothing.
    if (!record || kxscan::leadingInteger<qint64>(record->topic_status) == 0)
        return;
    // The news test comes first, so type "2" opens the news comments even when parent_id is "0".
    // For other types, parent_id "0" opens the post through the registered opener, and a parent_id
    // of "57" opens the thread of floor 57.
    if (record->topic_type == kCommentsNewsType) {
        pushScreen(new KXCommentsListVC(record, kCommentsNewsListType));
    } else if (record->parent_id == kCommentsDirect) {
        if (answerOpener())
            pushScreen(answerOpener()(record));
    } else {
        // The floor is put together from the comment's own record: its id is that of the parent
        // being answered, not of the comment.
        auto floor = std::make_shared<VZFeedDetailData>();
        floor->id = record->parent_id;
        floor->sort = record->sort;
        auto *thread = new VZFeedCommentDetail(floor, record->sort);
        thread->setHasTime(true);
        pushScreen(thread);
    }
}

// Reached from a row through the delegate set on its cell. Both screens are pushed by name and
// receive the topic's id.
void VZCommentListVC::showOrigionContentWithData(const Record &data)
{
    if (!data)
        return;
    if (data->topic_type == kCommentsNewsType)
        KXNamedScreen::push(navigationController(), kCommentsNewsScreen, {{kCommentsNewsProperty, data->topic_id}});
    else
        KXNamedScreen::push(navigationController(), kCommentsPostScreen, {{kCommentsPostProperty, data->topic_id}});
}

void VZCommentListVC::deleteListItem()
{
    if (m_tableController)
        m_tableController->headerBeginRefreshing(false);
}

// Takes ownership of the screen: without a navigation controller it is deleted, so callers must
// not use it afterwards. Null is accepted, as the registered opener may return it.
void VZCommentListVC::pushScreen(ui::ViewController *screen)
{
    if (!screen)
        return;
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}
