/*
 * Shows a paged list of posts with the notices lifted out into a header above the rows. Loading
 * the view creates the table controller and starts a refresh; the controller then asks its
 * delegate, this screen, for data, and getData() sends the request. The reply is split into
 * notices and rows, the header is rebuilt, and the rows go back to the controller. m_getDataHandl
 * marks a request in flight, with -1 meaning idle, and both reply paths reset it. Callbacks that
 * can fire late hold the screen through a QPointer.
 */
#include "community/VZDynamicRootVC.h"

#include "community/CommunityDetailMakers.h"
#include "community/NewDynamicRootVC.h"
#include "community/SquareNoticeViewCell.h"
#include "community/VZFeedsListCell.h"
#include "community/ZVSearchFeedsVC.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXNamedScreen.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxscan.h"
#include "core/kxyjtabbar.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <functional>

namespace {

constexpr double kDynamicRootItemWidth = 50;
constexpr double kDynamicRootGapLine = 0.5;

const QString kDynamicRootSearchImage = QStringLiteral("搜索");
const QString kDynamicRootSearchPressedImage = QStringLiteral("搜索press");
const QString kDynamicRootPublishImage = QStringLiteral("编辑");
const QString kDynamicRootPublishPressedImage = QStringLiteral("编辑press");
const QString kDynamicRootMoreKey = QStringLiteral("T2");
const QString kDynamicRootGapKey = QStringLiteral("B3");
const QString kDynamicRootGapLineKey = QStringLiteral("L2");

const QString kDynamicRootEvent = QStringLiteral("square");
const QString kDynamicRootSearchEvent = QStringLiteral("square_search");
const QString kDynamicRootPublishEvent = QStringLiteral("square_publish");

// The screen is opened by name and receives its completion callback under the key below, so both
// strings must match what the editor registers and reads.
const QString kDynamicRootEditorScreen = QStringLiteral("VZDynamicPublish");
const QString kDynamicRootEditorDone = QStringLiteral("sendSuccessBlock");

void dynamicRootEvent(const QString &name)
{
    analytics::AnalyticsClient::shared().event(name);
}

} // namespace

VZDynamicRootVC::VZDynamicRootVC() = default;

VZDynamicRootVC::~VZDynamicRootVC()
{
    // The notification centre and the table controller were both given this object, so both are
    // told to let go before it is destroyed.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

bool VZDynamicRootVC::registerByName()
{
    // The static runs the registration once, on the first call; later calls return that first
    // result.
    static const bool registered = fnd::ClassRegistry::registerClass<VZDynamicRootVC, ui::ViewController>(ClassName);
    return registered;
}

void VZDynamicRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_noticeArray.clear();
    // Must be -1 before the refresh below, because tableVCGetDataWithLastItemPageDesc() ignores
    // requests while it holds anything else.
    m_getDataHandl = -1;
    m_tagId = AllTags;
    installBarItems();
    setTitle(Title);
    // Has to come before the refresh, which uses m_tableController without a null check.
    creatTableView();
    m_tableController->headerBeginRefreshing(true);
    const QPointer<VZDynamicRootVC> self(this);
    // Passing this as context ends the connection along with the screen.
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [self] {
        if (self)
            self->showNetworkNotice();
    });
    // Delivered on the main queue because the handler edits the rows and reloads the table.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
}

void VZDynamicRootVC::installBarItems()
{
    // The same button sets serve the tab bar and, when the screen is not a direct child of the tab
    // bar controller, the navigation item too.
    const ui::BarButtonItems search = kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kDynamicRootSearchImage, kDynamicRootSearchPressedImage, kDynamicRootItemWidth, this, [this] { gotoSearch(); });
    const ui::BarButtonItems publish =
        kxleftbarbuttonitem::leftRightBTNsWithImageName(kDynamicRootPublishImage, kDynamicRootPublishPressedImage,
                                                        kDynamicRootItemWidth, this, [this] { publishDynm(); });
    kxyjtabbar::setLeftBarButtonItems(this, search);
    kxyjtabbar::setRightBarButtonItems(this, publish);
    // Pushed on its own, the screen shows the buttons in its own bar.
    if (parentViewController() != KXAppEngine::shareEngine().tabBarController()) {
        navigationItem()->setLeftBarButtonItems(search);
        navigationItem()->setRightBarButtonItems(publish);
    }
}

void VZDynamicRootVC::creatTableView()
{
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZFeedsListCell>());
    m_tableController->view()->setFrame(view()->bounds());
    m_tableController->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    if (ui::TableView *table = m_tableController->tableView())
        table->setBackgroundColor(Qt::transparent);
    // From here on the controller asks this screen for pages, cell setup and taps.
    m_tableController->setDelegate(this);
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kDynamicRootMoreKey));
}

void VZDynamicRootVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Posts read in the meantime take their read colours.
    if (m_tableController)
        m_tableController->reloadData();
}

void VZDynamicRootVC::tabControllerClicked()
{
    dynamicRootEvent(kDynamicRootEvent);
}

void VZDynamicRootVC::showNetworkNotice()
{
    // Reads the current state rather than a signal argument, so the toast matches reachability at
    // the time of the call.
    if (fnd::Reachability::shared().isReachable())
        hideTopToast();
    else
        showTopToast(OfflineText);
}

void VZDynamicRootVC::gotoSearch()
{
    dynamicRootEvent(kDynamicRootSearchEvent);
    // The search screen is created only once a navigation controller is found, so none is left
    // without an owner.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(new ZVSearchFeedsVC(), true);
}

// --- Publishing ----------------------------------------------------------------------------

void VZDynamicRootVC::publishDynm()
{
    // A signed-in user goes straight to the editor; anyone else signs in first, and a failed login
    // opens nothing.
    if (KXUser::isLogin()) {
        gotoDynamicPublishWithAnimate(true);
        return;
    }
    const QPointer<VZDynamicRootVC> self(this);
    KXUserBrel::doLoginWithResult([self](bool success) {
        // The editor goes in while the login screen closes.
        if (success && self)
            self->gotoDynamicPublishWithAnimate(false);
    });
}

void VZDynamicRootVC::gotoDynamicPublishWithAnimate(bool animated)
{
    // Counted here rather than on the button tap, so a tap that ends in a failed login is not
    // recorded.
    dynamicRootEvent(kDynamicRootPublishEvent);
    const QPointer<VZDynamicRootVC> self(this);
    // The type is spelled out because QVariant::fromValue() stores exactly the type it is given.
    // With a bare lambda the editor could not read it back as std::function<void()>.
    const std::function<void()> sent = [self] {
        // After a post is sent the list refreshes from the top, provided the screen still exists.
        if (self && self->m_tableController)
            self->m_tableController->headerBeginRefreshing(true);
    };
    KXNamedScreen::push(navigationController(), kDynamicRootEditorScreen,
                        {{kDynamicRootEditorDone, QVariant::fromValue(sent)}}, animated);
}

// --- Pages -----------------------------------------------------------------------------------

void VZDynamicRootVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                         const std::any &lastItem, unsigned, bool)
{
    // One request at a time: a pull or a further page asked for while one is running is dropped,
    // so two replies cannot mix their rows.
    if (m_getDataHandl != -1)
        return;
    // A refresh from the top sends an empty cursor, which asks for the first page; otherwise the
    // id of the last row marks where to go on. Notices are not rows, so the cursor does not come
    // from a notice.
    const Post last = tableVC.getDataFromTop() ? nullptr : VZFeedListData::fromItem(lastItem);
    getData(last ? last->id : QString());
}

void VZDynamicRootVC::getData(const QString &cursor)
{
    const QPointer<VZDynamicRootVC> self(this);
    // The cursor is copied into the success callback so that pageArrived() can tell a first page
    // from a later one.
    m_getDataHandl = KXRequestManagerTemp::square_listWithTag_id(
        m_tagId, cursor,
        [self, cursor](const KXResponse &response, int) {
            if (self)
                self->pageArrived(cursor, response.as<VZFeedList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void VZDynamicRootVC::pageArrived(const QString &cursor, const std::shared_ptr<VZFeedList> &page)
{
    // Reset before anything can return early; a handle left set would block all further paging.
    m_getDataHandl = -1;
    // Only a first page starts the notices afresh; those found on later pages are added to the
    // ones already shown.
    if (cursor.isEmpty())
        m_noticeArray.clear();
    std::vector<std::any> rows;
    if (page) {
        for (const Post &post : page->data.records()) {
            post->recommend = false;
            // Each post is parsed before it is sorted, so notices and rows alike reach their cells
            // already processed.
            VZFeedHtmlParse::VZFeedListDataParse(*post);
            // The type is read as a leading integer, and a match sends the post to the header
            // instead of the rows. A page of 10 posts with 2 notices therefore adds 8 rows.
            if (kxscan::leadingInteger<int>(post->type) == NoticeType)
                m_noticeArray.push_back(post);
            else
                rows.emplace_back(post);
        }
    }
    if (!m_tableController)
        return;
    // The header is rebuilt for every page, since any page may bring notices. With none,
    // createTableHeaderView() returns null and the header goes away.
    if (ui::TableView *table = m_tableController->tableView()) {
        ui::View *old = table->tableHeaderView();
        table->setTableHeaderView(createTableHeaderView());
        // The old header is deleted only after the table has been given its replacement, and
        // through the event loop, in case one of its rows is still handling a tap.
        if (old)
            old->deleteLater();
    }
    // Notices taken out leave the page short, so the list shows there is no more.
    m_tableController->addDataArray(rows, page ? page->list_size : QString());
}

void VZDynamicRootVC::pageFailed(const QString &message)
{
    // Idle again, so that the next pull or retry can send a request.
    m_getDataHandl = -1;
    if (!m_tableController)
        return;
    // With rows on screen the error is only a toast and the list stays; an empty list gets a
    // button that retries.
    if (!m_tableController->isEmpty()) {
        ui::Toast::showError(message);
    } else {
        const QPointer<VZDynamicRootVC> self(this);
        // The button calls getData() directly rather than going through the table controller's own
        // refresh.
        m_noDataButton = kxl3::addNoDataButtonWithSEL(this, [self] {
            if (self)
                self->getData(RetryCursor);
        });
    }
    m_tableController->reloadData();
}

ui::View *VZDynamicRootVC::createTableHeaderView()
{
    if (m_noticeArray.empty())
        return nullptr;
    // With 3 notices of height h, the rows start at 0, h and 2h. The last is stretched by
    // StackExtra, so it ends at 3h + StackExtra, exactly the height of the stack.
    const double w = ui::Screen::bounds().width();
    const double rowHeight = SquareNoticeViewCell::Height;
    const int n = int(m_noticeArray.size());
    auto *stack = new ui::View(ui::Rect(0, 0, w, rowHeight * n + StackExtra));
    stack->setBackgroundColor(Qt::transparent);
    const QPointer<VZDynamicRootVC> self(this);
    for (int i = 0; i < n; ++i) {
        auto *row = new SquareNoticeViewCell(ui::Rect(0, rowHeight * i, w, rowHeight));
        row->setIndex(i);
        row->setData(m_noticeArray[size_t(i)]);
        row->setClickBlock([self](const Post &notice) {
            if (self)
                self->openNotice(notice);
        });
        const bool last = i == n - 1;
        // Separators run between notices only; the last one is followed by the gap and its line
        // instead.
        row->setShowSeparateLine(!last);
        if (last) {
            // Placed at y = rowHeight inside the last row, just below that row's normal content.
            auto *gap = new ui::View(ui::Rect(0, rowHeight, w, NoticeGap));
            kxconfig::setConfigBackground(gap, kDynamicRootGapKey);
            auto *line = new LineView(ui::Rect(0, 0, w, kDynamicRootGapLine));
            line->setConfigBackground(kDynamicRootGapLineKey);
            gap->addSubview(line);
            row->addSubview(gap);
            // The row was created at plain height, so it is enlarged here to take in the gap added
            // beneath it.
            row->setFrame(ui::Rect(0, rowHeight * i, w, rowHeight + StackExtra));
        }
        stack->addSubview(row);
    }
    return stack;
}

void VZDynamicRootVC::openNotice(const Post &notice)
{
    ui::NavigationController *navigation = navigationController();
    std::unique_ptr<ui::ViewController> detail = CommunityDetailMakers::makePostDetail(notice);
    // Ownership passes to the navigation controller only when there is one; otherwise the
    // unique_ptr destroys the detail screen. The maker's result is also checked for null.
    if (detail && navigation)
        navigation->pushViewController(detail.release(), true);
}

// --- Rows --------------------------------------------------------------------------------------

void VZDynamicRootVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                     ui::TableViewCell *cell, const ui::IndexPath &)
{
    // The controller passes a generic cell; any other kind is left alone.
    auto *row = dynamic_cast<VZFeedsListCell *>(cell);
    if (!row)
        return;
    const QPointer<VZDynamicRootVC> self(this);
    // Set as each row is filled, and held weakly so that a cell does not call into a destroyed
    // screen.
    row->setGotoHeadBlock([self](const Post &post) {
        if (self)
            self->openProfile(post);
    });
}

void VZDynamicRootVC::openProfile(const Post &post)
{
    // Checked because user_id is read through the pointer on the next step.
    if (!post)
        return;
    CommunityDetailMakers::pushProfile(*this, post->user_id);
}

void VZDynamicRootVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &)
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(new NewDynamicRootVC(), true);
}

void VZDynamicRootVC::deleteListItem(const QVariant &object)
{
    // Gives null when the notification carries something other than a Post, and the list is then
    // left as it is.
    const Post deleted = object.value<Post>();
    if (!deleted || !m_tableController)
        return;
    // Rows are matched by id, not by pointer, because the sender may hold a different object for
    // the same post. The erase works on the controller's own array, so the table has to be
    // reloaded afterwards.
    std::erase_if(m_tableController->dataArray(), [&](const std::any &row) {
        const Post post = VZFeedListData::fromItem(row);
        return post && post->id == deleted->id;
    });
    m_tableController->reloadData();
}
