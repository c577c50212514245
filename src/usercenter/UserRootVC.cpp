/*
 * Runs the Me tab: a table with a header section, a spacer and a menu built from remote switches.
 * Each appearance takes the current user, draws what is already held, then sends requests whose
 * replies update members and redraw the table. initData is the one place that builds the menu; the
 * table callbacks only read its result. Taps go through afterLogin where a row needs a signed-in
 * user, then to a method that pushes the screen. Replies hold a QPointer, since the controller may
 * be gone when they arrive.
 */
#include "usercenter/UserRootVC.h"

#include "usercenter/GameBindServerView.h"
#include "usercenter/GoToBindResultVC.h"
#include "usercenter/KXSettingVC.h"
#include "usercenter/MyCollectionVC.h"
#include "usercenter/UserBindGameInfoVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserGameBindCell.h"
#include "usercenter/UserGameBindInfoView.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/UserRootCell.h"
#include "usercenter/UserRootScoreCell.h"
#include "usercenter/VZCommentListVC.h"
#include "usercenter/VZFansListVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"
#include "usercenter/model/UserUgcData.h"
#include "usercenter/model/UserUgcDataData.h"

#include "wallet/KXRequestManager+WalletTemp.h"

#include "match/KXRequestManager+LiveUserRoot.h"

#include "video/KXDownloadList.h"
#include "video/OfflineVideoManager.h"

#include "account/KXUserTemp.h"
#include "network/KXResponse.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXNamedScreen.h"
#include "core/kxobject.h"
#include "core/kxscan.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxyjtabbar.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Control.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kRootSpacerIdentifier = QStringLiteral("Id");
const QString kRootSettingsImage = QStringLiteral("个人中心_设置.png");
const QString kRootSettingsPressImage = QStringLiteral("个人中心_设置-press.png");
// These screens are opened by name through KXNamedScreen, so their classes need not be included
// here.
const QString kRootProfileEditor = QStringLiteral("KXPersonTableVC");
const QString kRootLiveScreen = QStringLiteral("MyLiveViewController");
const QString kRootTaskScreen = QStringLiteral("KXMyTaskList");
const QString kRootGuessScreen = QStringLiteral("KXGuess");
const QString kRootHelpScreen = QStringLiteral("KXTaskWebVC");
const QString kRootBindIcon = QStringLiteral("图标");
const QString kRootCommentIcon = QStringLiteral("个人中心_评论");
const QString kRootFavouriteIcon = QStringLiteral("个人中心_收藏.png");
const QString kRootLiveIcon = QStringLiteral("个人中心_我的直播.png");
const QString kRootOfflineIcon = QStringLiteral("个人中心_离线视频.png");
const QString kRootTaskIcon = QStringLiteral("个人中心_我的任务.png");
const QString kRootGuessIcon = QStringLiteral("个人中心_我的竞猜.png");
const QString kRootBindTitleKey = QStringLiteral("GAME_ALIAS_NAME");
const QString kRootGameKey = QStringLiteral("GAME");
const QString kRootBindSwitch = QStringLiteral("f_verify_gameBind");
const QString kRootLiveSwitch = QStringLiteral("f_config_video_live_switch");
const QString kRootOfflineSwitch = QStringLiteral("f_service_offlinedownloadbtn_switch");
const QString kRootTaskSwitch = QStringLiteral("g_config_task");
const QString kRootGuessSwitch = QStringLiteral("g_config_guess");
const QString kRootScoreSwitch = QStringLiteral("g_config_integral_switch");
const QString kRootScoreUrlKey = QStringLiteral("g_config_score_url");
const QString kRootFansEvent = QStringLiteral("me_userFans");
const QString kRootAttentionsEvent = QStringLiteral("me_userAttentions");
const QString kRootHeadEvent = QStringLiteral("me_userHead");
const QString kRootDetailEvent = QStringLiteral("me_userDetailInfo");
const QString kRootCommentEvent = QStringLiteral("me_myComment");
const QString kRootFavouriteEvent = QStringLiteral("me_myFavorate");
const QString kRootLiveEvent = QStringLiteral("me_myLive");
const QString kRootOfflineEvent = QStringLiteral("me_downloadList");
const QString kRootTaskEvent = QStringLiteral("userCenter_mission");
const QString kRootScoreHelpEvent = QStringLiteral("userCenter_point");
constexpr double kRootSettingsWidth = 44;
constexpr int kRootHeaderSection = 0;
constexpr int kRootSpacerSection = 1;

void recordEvent(const QString &name)
{
    analytics::AnalyticsClient::shared().event(name);
}

// A remote switch is the boolean value of its text; a missing key is off.
bool switchOn(const QString &key)
{
    // Trimming and the case-insensitive compare make " TRUE " and "Yes" count as on; otherwise a
    // leading number decides, so "1" is on and "0" is off.
    const QString value = KXAppEngine::stringForUCMKey(key).trimmed();
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || kxscan::leadingInteger<long long>(value) != 0;
}

// Counters below 1, empty or not numbers, show nothing.
QString counter(const QString &value)
{
    // The text is returned unchanged when it counts: "12" stays "12", while "0" becomes a null
    // string, which clears the row's counter.
    return kxscan::leadingInteger<long long>(value) >= 1 ? value : QString();
}

std::shared_ptr<UserCenterData> menuRow(const QString &title, const QString &icon, const QString &count = {})
{
    auto row = std::make_shared<UserCenterData>();
    row->cellName = title;
    row->imageName = icon;
    row->cellInfoNumbers = count;
    return row;
}

// The built-in currency rules page on the web site's host.
QString scoreHelpAddress()
{
    // The user address supplies the scheme and host; its path is replaced and its query dropped,
    // so parameters meant for that page do not reach the rules page.
    QUrl address(KXAppEngine::urlForUser());
    address.setPath(UserRootVC::ScoreHelpPath);
    address.setQuery(QString());
    return address.toString();
}

} // namespace

UserRootVC::UserRootVC() : m_settingsTimer(new fnd::Timer(this)) {}

UserRootVC::~UserRootVC()
{
    // The table holds plain pointers to this object as data source and delegate. Clearing them
    // keeps it from calling back while the controller is being torn down. The table is null if
    // viewDidLoad never ran.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool UserRootVC::registerByName()
{
    // The function-local static makes the registration run once; later calls return the result of
    // the first.
    static const bool registered =
        fnd::ClassRegistry::registerClass<UserRootVC, ui::ViewController>(QStringLiteral("UserRootVC"));
    return registered;
}

void UserRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // An empty counters object stands in until askCounters gets its first reply, so the pointer is
    // set from the start.
    m_userUgcData = std::make_shared<UserUgcDataData>();
    m_userUgcData->user_reply = m_userUgcData->user_topic = m_userUgcData->gameinfo = m_userUgcData->gamecard = QString();
    // The balance reads "0" until askCoins has an answer.
    m_coins = QStringLiteral("0");
    const ui::BarButtonItems settings = kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kRootSettingsImage, kRootSettingsPressImage, kRootSettingsWidth, this, [this] { openSettings(); });
    navigationItem()->setRightBarButtonItems(settings);
    // Inside the main tab bar the bar shows the items the tab hands it, not
    // the tab's own navigation item.
    kxyjtabbar::setRightBarButtonItems(this, settings);
    const ui::Rect screen = ui::Screen::bounds();
    // BarsHeight is taken off the screen height because the table is given a fixed frame here, not
    // one derived from the view.
    m_tableView = new ui::TableView(ui::Rect(0, 0, screen.width(), screen.height() - BarsHeight),
                                    ui::TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    auto *footer = new ui::View(ui::Rect(0, 0, screen.width(), 1));
    footer->setBackgroundColor(Qt::transparent);
    m_tableView->setTableFooterView(footer);
    // Registration comes before the data source is set, since cellForRow dequeues these
    // identifiers and uses the cells without a null check. A new identifier dequeued by index path
    // there needs its class registered here too. The spacer's is not registered, so cellForRow
    // builds that cell itself.
    m_tableView->registerCellClass<UserLoginInfoCell>(QStringLiteral("userInfoCell"));
    m_tableView->registerCellClass<UserRootScoreCell>(UserRootScoreCell::ReuseIdentifier);
    m_tableView->registerCellClass<UserRootCell>(UserRootCell::ReuseIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

// The user is settled first because the requests and the menu both depend on it. Signed out, the
// binding and the room count are cleared so that the previous user's values do not stay in the
// rows. initData then draws the menu at once from what is held, and each reply redraws it later.
// The binding request goes out even when signed out, with an empty user id; the other four need a
// user.
void UserRootVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (KXUser::isLogin()) {
        m_user = KXUser::me();
    } else {
        m_user = nullptr;
        m_gameBindInfo.clear();
        m_focusRoomsNum.clear();
    }
    askBinding();
    initData();
    if (!m_user)
        return;
    askRoomCount();
    askProfile();
    askCoins();
    askCounters();
}

void UserRootVC::askBinding()
{
    const QPointer<UserRootVC> self(this);
    KXRequestManagerTemp::GetGameBindInfoWithUserId(
        m_user ? m_user->user_id : QString(), QString(), KXAppEngine::stringForSystemKey(kRootGameKey),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const QVariantList data = response.object().toMap().value(QStringLiteral("data")).toList();
            // value(0) on an empty list gives an invalid QVariant, so the type test below covers
            // an empty list as well as a wrong entry. In both cases the binding already held is
            // kept.
            const QVariant first = data.value(0);
            if (response.object().toMap().value(QStringLiteral("data")).typeId() != QMetaType::QVariantList ||
                first.typeId() != QMetaType::QVariantMap)
                return;
            self->m_gameBindInfo = first.toMap();
            // The menu is rebuilt, not just reloaded, because the binding is copied into its row
            // when initData makes it.
            self->initData();
        },
        {});
}

void UserRootVC::askRoomCount()
{
    const QPointer<UserRootVC> self(this);
    KXRequestManagerLiveUserRoot::getUserFocusRoomNumSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const QVariant data = response.map().value(QStringLiteral("data"));
            // A reply without a map under "data" keeps the last count and skips the redraw.
            if (data.typeId() != QMetaType::QVariantMap)
                return;
            self->m_focusRoomsNum = kxobject::description(data.toMap().value(QStringLiteral("total")));
            self->initData();
        },
        {});
}

void UserRootVC::askProfile()
{
    const QPointer<UserRootVC> self(this);
    // The order matters: the reply is merged into the stored user, the merged user is read back,
    // the held counters are copied over it, and the result is stored and read again. Copying
    // before the merge would let the profile's counters win.
    KXRequestManagerTemp::userGetUserInfoWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<KXUserTemp> reply = response.as<KXUserTemp>();
            if (reply && reply->data)
                KXUser::updateUserInfo(reply->data->jsonDictionary());
            self->m_user = KXUser::me();
            // The merge brought the server's counters; the latest counters
            // reply stands over them.
            self->copyCounters();
            KXUser::updateUserInfo(self->m_user->jsonDictionary());
            self->m_user = KXUser::me();
            // Only the table is reloaded: the header takes the new user, while the menu rows keep
            // the counter texts from the last initData.
            if (self->m_tableView)
                self->m_tableView->reloadData();
        },
        {});
}

void UserRootVC::askCoins()
{
    const QPointer<UserRootVC> self(this);
    KXRequestManagerTemp::coinsInfoWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const QVariant data = response.map().value(QStringLiteral("data"));
            if (data.typeId() != QMetaType::QVariantMap)
                return;
            const QVariantMap balances = data.toMap();
            // A "b_coins" of 120 is shown as "120"; a map without that key sets the balance back
            // to "0", unlike a reply without a map, which changes nothing.
            self->m_coins = balances.contains(QStringLiteral("b_coins"))
                                ? kxobject::description(balances.value(QStringLiteral("b_coins")))
                                : QStringLiteral("0");
            self->initData();
        },
        {});
}

void UserRootVC::askCounters()
{
    const QPointer<UserRootVC> self(this);
    KXRequestManagerTemp::userGetUserUgcWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<UserUgcData> reply = response.as<UserUgcData>();
            // The user is tested again because a later appearance may have found nobody signed in
            // and cleared it while the request was running.
            if (!reply || !reply->data || !self->m_user)
                return;
            // The reply's object is kept, not just its values, so that a profile reply arriving
            // afterwards can copy the same counters over its own.
            self->m_userUgcData = reply->data;
            self->copyCounters();
            KXUser::updateUserInfo(self->m_user->jsonDictionary());
            self->m_user = KXUser::me();
            self->initData();
        },
        {});
}

void UserRootVC::copyCounters()
{
    // Both sides can be null: the user when signed out, the counters before viewDidLoad.
    if (!m_user || !m_userUgcData)
        return;
    // The fields are written straight into the user object m_user points at; the callers then
    // store them through updateUserInfo.
    m_user->user_reply = m_userUgcData->user_reply;
    m_user->user_topic = m_userUgcData->user_topic;
    m_user->user_fav = m_userUgcData->user_fav;
    m_user->gameinfo = m_userUgcData->gameinfo;
    m_user->gamecard = m_userUgcData->gamecard;
}

// The rows are collected in a local vector and moved into m_contentArray in one step just before
// the reload, so the table is never asked about a half-built menu. Calling this again is harmless
// to the order: it starts from nothing and depends only on the switches, the user and the values
// held.
void UserRootVC::initData()
{
    std::vector<Row> rows;
    // Clearing makes the name null, which is how isBindingRow and menuCell tell that the binding
    // row is switched off.
    m_bindGameName.clear();
    if (switchOn(kRootBindSwitch)) {
        m_bindGameName = KXAppEngine::stringForSystemKey(kRootBindTitleKey);
        Row binding = menuRow(m_bindGameName, kRootBindIcon);
        if (m_user && !m_gameBindInfo.isEmpty())
            binding->gameBindInfo = m_gameBindInfo;
        // The binding row has to be pushed first, because isBindingRow and menuCell look for it at
        // row 0 only.
        rows.push_back(binding);
    }
    // Signed out, the row stays but its counter is blank.
    rows.push_back(menuRow(CommentsRow, kRootCommentIcon, m_user ? counter(m_user->user_reply) : QString()));
    rows.push_back(menuRow(FavouritesRow, kRootFavouriteIcon, m_user ? counter(m_user->user_fav) : QString()));
    if (switchOn(kRootLiveSwitch))
        rows.push_back(menuRow(LiveRow, kRootLiveIcon, counter(m_focusRoomsNum)));
    if (switchOn(kRootOfflineSwitch)) {
        // This count comes from the local offline list and not from the user, so it also shows
        // when signed out. Three entries give "3"; none gives a blank counter.
        const int queued = int(OfflineVideoManager::shareInstance().mOfflineVideoItems().size());
        rows.push_back(menuRow(OfflineRow, kRootOfflineIcon, counter(QString::asprintf("%d", queued))));
    }
    if (switchOn(kRootTaskSwitch))
        rows.push_back(menuRow(TaskRow, kRootTaskIcon));
    if (switchOn(kRootGuessSwitch))
        rows.push_back(menuRow(GuessRow, kRootGuessIcon));
    m_contentArray = std::move(rows);
    if (m_tableView)
        m_tableView->reloadData();
}

bool UserRootVC::showsScoreRow() const
{
    // The user is checked first, so the row is absent when signed out whatever the switch says.
    return m_user && switchOn(kRootScoreSwitch);
}

bool UserRootVC::isBindingRow(int row) const
{
    // Comparing the name as well as the position guards against an ordinary row standing first
    // when the binding is off. The null test comes first, as an empty name could otherwise match a
    // null one.
    return row == 0 && !m_bindGameName.isNull() && !m_contentArray.empty() &&
           m_contentArray.front()->cellName == m_bindGameName;
}

void UserRootVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The reload runs cellForRow again, so the visible cells are set up under the new theme.
    if (m_tableView)
        m_tableView->reloadData();
}

int UserRootVC::numberOfSections(ui::TableView &)
{
    return 3;
}

int UserRootVC::numberOfRows(ui::TableView &, int section)
{
    // The count and cellForRow must agree: row 1 of the header section exists only while
    // showsScoreRow holds, and there it is the currency row.
    if (section == kRootHeaderSection)
        return showsScoreRow() ? 2 : 1;
    return section == kRootSpacerSection ? 1 : int(m_contentArray.size());
}

std::optional<double> UserRootVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kRootHeaderSection)
        return indexPath.row == 0 ? HeaderHeight : ScoreRowHeight;
    if (indexPath.section == kRootSpacerSection)
        return SpacerHeight;
    // The binding row's height depends on its data, so it is asked of the cell class with the same
    // record that menuCell passes to the cell.
    if (isBindingRow(indexPath.row))
        return UserGameBindCell::cellHeight(std::any(m_contentArray.front()));
    return RowHeight;
}

ui::TableViewCell *UserRootVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kRootHeaderSection && indexPath.row == 0) {
        auto *cell = dynamic_cast<UserLoginInfoCell *>(tableView.dequeueReusableCell(QStringLiteral("userInfoCell"), indexPath));
        // The blocks are set on every pass because the table may hand back a new or reused cell
        // that does not yet call this controller.
        wireHeader(cell);
        cell->setData(std::any(m_user));
        m_headerCell = cell;
        return cell;
    }
    if (indexPath.section == kRootHeaderSection) {
        auto *cell = dynamic_cast<UserRootScoreCell *>(tableView.dequeueReusableCell(UserRootScoreCell::ReuseIdentifier, indexPath));
        cell->setDelegate(this);
        cell->setData(std::any(m_coins));
        return cell;
    }
    if (indexPath.section == kRootSpacerSection) {
        // This dequeue takes no index path and may return null, so the first spacer cell is made
        // by hand.
        ui::TableViewCell *cell = tableView.dequeueReusableCell(kRootSpacerIdentifier);
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kRootSpacerIdentifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        return cell;
    }
    return menuCell(tableView, indexPath.row);
}

ui::TableViewCell *UserRootVC::menuCell(ui::TableView &tableView, int row)
{
    // at() throws on a bad index, so the row must come from a count that matches the current
    // m_contentArray; initData reloads straight after replacing it.
    const Row &data = m_contentArray.at(size_t(row));
    if (row == 0 && data->cellName == m_bindGameName && !m_bindGameName.isNull()) {
        // When no binding cell can be made the code falls through, and the binding appears as an
        // ordinary row with the same title and icon.
        if (UserGameBindCell *cell = UserGameBindCell::cellWithData(std::any(data))) {
            const QPointer<UserRootVC> self(this);
            cell->setGameCardClicked([self] {
                if (self)
                    self->toUserGameBind();
            });
            cell->setData(std::any(data));
            // The label is taken after setData, so it belongs to the cell that now shows the
            // binding.
            m_gameRoleName = cell->nickName();
            return cell;
        }
    }
    // Section 2 is the menu, the last of the three from numberOfSections.
    auto *cell = dynamic_cast<UserRootCell *>(tableView.dequeueReusableCell(UserRootCell::ReuseIdentifier, ui::IndexPath::forRow(row, 2)));
    cell->setData(std::any(data));
    return cell;
}

void UserRootVC::wireHeader(UserLoginInfoCell *cell)
{
    // The cell keeps these blocks and may outlive the controller, so they hold a QPointer and do
    // nothing once it is null.
    const QPointer<UserRootVC> self(this);
    cell->setUserFans([self] {
        if (self)
            self->openFansList(true);
    });
    cell->setUserAttentions([self] {
        if (self)
            self->openFansList(false);
    });
    cell->setUserDetailInfo([self] {
        if (self)
            self->openUserDetail();
    });
    cell->setModifyUserInfo([self] {
        if (self)
            self->openProfileEditor();
    });
}

void UserRootVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == kRootHeaderSection) {
        // Only the signed-out header reacts as a row, by starting a sign-in with no follow-up
        // action. The signed-in header and the currency row respond through their own buttons.
        if (indexPath.row == 0 && !KXUser::isLogin())
            afterLogin({});
        return;
    }
    // A menu that became shorter since the table was drawn could leave a tap on a row that no
    // longer exists.
    if (indexPath.section == kRootSpacerSection || indexPath.row >= int(m_contentArray.size()))
        return;
    // The name is copied, so it stays valid if an action rebuilds m_contentArray.
    const QString row = m_contentArray.at(size_t(indexPath.row))->cellName;
    // The binding row is tested first because its title is configured text and could equal one of
    // the fixed names below.
    if (isBindingRow(indexPath.row))
        afterLogin([this] { toUserGameBind(); });
    else if (row == CommentsRow)
        afterLogin([this] { toMyComment(); });
    else if (row == FavouritesRow)
        afterLogin([this] { toMyFavorate(); });
    else if (row == LiveRow)
        afterLogin([this] { toMyLive(); });
    else if (row == OfflineRow)
        toDownloadList();
    else if (row == TaskRow)
        afterLogin([this] { toMyTask(); });
    else if (row == GuessRow)
        afterLogin([this] { toMyGuess(); });
}

bool UserRootVC::pushUnlessOnTop(ui::ViewController *screen)
{
    // The function owns the screen from here: if there is no navigation or the same class is
    // already on top, it is deleted on return. release() passes it on only when it is pushed.
    std::unique_ptr<ui::ViewController> owned(screen);
    ui::NavigationController *navigation = navigationController();
    if (!navigation || topIs(screen->metaObject()->className()))
        return false;
    navigation->pushViewController(owned.release(), true);
    return true;
}

void UserRootVC::toMyComment()
{
    recordEvent(kRootCommentEvent);
    // The guard makes a second quick tap harmless: once the list is on top, no other is created.
    // The event above is recorded either way.
    if (!navigationController() || topIs(VZCommentListVC::staticMetaObject.className()))
        return;
    auto *comments = new VZCommentListVC();
    comments->setType(0);
    comments->setData(m_user);
    navigationController()->pushViewController(comments, true);
}

void UserRootVC::toMyFavorate()
{
    recordEvent(kRootFavouriteEvent);
    if (!navigationController() || topIs(MyCollectionVC::staticMetaObject.className()))
        return;
    auto *favourites = new MyCollectionVC();
    favourites->setData(m_user);
    navigationController()->pushViewController(favourites, true);
}

void UserRootVC::toMyLive()
{
    recordEvent(kRootLiveEvent);
    // The live rooms join later; until they register, the row opens nothing.
    std::unique_ptr<ui::ViewController> live = KXNamedScreen::make(kRootLiveScreen);
    // make returns null while nothing is registered under the name. Otherwise ownership moves to
    // pushUnlessOnTop, which frees the screen if it is not pushed.
    if (live)
        pushUnlessOnTop(live.release());
}

void UserRootVC::toDownloadList()
{
    recordEvent(kRootOfflineEvent);
    if (!navigationController() || topIs(KXDownloadList::staticMetaObject.className()))
        return;
    navigationController()->pushViewController(new KXDownloadList(), true);
}

void UserRootVC::toMyTask()
{
    recordEvent(kRootTaskEvent);
    KXNamedScreen::push(navigationController(), kRootTaskScreen);
}

void UserRootVC::toMyGuess()
{
    KXNamedScreen::push(navigationController(), kRootGuessScreen);
}

// A known binding goes straight on. Without one, the server is asked again, as the reply to
// askBinding may be late or have failed: an entry is stored and used, an empty list opens the
// binding form, and a reply whose "data" is no list ends here without a new screen.
void UserRootVC::toUserGameBind()
{
    if (!m_gameBindInfo.isEmpty()) {
        toBindResultVC();
        return;
    }
    ui::Toast::show();
    const QPointer<UserRootVC> self(this);
    KXRequestManagerTemp::GetGameBindInfoWithUserId(
        m_user ? m_user->user_id : QString(), QString(), KXAppEngine::stringForSystemKey(kRootGameKey),
        [self](const KXResponse &response, int) {
            // The dismissal comes before the check on self; the toast does not belong to this
            // controller and would stay up if the controller were gone.
            ui::Toast::dismiss();
            if (!self)
                return;
            const QVariant data = response.object().toMap().value(QStringLiteral("data"));
            if (data.typeId() != QMetaType::QVariantList)
                return;
            const QVariant first = data.toList().value(0);
            if (first.typeId() == QMetaType::QVariantMap) {
                self->m_gameBindInfo = first.toMap();
                self->initData();
            }
            if (!self->m_gameBindInfo.isEmpty())
                self->toBindResultVC();
            else if (self->navigationController())
                self->navigationController()->pushViewController(new UserBindGameInfoVC(), true);
        },
        [](const fnd::Error &error, int) { ui::Toast::showError(error.localizedDescription()); });
}

void UserRootVC::toBindResultVC()
{
    // Only a tab that takes over after a binding answers this; this one does not.
    if (auto *taker = dynamic_cast<GoToBindResultVC *>(this))
        taker->goToBindResultVC();
}

bool UserRootVC::userRootScoreCellDidClickPlay(UserRootScoreCell *)
{
    recordEvent(kRootScoreHelpEvent);
    const QString setting = KXAppEngine::stringForUCMKey(kRootScoreUrlKey);
    QVariantMap properties;
    // Three cases follow. If judgeNil holds, the built-in title and address are used. A JSON
    // object gives the title as its first key and the address as that key's value, each replaced
    // by the built-in one when empty. Text that is not an object, or an empty object, leaves the
    // properties empty and the page is pushed without them.
    if (KXCommons::judgeNil(setting)) {
        properties.insert(QStringLiteral("title"), ScoreHelpTitle);
        properties.insert(QStringLiteral("url"), scoreHelpAddress());
    } else {
        const QJsonObject object = QJsonDocument::fromJson(setting.toUtf8()).object();
        if (!object.isEmpty()) {
            // QJsonObject keeps its keys sorted, so with several entries the first in key order is
            // used, not the first in the text.
            const QString title = object.begin().key();
            const QString address = object.begin().value().toVariant().toString();
            properties.insert(QStringLiteral("title"), title.isEmpty() ? ScoreHelpTitle : title);
            properties.insert(QStringLiteral("url"), address.isEmpty() ? scoreHelpAddress() : address);
        }
    }
    KXNamedScreen::push(navigationController(), kRootHelpScreen, properties);
    return true;
}

// Runs the action at once for a signed-in user, otherwise after a successful sign-in. A failed
// sign-in drops it. The action may be empty, which is how the header asks for a sign-in alone.
// Actions capture this directly; that holds because the reply checks self before calling them.
void UserRootVC::afterLogin(std::function<void()> action)
{
    if (KXUser::isLogin()) {
        if (action)
            action();
        return;
    }
    const QPointer<UserRootVC> self(this);
    KXUserBrel::doLoginWithResult([self, action = std::move(action)](bool success) {
        if (!self || !success)
            return;
        // The user is refreshed before the action, since screens such as the comment list are
        // given m_user.
        self->m_user = KXUser::me();
        if (self->m_tableView)
            self->m_tableView->reloadData();
        if (action)
            action();
    });
}

bool UserRootVC::topIs(const char *className) const
{
    const ui::NavigationController *navigation = navigationController();
    const ui::ViewController *top = navigation ? navigation->topViewController() : nullptr;
    // The names are compared by content and must match exactly, so a subclass of the given screen
    // does not count. Without a navigation controller, or with an empty one, the answer is false.
    return top && top->metaObject()->className() == QByteArrayView(className);
}

void UserRootVC::openFansList(bool fans)
{
    recordEvent(fans ? kRootFansEvent : kRootAttentionsEvent);
    if (!m_user || !navigationController() || topIs(VZFansListVC::staticMetaObject.className()))
        return;
    // The held user is compared with the current one to choose between the own and the other
    // variant of the list, for fans and follows alike.
    const bool own = m_user->user_id == KXUser::me()->user_id;
    auto *list = new VZFansListVC(m_user);
    list->setFansListType(fans ? (own ? VZFansListVC::MyFans : VZFansListVC::OtherFans)
                               : (own ? VZFansListVC::MyAttentions : VZFansListVC::OtherAttentions));
    navigationController()->pushViewController(list, true);
}

void UserRootVC::openUserDetail()
{
    recordEvent(kRootDetailEvent);
    if (!m_user || !navigationController() || topIs(UserDetailInfoVC::staticMetaObject.className()))
        return;
    auto *profile = new UserDetailInfoVC();
    profile->setUser(m_user);
    profile->setIsSelfInfo(true);
    // The profile receives this controller so that it can refer back to it.
    profile->setVc(this);
    navigationController()->pushViewController(profile, true);
}

void UserRootVC::openProfileEditor()
{
    // The avatar is also there when signed out; a tap then records no event and opens nothing.
    if (!KXUser::isLogin())
        return;
    recordEvent(kRootHeadEvent);
    // The editor joins later; until it registers, the avatar opens nothing.
    KXNamedScreen::push(navigationController(), kRootProfileEditor);
}

void UserRootVC::setSettingsEnabled(bool enabled)
{
    for (const ui::BarButtonItemPtr &item : navigationItem()->rightBarButtonItems()) {
        // Items without a custom view are skipped. In the others only direct children that are
        // controls are switched; deeper ones are not reached.
        ui::View *holder = item ? item->customView() : nullptr;
        if (!holder)
            continue;
        // The picture button sits in a holder of the bar's height.
        for (ui::View *view : holder->subviews())
            if (auto *control = dynamic_cast<ui::Control *>(view))
                control->setEnabled(enabled);
    }
}

void UserRootVC::openSettings()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The button is disabled before the push, so a tap that arrives during the transition finds it
    // off.
    setSettingsEnabled(false);
    navigation->pushViewController(KXSettingVC::controller().release(), true);
    // One settings screen per tap, however fast the taps come.
    m_settingsTimer->start(SettingsReenableMs, false, [this] { setSettingsEnabled(true); });
}
