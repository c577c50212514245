/*
 * Runs the live page: builds the table, the banner and the star button, fetches rooms, star
 * anchors and adverts, and sends taps on to a room. viewDidLoad builds first and then starts a
 * refresh; the list asks for its data page by page, and page 1 also brings the adverts and, from
 * the Idle state, the anchors. Room replies fill m_liveRoomsArr, from which each row takes two
 * rooms. m_starAnchorState decides what a tap on the star button does. Network callbacks hold a
 * QPointer to the controller, so a late reply finds it null and does nothing.
 */
#include "match/TNBLiveViewController.h"

#include "match/KXRequestManager+LiveUserRoot.h"
#include "match/LiveDesignUnits.h"
#include "match/LiveRoomRoute.h"
#include "match/TNBKXGameCommon.h"
#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomRequestResult.h"
#include "match/TNBRoomCell.h"
#include "match/TNBSelectPopView.h"
#include "match/TNBStarAnchorData.h"
#include "match/TNBStarAnchorRequestResult.h"
#include "match/TNBViewsModelTableViewController.h"
#include "match/TNBYJPressedButton.h"

#include "advert/model/KXRequestManager+Ad.h"
#include "advert/model/VZAdList.h"
#include "advert/model/VZAdListDataData.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"
#include "widgets/YJBannerView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Log.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"


namespace {

// Initialising this constant registers the class while the program's static objects are set up,
// before the page can be asked for by name. The value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool kLiveListRegistered = TNBLiveViewController::registerByName();

const QString kLiveListEvent = QStringLiteral("studio");
const QString kStarHostsEvent = QStringLiteral("star_hosts");
const QString kStarButtonTitle = QStringLiteral("明星主播");
const QString kStarArrowNormal = QStringLiteral("live_展开");
const QString kStarArrowSelected = QStringLiteral("live_收起");
const QString kStarButtonTitleKey = QStringLiteral("T11");
const QString kListBackgroundKey = QStringLiteral("B2");
const QString kOfflinePicture = QStringLiteral("没有关注的主播");
const QString kLiveOfflineText = QStringLiteral("网络已断开，请连接后重试");
const QString kStarLoadingText = QStringLiteral("加载中\n正在获取主播列表");
const QString kRoomOfflineText = QStringLiteral("网络异常，请检查设置");
const QString kBannerPosition = QStringLiteral("live_top");
const QString kRoomRedirectType = QStringLiteral("4");
const QString kLiveYes = QStringLiteral("1");
const QString kLiveFirstPage = QStringLiteral("1");
const QString kLiveStatusKey = QStringLiteral("live_status");
const QString kStarNameKey = QStringLiteral("name");
const QString kStarLiveKey = QStringLiteral("T7");
const QString kStarOfflineKey = QStringLiteral("T2");
constexpr double kStarButtonWidth = 78; // wp
constexpr double kStarButtonHeight = 44;
constexpr double kStarButtonFont = 14;
constexpr double kFooterHeight = 20;    // wp
constexpr double kBannerHeight = 163;   // hp
constexpr double kBannerSideLess = 2;
constexpr double kGridHeight = 60;
constexpr double kGridItemWidth = 59;   // wp
constexpr double kGridItemHeight = 26;  // hp
constexpr int kGridColumns = 5;
constexpr double kGridGap = 10;         // hp
constexpr double kAnchorButtonHeight = 24; // hp
constexpr double kAnchorCornerDivisor = 15;
constexpr double kAnchorBorder = 0.5;
constexpr double kAnchorFont = 12;

bool liveListReachable()
{
    return fnd::Reachability::shared().isReachable();
}

} // namespace

TNBLiveViewController::TNBLiveViewController() = default;

TNBLiveViewController::~TNBLiveViewController()
{
    // -1 means that no room request is running. The anchor and advert requests keep no handle;
    // their callbacks check the QPointer instead.
    if (m_getLiveRoomsHandl != -1)
        KXRequestObject::cancelRequest(m_getLiveRoomsHandl);
}

bool TNBLiveViewController::registerByName()
{
    // The function-local static makes the registration happen once, however often this is called;
    // later calls return the first result.
    static const bool registered = fnd::ClassRegistry::registerClass<TNBLiveViewController, ui::ViewController>(
        QStringLiteral("TNBLiveViewController"));
    return registered;
}

void TNBLiveViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(kLiveListEvent);
    // configUI must come before loadData, which uses the table and the offline notice made there.
    configUI();
    loadData();
}

// --- Building -----------------------------------------------------------------------------------

void TNBLiveViewController::configUI()
{
    using livedesign::hp;
    using livedesign::wp;
    setTitle(Title);

    m_rightBtn = new TNBYJPressedButton(ui::Rect(0, 0, wp(kStarButtonWidth), kStarButtonHeight),
                                        ui::imageNamed(kStarArrowNormal), ui::imageNamed(kStarArrowSelected));
    m_rightBtn->setTitleColor(KXAppEngine::arrayForColorKey(kStarButtonTitleKey), ui::ControlStateNormal);
    m_rightBtn->titleLabel()->setFont(ui::Font::systemFont(kStarButtonFont));
    m_rightBtn->setTitle(kStarButtonTitle, ui::ControlStateNormal);
    m_rightBtn->addTarget(ui::TouchUpInside, this, [this] { rightBntClicked(); });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_rightBtn));
    TNBKXGameCommon::fixTitleViewCenterWithVC(this);

    // The table controller has to exist before creatBannerView below, which puts the banner into
    // its table header.
    m_viewsModelTableView = new TNBViewsModelTableViewController(this, KXCellClass::of<TNBRoomCell>());
    ui::TableView *table = m_viewsModelTableView->tableView();
    kxconfig::setConfigBackground(table, kListBackgroundKey);
    table->setFrame(view()->bounds());
    table->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_viewsModelTableView->setHideMoreCell(false);
    auto *footer = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), wp(kFooterHeight)));
    footer->setBackgroundColor(Qt::transparent);
    table->setTableFooterView(footer);
    m_viewsModelTableView->setDelegate(this);

    m_liveRoomsArr.clear();
    creatBannerView();
    m_noNetPromatView = TNBKXGameCommon::creatNoDataPromatViewWithPromatImage(kOfflinePicture, kLiveOfflineText);
    // The notice is put into the table when offline and taken out again once the network is back,
    // so the controller is its owner rather than the table.
    m_noNetPromatView->setOwner(this);
}

void TNBLiveViewController::creatBannerView()
{
    // One banner view serves the whole life of the page; hiding it only takes it out of the table
    // header, and showBannerList puts the same view back.
    if (m_bannerView)
        return;
    m_bannerView = new YJBannerView(
        ui::Rect(0, 0, ui::Screen::bounds().width() - kBannerSideLess, livedesign::hp(kBannerHeight)));
    m_bannerView->setOwner(this);
    const QPointer<TNBLiveViewController> self(this);
    // Items of another redirect type, and null items, are ignored: only for type "4" is
    // redirect_data used as the room to open.
    m_bannerView->setBannerSelect([self](const YJBannerView::Item &item) {
        if (self && item && item->redirect_type == kRoomRedirectType)
            LiveRoomRoute::open(self, item->redirect_data);
    });
    m_bannerView->setClosed(false);
    m_viewsModelTableView->tableView()->setTableHeaderView(m_bannerView);
}

// --- Loading ------------------------------------------------------------------------------------

void TNBLiveViewController::loadData()
{
    // Starts from a clean state: no request running and anchors not yet asked for. Without Idle
    // here, getStarAnchors would return at once during the refresh that follows.
    m_getLiveRoomsHandl = -1;
    m_starAnchorState = StarAnchorState::Idle;
    if (liveListReachable())
        m_viewsModelTableView->headerBeginRefreshing(true);
    else
        m_viewsModelTableView->tableView()->addSubview(m_noNetPromatView);
}

void TNBLiveViewController::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &,
                                                               unsigned page, bool)
{
    // The notice was added by loadData when offline; the first page asked for with the network
    // back removes it.
    if (liveListReachable() && m_noNetPromatView)
        m_noNetPromatView->removeFromSuperview();
    fnd::log::debug(QStringLiteral("!!!current page = %1").arg(page));
    // The anchors and the banner belong to the page as a whole, so they are fetched with page 1
    // and not again while scrolling on. On a later refresh getAds runs again, but getStarAnchors
    // returns early unless the state is Idle.
    if (page == 1) {
        getStarAnchors();
        getAds();
    }
    getLiveRoomsWithPageNum(QString::number(page));
}

void TNBLiveViewController::getLiveRoomsWithPageNum(const QString &page)
{
    // One room request at a time: a page asked for while another is on its way is dropped, which
    // keeps two replies from being appended out of order.
    if (m_getLiveRoomsHandl != -1)
        return;
    const QPointer<TNBLiveViewController> self(this);
    m_getLiveRoomsHandl = KXRequestManagerLiveUserRoot::getLiveRoomsWithPageNum(
        page, PageSize,
        [self, page](const KXResponse &response, int) {
            if (!self)
                return;
            // Freed before anything else, on success as on failure; a handle left set would block
            // every later page.
            self->m_getLiveRoomsHandl = -1;
            self->m_liveRoomRequestResult = response.as<TNBLiveRoomRequestResult>();
            // Page 1 replaces the list, other pages add to it. The old rooms go only now that a
            // reply is here, so a failed refresh leaves them on show. dataArray and m_liveRoomsArr
            // are cleared together because both hold the same rooms.
            if (page == kLiveFirstPage && !self->m_liveRoomsArr.empty()) {
                self->m_viewsModelTableView->dataArray().clear();
                self->m_liveRoomsArr.clear();
            }
            std::vector<std::any> records;
            QString listSize;
            // A reply of another type gives a null result; addDataArray and reloadData still run,
            // with no records. With 10 rooms from page 1 and 10 from page 2, m_liveRoomsArr holds
            // 20, enough for 10 rows.
            if (const auto &result = self->m_liveRoomRequestResult) {
                for (const auto &room : result->data.records()) {
                    self->m_liveRoomsArr.push_back(room);
                    records.emplace_back(room);
                }
                listSize = result->list_size;
            }
            self->m_viewsModelTableView->addDataArray(records, listSize);
            self->m_viewsModelTableView->tableView()->reloadData();
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            self->m_getLiveRoomsHandl = -1;
            // The rooms already loaded stay; only the refresh header is told to stop.
            self->m_viewsModelTableView->viewsModelHeaderEndRefreshing();
        });
}

void TNBLiveViewController::getStarAnchors()
{
    // Only Idle lets a request start. Loaded anchors are therefore kept over refreshes, and after
    // a failure rightBntClicked has to set Idle first.
    if (m_starAnchorState != StarAnchorState::Idle)
        return;
    m_starAnchorState = StarAnchorState::Loading;
    const QPointer<TNBLiveViewController> self(this);
    KXRequestManagerLiveUserRoot::getStaranchorsWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_starAnchorsRequestResult = response.as<TNBStarAnchorRequestResult>();
            self->m_starAnchorState = StarAnchorState::Loaded;
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_starAnchorState = StarAnchorState::Failed;
        });
}

void TNBLiveViewController::getAds()
{
    const QPointer<TNBLiveViewController> self(this);
    KXRequestManagerTemp::adListWithType(
        kBannerPosition,
        [self](const KXResponse &response, int) {
            if (self)
                self->showBannerList(response.as<VZAdList>());
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->hideBanner();
        });
}

void TNBLiveViewController::showBannerList(const std::shared_ptr<VZAdList> &list)
{
    m_bannerList = list;
    if (!m_bannerView)
        return;
    // The server closes the banner with is_closed "1". A list without data does not count as
    // closed.
    const bool closed = list && list->data && list->data->is_closed == kLiveYes;
    // Three cases hide the banner: a reply that is no advert list, one closed by the server, and a
    // banner view that is itself closed.
    if (!list || closed || m_bannerView->closed()) {
        hideBanner();
        return;
    }
    m_bannerView->setHidden(false);
    m_bannerView->setBannerList(list);
    m_viewsModelTableView->tableView()->setTableHeaderView(m_bannerView);
}

void TNBLiveViewController::hideBanner()
{
    if (!m_bannerView)
        return;
    m_bannerView->setHidden(true);
    // Hiding the view alone would not take it out of the table, so the header is cleared as well;
    // showBannerList undoes both.
    m_viewsModelTableView->tableView()->setTableHeaderView(nullptr);
}

// --- Rows ---------------------------------------------------------------------------------------

void TNBLiveViewController::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                           ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    auto *row = qobject_cast<TNBRoomCell *>(cell);
    // Row r shows rooms 2r and 2r + 1. A row whose first room is past the end is left alone, which
    // also guards against an empty array.
    if (!row || size_t(2 * indexPath.row) >= m_liveRoomsArr.size())
        return;
    const QPointer<TNBLiveViewController> self(this);
    // Set before setData below, because the cell hands its block on to the cards while it is being
    // filled.
    row->setClickRoomBlock([self](const std::shared_ptr<TNBLiveRoomData> &room) {
        if (self)
            self->didSelectCell(room);
    });
    std::vector<std::any> pair;
    // Stops at two rooms or at the end of the array. With 5 rooms, row 1 gets rooms 2 and 3, and
    // row 2 gets room 4 alone, so its right card hides.
    for (size_t i = size_t(2 * indexPath.row); i < m_liveRoomsArr.size() && pair.size() < 2; ++i)
        pair.emplace_back(m_liveRoomsArr[i]);
    row->setData(pair);
}

void TNBLiveViewController::tableVCScrollViewWillBeginDragging(KXModelTableViewController &)
{
    if (m_selectPopView)
        m_selectPopView->hideSelectPopViewWithAnimation(true);
}

void TNBLiveViewController::didSelectCell(const std::shared_ptr<TNBLiveRoomData> &room)
{
    if (room)
        LiveRoomRoute::open(this, room->room_id);
}

// --- Star anchors -------------------------------------------------------------------------------

void TNBLiveViewController::rightBntClicked()
{
    // Anchors already fetched can be shown without a network, so being offline matters only when
    // there are none.
    const bool haveAnchors = m_starAnchorsRequestResult && !m_starAnchorsRequestResult->data.isEmpty();
    if (!liveListReachable() && !haveAnchors) {
        ui::Toast::showError(kLiveOfflineText);
        // Marking the load as failed makes the next tap with a network start a new fetch, even if
        // the earlier reply was Loaded but empty.
        m_starAnchorState = StarAnchorState::Failed;
        if (m_selectPopView && m_selectPopView->isDisplay())
            m_selectPopView->hideSelectPopViewWithAnimation(true);
        return;
    }
    switch (m_starAnchorState) {
    case StarAnchorState::Loaded:
        // The grid is built at the first tap after loading and then kept, with the anchors it was
        // given at that time.
        if (!m_selectPopView)
            creatSelectPopView();
        if (m_selectPopView->isDisplay()) {
            m_selectPopView->hideSelectPopViewWithAnimation(true);
        } else {
            analytics::AnalyticsClient::shared().event(kStarHostsEvent);
            m_selectPopView->showSelectPopViewWithAnimation(true);
        }
        break;
    case StarAnchorState::Failed:
        // Idle must be set before the refresh: page 1 calls getStarAnchors, which would ignore
        // Failed. This tap only starts the fetch; a later one opens the grid.
        m_starAnchorState = StarAnchorState::Idle;
        m_viewsModelTableView->headerBeginRefreshing(true);
        fnd::log::debug(QStringLiteral("请求未完成"));
        break;
    case StarAnchorState::Idle:
    case StarAnchorState::Loading:
        ui::Toast::showInfo(kStarLoadingText);
        break;
    }
}

void TNBLiveViewController::creatSelectPopView()
{
    using livedesign::hp;
    using livedesign::wp;
    // The height is only a start value; setSelectItemsData works out the real one from the number
    // of rows.
    m_selectPopView = new TNBSelectPopView(ui::Rect(0, 0, ui::Screen::bounds().width(), kGridHeight));
    m_selectPopView->setItemRect(ui::Rect(0, 0, wp(kGridItemWidth), hp(kGridItemHeight)));
    m_selectPopView->setItemsCountOfRow(kGridColumns);
    m_selectPopView->setItemVerticalSpace(hp(kGridGap));
    m_selectPopView->setItemNameKey(kStarNameKey);
    m_selectPopView->setStatusKey(kLiveStatusKey);
    m_selectPopView->setSelectDelegate(this);
    m_selectPopView->setRelateButton(m_rightBtn);
    std::vector<TNBSelectPopView::Item> items;
    if (m_starAnchorsRequestResult) {
        for (const auto &anchor : m_starAnchorsRequestResult->data.records())
            items.push_back(anchor);
    }
    // Must follow the setters above, since the grid makes its buttons in this call and reads item
    // size, columns, spacing, keys and delegate while doing so.
    m_selectPopView->setSelectItemsData(items);
    view()->addSubview(m_selectPopView);
}

// Called by the grid for each item with the item's "live_status" text. "1" picks the live colour,
// anything else, an empty text included, the offline one. The grid sets title and frame
// afterwards, so the size given here does not last.
ui::Button *TNBLiveViewController::createButtonItemWithCustomId(const QString &customId)
{
    using livedesign::hp;
    using livedesign::wp;
    auto *button = new ui::Button(ui::Rect(0, 0, wp(kGridItemWidth), hp(kAnchorButtonHeight)));
    // The radius follows the scaled width: at 59 wide it is 59 / 15, about 3.9.
    button->setCornerRadius(wp(kGridItemWidth) / kAnchorCornerDivisor);
    button->setBorderWidth(kAnchorBorder);
    button->titleLabel()->setFont(ui::Font::systemFont(kAnchorFont));
    const QColor color = KXAppEngine::colorForColorKey(customId == kLiveYes ? kStarLiveKey : kStarOfflineKey);
    button->setTitleColor(color, ui::ControlStateNormal);
    button->setBorderColor(color);
    return button;
}

void TNBLiveViewController::didSelectItemWithData(const std::shared_ptr<KBaseContent> &item)
{
    if (!liveListReachable()) {
        ui::Toast::showError(kRoomOfflineText);
        return;
    }
    // An item that is no star anchor casts to null and opens nothing.
    if (const auto anchor = std::dynamic_pointer_cast<TNBStarAnchorData>(item))
        LiveRoomRoute::open(this, anchor->room_id);
}
