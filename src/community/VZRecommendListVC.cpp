/*
 * Shows one tag's recommended feed as a table with a banner carousel, and for the "all" tag mixes
 * adverts into the rows. Refreshes and load-more calls reach getData through the table controller,
 * and the reply is turned into shared records that the table keeps. Adverts are not part of the
 * reply: they are put in as rows come on screen, following a plan of next row and slot number that
 * restarts with the list. A tap is sorted by record kind into a news, post or advert handler. The
 * page also reports carousel movement to its delegate and stores the device position.
 */
#include "community/VZRecommendListVC.h"

#include "community/CommunityDetailMakers.h"
#include "community/VZBannerCarousel.h"
#include "community/VZRecommendCell.h"
#include "community/model/FeedDynamicTopicData.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"

#include "advert/AdvertDataManager.h"
#include "advert/AdvertManager.h"
#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"
#include "advert/model/SelfAdvertBeacons.h"
#include "advert/model/SelfAdvertMaterials.h"
#include "advert/model/VZAdListDataData.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXNamedScreen.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/KXThemeWindow.h"
#include "core/kxl3.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Device.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "location/LocationManager.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/StoreProductSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/table/TableView.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kRecommendListApi = QStringLiteral("recommend.list");
const QString kRecommendListMoreKey = QStringLiteral("T2");
const QString kRecommendListSlotFormat = QStringLiteral("%1_app_xinxiliu_2_1_tuijian%2");
const QString kRecommendListGameKey = QStringLiteral("GAME");
const QString kRecommendListRetryCursor = QStringLiteral("0");
const QString kRecommendListStoreMark = QStringLiteral("/id");
const QString kRecommendListDownload = QStringLiteral("download");
const QString kRecommendListInnerUrl = QStringLiteral("inner_url");
const QString kRecommendListOuterUrl = QStringLiteral("outter_url");
const QString kRecommendListInstall = QStringLiteral("install");
const QString kRecommendListImpression = QStringLiteral("18");
const QString kRecommendListClick = QStringLiteral("8");
const QString kRecommendListUrls = QStringLiteral("urls");
const QString kRecommendListWebScreen = QStringLiteral("WebVC");
const QString kRecommendListPostScreen = QStringLiteral("VZFeedDetailVC");
const QString kRecommendListNewsScreen = QStringLiteral("FeedInfomationVC");
const QString kRecommendListTopicScreen = QStringLiteral("NewFeedDetailVC");
const QString kRecommendListAuthorized = QStringLiteral("Got authorization, start tracking location");
constexpr int kRecommendListNewsType = 2;
constexpr int kRecommendListNightTheme = 1;
constexpr double kRecommendListAuthorizationVersion = 8.0;

// Callers treat a null result as a row that is not a feed record.
VZRecommendListVC::Post recommendListPostOf(const std::any &item) { return VZFeedListData::fromItem(item); }

double recommendListSystemVersion() { return kxscan::leadingDouble(fnd::Device::current().systemVersion()); }

bool recommendListNight()
{
    // Without a theme manager the page counts as not being in night mode.
    const auto theme = KXAppEngine::themeManager();
    return theme && theme->themeType() == kRecommendListNightTheme;
}

// The addresses of one tracking event of a network advert.
QStringList recommendListTrackers(const AdvertModel *advert, const QString &event)
{
    if (!advert)
        return {};
    // Walks event, then "urls", through nested maps. A missing key or a value of another type
    // gives an empty map or list at that step, so callers need only test for an empty list.
    return advert->eventTracking.toMap().value(event).toMap().value(kRecommendListUrls).toStringList();
}

void recommendListEvent(const QString &name, const QString &label = QString())
{
    analytics::AnalyticsClient::shared().event(name, label);
}

// What follows the store mark in an advert's address; nothing when the
// address has no mark.
std::optional<QString> recommendListStoreTail(const QString &address)
{
    const qsizetype mark = address.indexOf(kRecommendListStoreMark);
    if (mark < 0)
        return std::nullopt;
    // An address ending in "/id123" gives "123", one ending in "/id" gives an empty string, and
    // "/id123?x=1" gives "123?x=1", which recommendListIsStoreId then turns down. The first mark
    // in the address counts.
    return address.mid(mark + kRecommendListStoreMark.size());
}

// A store id is digits alone; anything else after the mark is an outside address.
bool recommendListIsStoreId(const QString &tail)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(tail).hasMatch();
}

} // namespace

VZRecommendListVC::VZRecommendListVC(QString tagID) : m_tagID(std::move(tagID)) {}

VZRecommendListVC::~VZRecommendListVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The table controller keeps this object as its delegate, so the link is cut before the rest
    // is destroyed.
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void VZRecommendListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Adverts and the location they use belong to the "all" page alone, and only if one of the two
    // switches is on. This has to run before the first refresh below, since getData looks at
    // m_isFirstRefresh.
    if (m_tagID == AllTag
        && (KXAppEngine::boolForUCMKey(NetworkAdvertSwitch) || KXAppEngine::boolForUCMKey(SelfAdvertSwitch)))
        setUpAdverts();
    view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // -1 means no page request is running; tableVCGetDataWithLastItemPageDesc turns loads away at
    // any other value, so it is set before the refresh starts.
    m_getDataHandl = -1;
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZRecommendCell>());
    m_tableController->setDelegate(this);
    // The host sizes the page after it loads; the list follows.
    m_tableController->view()->setFrame(view()->bounds());
    m_tableController->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    if (ui::TableView *table = m_tableController->tableView()) {
        // Off until the host picks this page through scrollTopEnable.
        table->setScrollsToTop(false);
        table->setBackgroundColor(Qt::transparent);
    }
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kRecommendListMoreKey));

    const QPointer<VZRecommendListVC> self(this);
    // The hooks hold the page weakly and look up the delegate at the moment of the call, so a host
    // that attaches late or detaches is respected.
    m_banners.attach(std::make_unique<VZBannerCarousel>(
        VZBannerCarousel::Style::Recommend, m_tableController->tableView(), view(),
        VZBannerCarousel::Hooks{
            [self](int page) {
                if (self && self->delegate())
                    self->delegate()->newsListBannerDidChangeIndex(*self, unsigned(page));
            },
            [self] {
                if (self && self->delegate())
                    self->delegate()->newsListWillBeginDragging(*self);
            },
            [self] {
                if (self && self->delegate())
                    self->delegate()->newsListDidEndDragging(*self);
            },
            [self](const Banner &banner, int page) {
                if (self)
                    self->openBanner(banner, page);
            }}));

    m_tableController->headerBeginRefreshing(true);
    // Another screen announces a deleted post with the record as the notification's object; the
    // block runs on the main queue because it changes the table.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
}

void VZRecommendListVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // The detail screens wrote read marks and counts into the opened record.
    if (m_tableController && m_preIndex && *m_preIndex < int(m_tableController->dataArray().size()))
        m_tableController->tableView()->reloadData();
}

// The base handler is not called, so a touch reaching this page goes no further through it.
void VZRecommendListVC::touchesBegan(const ui::TouchSet &, const ui::Event &) {}

ui::StoreProductSheet *VZRecommendListVC::storeSheet() const { return m_storeSheet; }

void VZRecommendListVC::setTagID(const QString &tagID)
{
    // The host sets the id again after every tag reply; an unchanged one must not throw away the
    // list and its scroll position.
    if (tagID == m_tagID)
        return;
    m_tagID = tagID;
    refreashData();
}

void VZRecommendListVC::refreashData()
{
    if (m_tableController)
        m_tableController->headerBeginRefreshing(true);
}

void VZRecommendListVC::scrollTopEnable(bool enable)
{
    if (m_tableController && m_tableController->tableView())
        m_tableController->tableView()->setScrollsToTop(enable);
}

QString VZRecommendListVC::slotName() const
{
    // The slot number is the last part of the name: with a game value of "abc" and m_adCount 2 the
    // result is "abc_app_xinxiliu_2_1_tuijian2". The name therefore changes whenever m_adCount
    // does.
    return kRecommendListSlotFormat.arg(KXAppEngine::systemConfigDic().value(kRecommendListGameKey).toString())
        .arg(m_adCount);
}

// --- Pages ---------------------------------------------------------------------------------------

void VZRecommendListVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &,
                                                           unsigned page, bool)
{
    // One request at a time: a call made while another is running is dropped, not queued.
    if (m_getDataHandl != -1)
        return;
    if (page == 1) {
        // A refresh must bring new rows, so the cached replies of this request are cleared first.
        // The null string passed next is what getData takes as the sign of a first page.
        KXURLCache::clearCacheWithParam({{QStringLiteral("api"), kRecommendListApi}});
        getData(QString());
        return;
    }
    // An advert can end the list (its placement row was the load-more row);
    // it has no id, so the next page follows the last row that has one.
    QString cursor;
    const auto &rows = tableVC.dataArray();
    // Searches from the end: for rows a, b and an advert the cursor is b's id. If no row gives an
    // id the cursor stays empty and "0" is sent, so a later page is never mistaken for a first
    // one.
    for (auto it = rows.rbegin(); it != rows.rend() && cursor.isEmpty(); ++it)
        if (const Post post = recommendListPostOf(*it); post && !post->isAd)
            cursor = post->id;
    getData(cursor.isEmpty() ? kRecommendListRetryCursor : cursor);
}

void VZRecommendListVC::getData(const QString &cursor)
{
    // A null cursor means the first page, which replaces the rows and the adverts among them, so
    // the plan starts over. The very first load skips this because setUpAdverts has just laid the
    // plan out.
    if (cursor.isNull() && m_tagID == AllTag && !m_isFirstRefresh)
        restartAdvertPlan();
    m_isFirstRefresh = false;
    // Holds back advert placement until the reply or the failure clears it.
    m_firstPageLoading = cursor.isNull();
    const QPointer<VZRecommendListVC> self(this);
    // The null cursor is sent as an empty QVariant rather than as an empty string, keeping the
    // first page apart from a cursor value.
    m_getDataHandl = KXRequestManagerTemp::topic_listRecommendWithTag_id(
        m_tagID, cursor.isNull() ? QVariant() : QVariant(cursor),
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<VZFeedList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void VZRecommendListVC::pageArrived(const std::any &reply)
{
    // Cleared before the rows are added, since adding them may make the table ask for more, and
    // that request would be refused with the old handle in place.
    m_getDataHandl = -1;
    m_firstPageLoading = false;
    if (m_noDataButton)
        m_noDataButton->removeFromSuperview();
    std::vector<std::any> rows;
    QString pageSize;
    if (const auto *page = std::any_cast<std::shared_ptr<VZFeedList>>(&reply); page && *page) {
        // Each record is marked and its HTML parsed before it enters the table. The rows share the
        // records with the reply rather than copying them.
        for (const auto &post : (*page)->data.records()) {
            post->recommend = true;
            VZFeedHtmlParse::VZFeedListDataParse(*post);
            rows.emplace_back(post);
        }
        pageSize = (*page)->list_size;
    }
    if (m_tableController)
        m_tableController->addDataArray(rows, pageSize);
}

void VZRecommendListVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    m_firstPageLoading = false;
    if (!m_tableController)
        return;
    // With rows on screen the error is a toast and the list stays. An empty list gets a retry
    // button instead, and the test on m_noDataButton keeps a second failure from stacking another
    // on top.
    if (!m_tableController->isEmpty()) {
        ui::Toast::showError(message);
    } else if (!m_noDataButton) {
        const QPointer<VZRecommendListVC> self(this);
        m_noDataButton = kxl3::addNoDataButtonWithSEL(this, [self] {
            if (!self)
                return;
            if (self->m_noDataButton)
                self->m_noDataButton->removeFromSuperview();
            // Calls getData directly with "0" rather than a null string, so this load counts as a
            // further page and leaves the advert plan alone.
            self->getData(kRecommendListRetryCursor);
        });
    }
    m_tableController->reloadData();
}

void VZRecommendListVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                       ui::TableViewCell *, const ui::IndexPath &)
{
}

void VZRecommendListVC::deleteListItem(const QVariant &object)
{
    // An object of another type converts to a null record and is ignored.
    const Post deleted = object.value<Post>();
    if (!deleted || !m_tableController)
        return;
    std::erase_if(m_tableController->dataArray(), [&](const std::any &row) {
        const Post post = recommendListPostOf(row);
        // Rows are compared by id, not by pointer, because the sender may hold a different copy of
        // the post. Records without an id are never removed, which keeps adverts in the list.
        return post && !post->id.isEmpty() && post->id == deleted->id;
    });
    m_tableController->reloadDataNeedEndRefreshing(false);
}

// --- Adverts --------------------------------------------------------------------------------------

void VZRecommendListVC::setUpAdverts()
{
    // Tells getData that the first load finds a fresh plan and need not restart it.
    m_isFirstRefresh = true;
    m_prepareLoadADIndex = FirstAdvertRow;
    m_adCount = 1;
    startLocation();
}

void VZRecommendListVC::restartAdvertPlan()
{
    // Back to the first advert row and slot 1, with none requested. m_loadAdCount has to be reset
    // along with m_adCount, or the test in placeSelfAdvert would hold back the request for slot 1.
    m_prepareLoadADIndex = FirstAdvertRow;
    m_adCount = 1;
    m_loadAdCount = 0;
}

void VZRecommendListVC::tableVCCellForRowAtIndexPath(KXModelTableViewController &, const ui::IndexPath &indexPath)
{
    // The rows on screen while a first page loads are about to be replaced:
    // an advert placed among them would be lost with its slot.
    if (m_tagID != AllTag || m_firstPageLoading)
        return;
    // Self adverts win when both switches are on. The tap handler tests the switches in the same
    // order.
    if (KXAppEngine::boolForUCMKey(SelfAdvertSwitch))
        placeSelfAdvert(indexPath.row);
    else if (KXAppEngine::boolForUCMKey(NetworkAdvertSwitch))
        placeNetworkAdvert(indexPath.row);
}

// Works in two steps as rows appear. FirstAdvertRow rows ahead of the planned place it requests
// the advert, and at the place itself it inserts it. At the start the plan equals FirstAdvertRow,
// so row 0 sends the request for slot 1.
void VZRecommendListVC::placeSelfAdvert(int row)
{
    // Taken once at the top, before m_adCount goes up, so the lookup below uses the name the
    // request was made with.
    const QString slot = slotName();
    // Row 0 may be drawn many times. The first time m_adCount is 1 and m_loadAdCount 0, so a
    // request goes out; after that it is 1 against 1 and nothing is sent until the next slot.
    if (row == m_prepareLoadADIndex - FirstAdvertRow && m_adCount > m_loadAdCount) {
        AdvertManager::sharedInstance().loadSelfAdvertWithType(slot);
        ++m_loadAdCount;
    }
    if (row != m_prepareLoadADIndex)
        return;
    // The plan and the slot number move on even when no advert is ready, so an empty slot is
    // passed over. Moving on first also means that the reload after the insertion does not place
    // another advert at this row.
    m_prepareLoadADIndex = AdvertDataManager::getNextLoadADIndexBynowADIndex(row);
    const std::shared_ptr<SelfAdvert> advert = AdvertDataManager::getValidSelfAdvertWithType(slot);
    ++m_adCount;
    if (!advert)
        return;
    // The show reports go out when the advert is placed, not each time its row is drawn.
    if (advert->beacons)
        for (const auto &report : advert->beacons->show.records())
            AdvertManager::sharedInstance().postSelfAdvertMessageWithData(report);
    // The advert is wrapped in a feed record so the table and the cell can treat it like any other
    // row; isAd sets it apart. Without a material the title, text and cover stay unset.
    auto record = std::make_shared<VZFeedListData>();
    record->isAd = true;
    record->selfAdvert = advert;
    if (const auto material = advert->firstMaterial()) {
        record->title = material->displayName();
        record->content = material->displayContent();
        record->recommend_covers.append(material->displayImgUrlStr());
    }
    insertRow(row, record);
    // Taken out of the store so the next slot cannot get the same advert. The row keeps its own
    // shared pointer, so the advert lives on there.
    AdvertDataManager::deleteSelfAdvert(advert);
}

// The same two steps as placeSelfAdvert, but with one common supply of adverts instead of named
// slots, so no slot numbers are counted.
void VZRecommendListVC::placeNetworkAdvert(int row)
{
    if (row == m_prepareLoadADIndex - FirstAdvertRow)
        AdvertManager::sharedInstance().loadMoreAdvert();
    if (row != m_prepareLoadADIndex)
        return;
    // Moved on before the advert is checked, so a place without an advert is skipped rather than
    // tried again.
    m_prepareLoadADIndex = AdvertDataManager::getNextLoadADIndexBynowADIndex(row);
    const Post item = AdvertDataManager::getValidAdvert();
    if (!item)
        return;
    const QStringList impressions = recommendListTrackers(item->advert.get(), kRecommendListImpression);
    // An advert without impression addresses is not shown, yet it is still removed from the store
    // below, so it cannot block the next place.
    if (!impressions.isEmpty()) {
        // The flag sits on the shared model, so the impression is sent once for each advert.
        if (!item->advert->isPosted18) {
            AdvertManager::sharedInstance().displayAdvertMessageWithURL(impressions);
            item->advert->isPosted18 = true;
        }
        insertRow(row, item);
    }
    AdvertDataManager::deleteAdvert(item);
}

void VZRecommendListVC::insertRow(int row, const Post &record)
{
    if (!m_tableController)
        return;
    std::vector<std::any> &rows = m_tableController->dataArray();
    // The row asked for can be the load-more row, one past the last record. The smaller of the two
    // numbers then appends the advert: row 20 with 20 records inserts at the end, and a higher row
    // is limited to it as well.
    rows.insert(rows.begin() + std::min<qsizetype>(row, qsizetype(rows.size())), std::any(record));
    // The table counted its rows before the advert came in.
    const QPointer<KXModelTableViewController> list(m_tableController);
    // This runs while the table is asking for a cell, so the reload is left for a later turn of
    // the main queue. The list is held weakly in case it is gone by then.
    fnd::Dispatch::main(
        [list] {
            if (list && list->tableView())
                list->tableView()->reloadData();
        },
        this);
}

// --- Taps -------------------------------------------------------------------------------------------

void VZRecommendListVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &,
                                                               const ui::IndexPath &indexPath, ui::TableViewCell *,
                                                               const std::any &item)
{
    const Post post = recommendListPostOf(item);
    if (!post)
        return;
    // The advert flag outranks the type, so an advert with type 2 does not open as news. If both
    // switches are off, a tap on an advert does nothing.
    if (kxscan::leadingInteger<qint64>(post->type) == kRecommendListNewsType && !post->isAd)
        openNews(post, indexPath.row);
    else if (post->isAd)
        KXAppEngine::boolForUCMKey(SelfAdvertSwitch) ? openSelfAdvert(post)
        : KXAppEngine::boolForUCMKey(NetworkAdvertSwitch) ? openNetworkAdvert(post)
                                                           : void();
    else
        openPost(post, indexPath.row);
}

void VZRecommendListVC::openNews(const Post &post, int row)
{
    std::unique_ptr<ui::ViewController> detail = CommunityDetailMakers::makeNewsDetail(post->id, post);
    // Remembered so viewDidAppear can redraw the list when the reader comes back, as long as the
    // row still lies inside it.
    m_preIndex = row;
    // A news item with a bet flag of 1 is counted under its own event instead of the general one.
    if (!post->is_bet.isEmpty() && kxscan::leadingInteger<qint64>(post->is_bet) == 1)
        recommendListEvent(GuessEvent, GuessLabel);
    else
        recommendListEvent(ItemEvent);
    // Inside the host the page is a child, so the push goes through the parent's navigation
    // controller; standing alone, it uses its own.
    ui::ViewController *parent = parentViewController() ? parentViewController() : this;
    // release() passes the detail screen to the navigation controller. Without one, the unique_ptr
    // destroys the screen.
    if (detail && parent->navigationController())
        parent->navigationController()->pushViewController(detail.release(), true);
}

void VZRecommendListVC::openPost(const Post &post, int row)
{
    std::unique_ptr<ui::ViewController> detail = CommunityDetailMakers::makePostDetail(post);
    m_preIndex = row;
    recommendListEvent(ItemEvent);
    ui::ViewController *parent = parentViewController() ? parentViewController() : this;
    if (detail && parent->navigationController())
        parent->navigationController()->pushViewController(detail.release(), true);
}

// Sends the click reports, then acts on the target type: a download goes to the store or to an
// outside address, an inner address opens in the app's web screen and an outer one leaves the app.
// Any other type ends after the reports.
void VZRecommendListVC::openSelfAdvert(const Post &post)
{
    const std::shared_ptr<SelfAdvert> advert = post->selfAdvert;
    if (!advert)
        return;
    advert->isClicked = true;
    // Sent on every tap; unlike network adverts, no flag limits them to one.
    if (advert->beacons)
        for (const auto &report : advert->beacons->click.records())
            AdvertManager::sharedInstance().postSelfAdvertMessageWithData(report);
    const QString address = advert->target_content;
    ui::ViewController *parent = parentViewController() ? parentViewController() : this;
    if (advert->target_type == kRecommendListDownload) {
        // Three outcomes for an address with the store mark: nothing after it ends the tap, digits
        // open the store sheet, and anything else opens the address as it is. Without the mark,
        // the address is opened only if the system can handle it.
        if (const std::optional<QString> after = recommendListStoreTail(address)) {
            if (after->isEmpty())
                return;
            if (!recommendListIsStoreId(*after)) {
                ui::UrlOpener::openUrl(QUrl(address));
                return;
            }
            presentStore(*after, true);
            reloadRows();
            return;
        }
        if (ui::UrlOpener::canOpenUrl(QUrl(address))) {
            ui::UrlOpener::openUrl(QUrl(address));
            reloadRows();
        }
    } else if (advert->target_type == kRecommendListInnerUrl) {
        pushWeb(parent->navigationController(), address);
        reloadRows();
    } else if (advert->target_type == kRecommendListOuterUrl) {
        ui::UrlOpener::openUrl(QUrl(address));
        reloadRows();
    }
}

void VZRecommendListVC::openNetworkAdvert(const Post &post)
{
    const std::shared_ptr<AdvertModel> advert = post->advert;
    if (!advert)
        return;
    const QStringList clicks = recommendListTrackers(advert.get(), kRecommendListClick);
    // The click is reported on the first tap only, as the flag stays on the advert's shared model.
    if (!clicks.isEmpty() && !advert->isPosted8) {
        AdvertManager::sharedInstance().clickAdvertMessageWithURL(clicks);
        advert->isPosted8 = true;
    }
    const QString address = advert->landingPage;
    // Sorted like a self advert's download address: "/id123" opens the store sheet for 123, a tail
    // that is not all digits opens outside, and an empty tail does nothing.
    if (const std::optional<QString> after = recommendListStoreTail(address)) {
        if (after->isEmpty())
            return;
        if (!recommendListIsStoreId(*after)) {
            ui::UrlOpener::openUrl(QUrl(address));
            return;
        }
        presentStore(*after, false);
        reloadRows();
        // On the night theme the theme window is switched as the sheet opens;
        // productViewControllerDidFinish makes the opposite call when it closes.
        if (recommendListNight())
            KXThemeWindow::shareInstance()->showNight(false, true);
        return;
    }
    // Leaves the app only for an advert that asks for an install and whose address can be opened.
    // All others are shown in the web screen, pushed on the app's navigation controller.
    if (ui::UrlOpener::canOpenUrl(QUrl(address)) && advert->cta == kRecommendListInstall) {
        ui::UrlOpener::openUrl(QUrl(address));
        reloadRows();
    } else if (ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController()) {
        pushWeb(navigation, address);
        reloadRows();
    }
}

void VZRecommendListVC::presentStore(const QString &itemId, bool)
{
    auto *sheet = new ui::StoreProductSheet();
    m_storeSheet = sheet;
    const QPointer<VZRecommendListVC> self(this);
    // Set before the sheet is shown, so the close is caught even if it comes before the product
    // has loaded.
    sheet->setDidFinish(this, [self](ui::StoreProductSheet &finished) {
        if (self)
            self->productViewControllerDidFinish(finished);
    });
    sheet->present(true);
    sheet->loadProduct(itemId);
}

void VZRecommendListVC::productViewControllerDidFinish(ui::StoreProductSheet &sheet)
{
    sheet.dismiss(true);
    if (recommendListNight())
        KXThemeWindow::shareInstance()->showNight(true, false);
}

void VZRecommendListVC::pushWeb(ui::NavigationController *navigation, const QString &address)
{
    KXNamedScreen::push(navigation, kRecommendListWebScreen, {{QStringLiteral("url"), QUrl(address)}});
}

void VZRecommendListVC::reloadRows()
{
    if (m_tableController && m_tableController->tableView())
        m_tableController->tableView()->reloadData();
}

// --- Banners -------------------------------------------------------------------------------------------

const std::vector<VZRecommendListVC::Banner> &VZRecommendListVC::bannerArray() const
{
    return m_banners.bannerArray();
}

void VZRecommendListVC::setBannerArray(std::vector<Banner> banners)
{
    m_banners.setBannerArray(std::move(banners));
}

void VZRecommendListVC::scrollBannerToNext()
{
    m_banners.scrollBannerToNext();
}

void VZRecommendListVC::scrollBannerToIndex(unsigned index)
{
    m_banners.scrollBannerToIndex(int(index));
}

FantasyView *VZRecommendListVC::fantasyView() const { return m_banners.fantasyView(); }

ui::PageControl *VZRecommendListVC::pageControl() const { return m_banners.pageControl(); }

void VZRecommendListVC::openBanner(const Banner &banner, int page)
{
    // Counted before the target is looked at, so a banner with an unknown type or no navigation
    // controller is still recorded.
    recommendListEvent(BannerEvent, QString::number(page));
    ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController();
    if (!navigation)
        return;
    const QString type = banner->redirect_type;
    // The type decides how redirect_data is read: a post id for "1", a web address for "2", a news
    // id for "3" and a topic id for "5". Other types open nothing.
    if (type == QLatin1String("1")) {
        KXNamedScreen::push(navigation, kRecommendListPostScreen, {{QStringLiteral("feedID"), banner->redirect_data}});
    } else if (type == QLatin1String("2")) {
        KXNamedScreen::push(navigation, kRecommendListWebScreen,
                            {{QStringLiteral("url"), QUrl(banner->redirect_data)},
                             {QStringLiteral("isShowTool"), true},
                             {QStringLiteral("title"), QString()}});
    } else if (type == QLatin1String("3")) {
        KXNamedScreen::push(navigation, kRecommendListNewsScreen, {{QStringLiteral("feedId"), banner->redirect_data}});
    } else if (type == QLatin1String("5")) {
        // The topic screen takes a whole topic as a dictionary, so a record holding nothing but
        // the id is built and converted.
        auto topic = std::make_shared<FeedDynamicTopicData>();
        topic->id = banner->redirect_data;
        KXNamedScreen::push(navigation, kRecommendListTopicScreen,
                            {{QStringLiteral("topicDictionary"), topic->jsonDictionary()}});
    }
}

// --- Device position ----------------------------------------------------------------------------------

void VZRecommendListVC::startLocation()
{
    const double version = recommendListSystemVersion();
    m_locationManager = new loc::LocationManager(this);
    m_locationManager->setDelegate(this);
    m_locationManager->setDistanceFilter(DistanceFilter);
    m_locationManager->setDesiredAccuracy(loc::LocationManager::AccuracyBest);
    // From version 8 on, permission has to be requested before positions are delivered.
    if (version >= kRecommendListAuthorizationVersion)
        m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();

    m_location = new loc::LocationManager(this);
    m_location->setDelegate(this);
    // The same limit of 8 seen from the other side: 7.1 becomes 7 and starts at once, while 8.0
    // and later go through the permission check in startTrackingLocation.
    if (int(version) < int(kRecommendListAuthorizationVersion))
        m_location->startUpdatingLocation();
    else
        startTrackingLocation();
}

void VZRecommendListVC::startTrackingLocation()
{
    if (!m_location)
        return;
    // An undecided status only triggers the question. The answer arrives in
    // locationManagerDidChangeAuthorizationStatus, which calls this method again once access is
    // granted. A refusal starts nothing.
    const loc::AuthorizationStatus status = m_location->status();
    if (status == loc::AuthorizationStatus::NotDetermined)
        m_location->requestAlwaysAuthorization();
    else if (loc::isAuthorized(status))
        m_location->startUpdatingLocation();
}

void VZRecommendListVC::locationManagerDidChangeAuthorizationStatus(loc::LocationManager &,
                                                                    loc::AuthorizationStatus status)
{
    if (loc::isAuthorized(status)) {
        fnd::log::info(kRecommendListAuthorized);
        startTrackingLocation();
    } else if (status == loc::AuthorizationStatus::NotDetermined
               && recommendListSystemVersion() >= kRecommendListAuthorizationVersion && m_location) {
        m_location->requestAlwaysAuthorization();
    }
}

void VZRecommendListVC::storeLocation(const loc::Location &location)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    // Stored as text with six decimals, so 39.9042 becomes "39.904200"; a reader of these keys has
    // to parse a string.
    defaults.setObject(QString::asprintf("%f", location.latitude), LatitudeKey);
    defaults.setObject(QString::asprintf("%f", location.longitude), LongitudeKey);
    defaults.synchronize();
}

void VZRecommendListVC::locationManagerDidUpdateLocations(loc::LocationManager &,
                                                          const std::vector<loc::Location> &locations)
{
    // Uses the first position of the batch; an empty batch leaves the stored one as it is.
    if (!locations.empty())
        storeLocation(locations.front());
    if (m_location)
        m_location->stopUpdatingLocation();
}

void VZRecommendListVC::locationManagerDidUpdateToLocationFromLocation(loc::LocationManager &,
                                                                      const loc::Location &newLocation,
                                                                      const loc::Location &)
{
    // The callback for a single position stores the new one and ignores the old.
    storeLocation(newLocation);
}

void VZRecommendListVC::locationManagerDidFailWithError(loc::LocationManager &, const fnd::Error &error)
{
    // A failure is only logged, so the last stored position stays in use.
    fnd::log::warn(QStringLiteral("location failed: %1").arg(error.localizedDescription()));
}
