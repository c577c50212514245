/*
 * Builds a user's profile page and fills it through a chain of requests: the profile, then the
 * bound game role if a remote switch allows it, then the posts. Each step starts the next from its
 * reply, so the table, header and empty state must be built before the first request goes out. A
 * handle per chain step, -1 when idle, drops a second call while the first is running. Replies
 * write into the shared user record and then push it to the header views. Failures in the first
 * two steps, or on the first page of posts, end in a reload button over an emptied list.
 */
#include "usercenter/UserDetailInfoVC.h"

#include "usercenter/UserBasicInfoView.h"
#include "usercenter/UserGameBindInfoView.h"
#include "usercenter/VZFansListVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser.h"
#include "account/KXUserTemp.h"
#include "comment/ZKFacebookImageViewer.h"
#include "community/NewFeedListCell.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/NewFeedList.h"
#include "community/model/NewFeedListData.h"
#include "im/ChatProfileRequests.h"
#include "im/KXRequestManager+IM.h"
#include "network/KXResponse.h"
#include "widgets/AvatarButton.h"
#include "widgets/StrechTableHeaderView.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"

#include <utility>

namespace {

const QString kDetailIdFormat = QStringLiteral("ID：%1");
const QString kDetailIdKey = QStringLiteral("T6");
constexpr double kDetailIdFontSize = 11;
constexpr double kDetailIdHeight = 14;
constexpr double kDetailIdMargin = 10;
const QString kDetailBackground = QStringLiteral("个人中心背景-加高");
const QString kDetailMoreKey = QStringLiteral("T2");
const QString kDetailFansEvent = QStringLiteral("userInfo_fans");
const QString kDetailAttentionsEvent = QStringLiteral("userInfo_attentions");
const QString kDetailHeaderImageEvent = QStringLiteral("userInfo_headerImage");
const QString kDetailGameSwitch = QStringLiteral("f_verify_gameBind");
const QString kDetailGameKey = QStringLiteral("GAME");
// Sort value of the first page: pageArrived clears the list for it, and a failure with it replaces
// the list by the reload button.
const QString kDetailTopSort = QStringLiteral("0");
const QString kDetailOwnEmpty = QStringLiteral("你还没有动态哦,");
const QString kDetailOwnEmptyDetail = QStringLiteral("快点去广场发动态吧!");
const QString kDetailOtherEmpty = QStringLiteral("ta还没有动态!");
constexpr int kDetailEmptyType = 100;
constexpr double kDetailShortScreen = 480;
constexpr double kDetailShortLift = 20;
constexpr double kDetailFooterHeight = 1;

// A function-local static is built on first use, so a maker can be stored before this file's own
// globals are initialised. The setter and the getter both go through this one reference.
UserDetailInfoVC::PostDetailMaker &postDetailMaker()
{
    static UserDetailInfoVC::PostDetailMaker maker;
    return maker;
}

// Initialising this constant is what registers the class at start-up; the value itself is not
// read, hence the attribute.
[[maybe_unused]] const bool kUserDetailInfoRegistered = UserDetailInfoVC::registerByName();

} // namespace

UserDetailInfoVC::UserDetailInfoVC() = default;

UserDetailInfoVC::~UserDetailInfoVC() = default;

bool UserDetailInfoVC::registerByName()
{
    // The lambda runs for the first call alone, so a repeated call returns the stored result
    // without installing the chat requests or registering the class again.
    static const bool registered = [] {
        // The chat's follow bar reads the profile and follows through the
        // same actions as this page.
        ChatProfileRequests::install(
            [](QString id, KXSuccess ok, KXFailure fail) {
                return KXRequestManagerTemp::userGetOtherUserInfoWithTouserid(std::move(id), std::move(ok), std::move(fail));
            },
            [](QString id, KXSuccess ok, KXFailure fail) {
                return KXRequestManagerTemp::userSetUserAttentionWithTouserid(std::move(id), std::move(ok), std::move(fail));
            });
        return fnd::ClassRegistry::registerClass<UserDetailInfoVC, ui::ViewController>(QStringLiteral("UserDetailInfoVC"));
    }();
    return registered;
}

void UserDetailInfoVC::setPostDetailMaker(PostDetailMaker maker)
{
    postDetailMaker() = std::move(maker);
}

const UserDetailInfoVC::PostDetailMaker &UserDetailInfoVC::postDetailMakerForPosts()
{
    return postDetailMaker();
}

UserDetailInfoVC *UserDetailInfoVC::forOtherUser(const QString &userId)
{
    // The record made below carries nothing but the id; handleGetInfoSuccess fills in the rest
    // once the page has loaded and the profile has arrived.
    if (userId == KXUser::me()->user_id)
        return nullptr;
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    auto *profile = new UserDetailInfoVC();
    profile->setUser(std::move(user));
    return profile;
}

void UserDetailInfoVC::setUser(std::shared_ptr<KXUser> user)
{
    m_user = std::move(user);
    // Before loading there are no views to fill, so storing the user is enough: viewDidLoad reads
    // m_user and starts the chain itself.
    if (!isViewLoaded())
        return;
    m_basicInfoView->setUserData(m_user);
    m_userIdLabel->setText(m_user ? kDetailIdFormat.arg(m_user->user_id) : QString());
    setAttention(m_user && m_user->attented_user == QLatin1String("1"));
    setBlack(m_user && m_user->is_black == QLatin1String("1"));
    fetctUserInfoDataForRefresh(false, kDetailTopSort);
}

ui::Button *UserDetailInfoVC::fansButton() const
{
    // The header is built in viewDidLoad, so callers get null before that.
    return m_basicInfoView ? m_basicInfoView->fansNumBtn() : nullptr;
}

ui::Button *UserDetailInfoVC::attentionsButton() const
{
    return m_basicInfoView ? m_basicInfoView->attentedNumBtn() : nullptr;
}

bool UserDetailInfoVC::isOwnPage() const
{
    // Decided from the signed-in account, not from the m_isSelfInfo flag an opener sets. It picks
    // the profile request and which id the game request carries.
    return m_user && KXUser::isLogin() && KXUser::me()->user_id == m_user->user_id;
}

// ---- building ----------------------------------------------------------------------------

void UserDetailInfoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // -1 means no request is running. The fetch methods return at once on any other value, so
    // every reply and failure has to put it back.
    m_getUserInfoHandle = -1;
    m_getGameBindHandle = -1;
    m_getDataHandle = -1;
    // The table comes first because the header's stretch helper and the empty view both attach to
    // it. The theme follows the builders since it colours their views, and the request goes last
    // because its reply touches all of them.
    buildTable();
    buildHeader();
    buildEmptyState();
    buildToolbar();
    setAttention(m_user && m_user->attented_user == QLatin1String("1"));
    setBlack(m_user && m_user->is_black == QLatin1String("1"));
    viewSwitchTheme();
    fetctUserInfoDataForRefresh(false, kDetailTopSort);
}

void UserDetailInfoVC::buildTable()
{
    m_tableVC = new KXModelTableViewController(this, KXCellClass::of<NewFeedListCell>());
    m_tableVC->setDelegate(this);
    // The controller's own pull header is switched off; the one added below restarts the whole
    // chain from the profile, not just the posts.
    m_tableVC->setNeedHeaderRefreshing(false);
    ui::TableView *table = m_tableVC->tableView();
    table->setBackgroundColor(Qt::transparent);
    m_tableVC->view()->setFrame(view()->bounds());
    // The guarded pointer turns null when the page is destroyed, so a callback that arrives later
    // returns without touching it. The request callbacks below use the same pattern.
    const QPointer<UserDetailInfoVC> self(this);
    kxrefresh::addHeaderWithCallback(table, [self] {
        if (!self)
            return;
        self->m_isLoadingData = true;
        // Passing true leaves out the loading toast, as the pull header already shows progress. If
        // a profile request is running this call is dropped, and the end of that chain stops the
        // header.
        self->fetctUserInfoDataForRefresh(true, kDetailTopSort);
    });
    table->setTableFooterView(new ui::View(ui::Rect(0, 0, view()->bounds().width(), kDetailFooterHeight)));
}

void UserDetailInfoVC::tableVCScrollViewDidScroll(KXModelTableViewController &tableVC)
{
    // The table exists before buildHeader creates the stretch helper, so a scroll callback in
    // between finds it null.
    if (m_stretch)
        m_stretch->scrollViewDidScroll(tableVC.tableView());
    checkNavigationBarClearForce(false);
}

void UserDetailInfoVC::tableVCScrollDidEndScroll(KXModelTableViewController &)
{
    checkNavigationBarClearForce(false);
}

void UserDetailInfoVC::buildHeader()
{
    const double width = view()->bounds().width();
    // Holds the height of what lies below the picture, at first just the posts bar. The header is
    // then 250 + 44 = 294 high, which is also EmptyStateY, so the empty view starts right under
    // it.
    m_dynamicGameBindHeight = PostsBarHeight;
    m_headerView = new ui::View(ui::Rect(0, 0, width, HeaderPictureHeight + m_dynamicGameBindHeight));
    m_headerBackground = new ui::ImageView(ui::Rect(0, 0, width, HeaderPictureHeight));
    m_headerBackground->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_headerBackground->setClipsToBounds(true);
    // Flexible in both directions so that the picture grows with the header when it is stretched;
    // aspect fill with clipping cuts off the overflow instead of distorting it.
    m_headerBackground->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_headerView->addSubview(m_headerBackground);

    m_basicInfoView = UserBasicInfoView::viewFromNib();
    const double infoHeight = m_basicInfoView->bounds().height();
    // Aligns the bottom of the profile with the bottom of the picture. With a nib height of 150 it
    // spans 100 to 250, and the id label below gets y = 250 - 150 - 14 = 86, ending exactly where
    // the profile starts.
    m_basicInfoView->setFrame(ui::Rect(0, HeaderPictureHeight - infoHeight, width, infoHeight));
    m_basicInfoView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    m_basicInfoView->setUserAttentions([this] { openFansList(false); });
    m_basicInfoView->setUserFans([this] { openFansList(true); });
    m_basicInfoView->setSeeBigHeadImage([this] { seeBigHeadImage(); });
    m_basicInfoView->setUserData(m_user);
    m_headerView->addSubview(m_basicInfoView);

    m_userIdLabel = new BaseLabel(ui::Rect(kDetailIdMargin, HeaderPictureHeight - infoHeight - kDetailIdHeight,
                                           width - 2 * kDetailIdMargin, kDetailIdHeight));
    m_userIdLabel->setFont(ui::Font::systemFont(kDetailIdFontSize));
    m_userIdLabel->setTextAlignment(ui::TextAlignment::Right);
    m_userIdLabel->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    m_userIdLabel->setText(m_user ? kDetailIdFormat.arg(m_user->user_id) : QString());
    m_headerView->addSubview(m_userIdLabel);
    installStretch();
}

void UserDetailInfoVC::installStretch()
{
    // Called again whenever the header's height changes, as when the game card is added; the new
    // helper replaces the old one.
    m_stretch = std::make_unique<StrechTableHeaderView>();
    m_stretch->stretchHeaderForTableView(m_tableVC->tableView(), m_headerView);
}

void UserDetailInfoVC::buildEmptyState()
{
    // The flag is read once, here, so an opener has to set it before the view loads for the text
    // to follow it.
    m_emptyView = isSelfInfo() ? getPlaceHolderViewWithType(kDetailEmptyType, kDetailOwnEmpty, kDetailOwnEmptyDetail)
                               : getPlaceHolderViewWithType(kDetailEmptyType, kDetailOtherEmpty, QString());
    ui::Rect frame = m_emptyView->frame();
    frame.origin.y = EmptyStateY;
    m_emptyView->setFrame(frame);
    m_emptyView->setUserInteractionEnabled(false);
    m_emptyView->setHidden(true);
    // On screens up to 480 high both placeholder lines move up by 20. Either label may be missing,
    // so each is checked.
    if (ui::Screen::bounds().height() <= kDetailShortScreen) {
        for (BaseLabel *label : {placeHolderLable1(), placeHolderLable2()}) {
            if (!label)
                continue;
            ui::Rect f = label->frame();
            f.origin.y -= kDetailShortLift;
            label->setFrame(f);
        }
    }
    m_tableVC->tableView()->addSubview(m_emptyView);
}

void UserDetailInfoVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // Without a table the header views used below do not exist either, because buildTable runs
    // before buildHeader.
    if (!m_tableVC)
        return;
    m_headerBackground->setImage(ui::imageNamed(kDetailBackground));
    m_tableVC->setMoreCellTextColor(KXAppEngine::colorForColorKey(kDetailMoreKey));
    kxconfig::setConfigText(m_userIdLabel, kDetailIdKey);
    // Run again just to recolour a bar that is already there; the first one is made when posts
    // arrive. The method therefore has to bear repeated calls.
    if (m_dynamicNumberView)
        createDynamicNumberView();
    applyToolbarTheme();
}

// ---- appearing ----------------------------------------------------------------------------

void UserDetailInfoVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The own page is fetched anew on each appearance, so edits made elsewhere show up. On the
    // first one the request from viewDidLoad is normally still running and the handle check drops
    // this call.
    if (m_user && KXUser::me()->user_id == m_user->user_id)
        fetctUserInfoDataForRefresh(false, kDetailTopSort);
    if (auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(navigationController()))
        navigation->setNavigationBarClear();
    // viewWillDisappear throws the title bar away, so it is rebuilt on each return to the page.
    if (!m_titleBarImage)
        createPlaceNavigationBar();
    checkNavigationBarClearForce(false);
    // The remembered row can be out of date, since a refresh may have cleared or shortened the
    // list; reloading a row past the end would be invalid.
    if (m_index && m_tableVC && m_index->row < int(m_tableVC->dataArray().size()))
        m_tableVC->tableView()->reloadRows({*m_index}, ui::TableViewRowAnimation::Automatic);
}

void UserDetailInfoVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    setOpaqueNavigationBar();
    if (m_titleBarImage)
        m_titleBarImage->removeFromSuperview();
    // Both pointers are cleared together: the null image makes the next viewWillAppear build a new
    // bar, and the null label makes a profile reply skip the title meanwhile.
    m_titleBarImage = nullptr;
    m_titleLabel = nullptr;
}

// ---- the chain -----------------------------------------------------------------------------

void UserDetailInfoVC::fetctUserInfoDataForRefresh(bool refresh, const QString &sort)
{
    if (m_getUserInfoHandle != -1 || !m_user)
        return;
    if (!refresh)
        ui::Toast::show();
    const QPointer<UserDetailInfoVC> self(this);
    const auto arrived = [self, sort](const KXResponse &response, int) {
        if (!self)
            return;
        ui::Toast::dismiss();
        self->m_getUserInfoHandle = -1;
        const auto reply = response.as<KXUserTemp>();
        // A reply that does not parse gives a null profile; the known fields then stay as they are
        // and the chain carries on.
        self->handleGetInfoSuccess(reply ? reply->data : nullptr);
        const bool own = self->isOwnPage();
        if (own)
            self->fetchSelfUgcData();
        if (KXAppEngine::boolForUCMKey(kDetailGameSwitch)) {
            const QString id = self->m_user->user_id;
            // Exactly one of the two ids is filled: the first for the own page, the second for
            // somebody else's.
            self->fetchUserGameBindInfoWithSort(sort, own ? id : QString(), own ? QString() : id);
        } else {
            self->fetchDynamicDataWithSort(sort);
        }
    };
    const auto failed = [self](const fnd::Error &error, int) {
        if (!self)
            return;
        self->m_getUserInfoHandle = -1;
        self->m_getDataHandle = -1;
        self->chainFailed(error.localizedDescription());
    };
    m_getUserInfoHandle = isOwnPage()
                              ? KXRequestManagerTemp::userGetUserInfoWithSuccess(arrived, failed)
                              : KXRequestManagerTemp::userGetOtherUserInfoWithTouserid(m_user->user_id, arrived, failed);
}

void UserDetailInfoVC::chainFailed(const QString &message)
{
    ui::Toast::showError(message);
    // The failure path hides the toolbar, so the list takes over the strip it occupied.
    listFillsPage(true);
    reloadDataNeedReloadView(true);
}

void UserDetailInfoVC::handleGetInfoSuccess(const std::shared_ptr<KXUser> &profile)
{
    // Parsed into the existing record instead of replacing it, so whoever shares this pointer with
    // the page sees the full profile too.
    if (profile)
        m_user->parse(profile->jsonDictionary());
    m_basicInfoView->setUserData(m_user);
    m_userIdLabel->setText(kDetailIdFormat.arg(m_user->user_id));
    if (m_titleLabel)
        m_titleLabel->setText(m_user->nickname);
    // A user without a chat id is registered with the chat service in passing. Both callbacks are
    // empty, so the outcome does not affect the chain.
    if (KXCommons::judgeNil(m_user->im_id))
        KXRequestManagerIM::imregister(m_user->user_id, [](const KXResponse &, int) {}, [](const fnd::Error &, int) {});
    const bool own = m_user->user_id == KXUser::me()->user_id;
    listFillsPage(own);
    m_toolbar->setHidden(own);
    setAttention(m_user->attented_user == QLatin1String("1"));
    setBlack(m_user->is_black == QLatin1String("1"));
    configNavigationBarButtons();
}

void UserDetailInfoVC::listFillsPage(bool fills)
{
    const ui::Rect b = view()->bounds();
    // On a page 667 high the list gets 667 for the own page, which has no toolbar, and 667 - 44 =
    // 623 for another user.
    m_tableVC->view()->setFrame(ui::Rect(0, 0, b.width(), fills ? b.height() : b.height() - ToolbarHeight));
}

void UserDetailInfoVC::fetchSelfUgcData()
{
    const QPointer<UserDetailInfoVC> self(this);
    // A side request outside the chain: it has no handle, and its failure is ignored because the
    // page works without these values.
    KXRequestManagerTemp::userGetUserUgcWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const QVariantMap data = response.map().value(QStringLiteral("data")).toMap();
            for (const char *key : {"user_reply", "user_topic", "gameinfo", "gamecard"}) {
                const QString name = QString::fromLatin1(key);
                const QString value = KXCommons::getRealString(data.value(name));
                if (name == QLatin1String("user_reply"))
                    self->m_user->user_reply = value;
                else if (name == QLatin1String("user_topic"))
                    self->m_user->user_topic = value;
                else if (name == QLatin1String("gameinfo"))
                    self->m_user->gameinfo = value;
                else
                    self->m_user->gamecard = value;
            }
            // Writes the record back to the signed-in account, so this method must run for the own
            // page alone, as the profile reply ensures.
            KXUser::updateUserInfo(self->m_user->jsonDictionary());
            self->m_basicInfoView->setUserData(self->m_user);
        },
        [](const fnd::Error &, int) {});
}

void UserDetailInfoVC::fetchUserGameBindInfoWithSort(const QString &sort, const QString &userId,
                                                     const QString &otherUserId)
{
    if (m_getGameBindHandle != -1)
        return;
    const QPointer<UserDetailInfoVC> self(this);
    m_getGameBindHandle = KXRequestManagerTemp::GetGameBindInfoWithUserId(
        userId, otherUserId, KXAppEngine::stringForSystemKey(kDetailGameKey),
        [self, sort](const KXResponse &response, int) {
            if (!self)
                return;
            ui::Toast::dismiss();
            self->m_getGameBindHandle = -1;
            const QVariant data = response.map().value(QStringLiteral("data"));
            // A card is made only if the data is a list that starts with a map. Anything else
            // means no card, and the posts are still fetched.
            if (data.typeId() == QMetaType::QVariantList) {
                const QVariantList list = data.toList();
                if (!list.isEmpty() && list.first().typeId() == QMetaType::QVariantMap)
                    self->createGameBindView(list.first().toMap());
            }
            self->fetchDynamicDataWithSort(sort);
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_getGameBindHandle = -1;
            // A failure here ends the chain: the posts are not requested and the reload button
            // appears.
            self->chainFailed(error.localizedDescription());
        });
}

void UserDetailInfoVC::createGameBindView(const QVariantMap &binding)
{
    // The card is added once per page. A second pass would add its height to
    // m_dynamicGameBindHeight again and leave a gap in the header.
    if (m_gameBindView) {
        m_tableVC->tableView()->reloadData();
        return;
    }
    m_gameBindView = UserGameBindInfoView::viewFromNib();
    m_gameBindView->setData(binding);
    m_gameBindView->setGameCardClicked([this] { gotoBindInfoResultVC(); });
    const double width = ui::Screen::bounds().width();
    const double cardHeight = m_gameBindView->bounds().height();
    // With a card 80 high this becomes 44 + 80 = 124, and the header 124 + 250 + 10 = 384.
    m_dynamicGameBindHeight += cardHeight;
    m_headerView->setFrame(ui::Rect(0, 0, width, m_dynamicGameBindHeight + HeaderPictureHeight + CardGap));
    // The taller header moved what it holds: the picture and the profile
    // keep their places above the card.
    m_headerBackground->setFrame(ui::Rect(0, 0, width, HeaderPictureHeight));
    const double infoHeight = m_basicInfoView->bounds().height();
    m_basicInfoView->setFrame(ui::Rect(0, HeaderPictureHeight - infoHeight, width, infoHeight));
    ui::Rect idFrame = m_userIdLabel->frame();
    idFrame.origin.y = HeaderPictureHeight - infoHeight - idFrame.height();
    m_userIdLabel->setFrame(idFrame);
    m_gameBindView->setFrame(ui::Rect(0, HeaderPictureHeight, width, cardHeight));
    m_gameBindView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    m_headerView->addSubview(m_gameBindView);
    // The bar is there already if posts were shown before the card came. It moves below the card:
    // for a card 80 high to 250 + 80 + 10 = 340, and its 44 end at the header's 384.
    if (m_dynamicNumberView) {
        ui::Rect bar = m_dynamicNumberView->frame();
        bar.origin.y = m_gameBindView->frame().maxY() + CardGap;
        m_dynamicNumberView->setFrame(bar);
    }
    installStretch();
    m_tableVC->tableView()->reloadData();
}

// Nothing in the system answers for a bound role yet, so the card's tap
// has nothing to open.
void UserDetailInfoVC::gotoBindInfoResultVC() {}

void UserDetailInfoVC::fetchDynamicDataWithSort(const QString &sort)
{
    if (m_getDataHandle != -1)
        return;
    const QPointer<UserDetailInfoVC> self(this);
    m_getDataHandle = KXRequestManagerTemp::userDynamicListWithUserId(
        m_user->user_id, sort,
        [self, sort](const KXResponse &response, int) {
            if (!self)
                return;
            ui::Toast::dismiss();
            self->m_getDataHandle = -1;
            // The table controller takes its rows as std::any. A reply that does not parse leaves
            // them empty, which on the first page brings up the empty view.
            std::vector<std::any> rows;
            QString listSize;
            if (const auto reply = response.as<NewFeedList>()) {
                for (const auto &post : reply->data.records())
                    rows.emplace_back(post);
                listSize = reply->list_size;
            }
            self->pageArrived(sort, rows, listSize);
        },
        [self, sort](const fnd::Error &error, int) {
            if (!self)
                return;
            ui::Toast::showError(error.localizedDescription());
            self->m_getDataHandle = -1;
            // Only a failed first page swaps the list for the reload button; when a later page
            // fails, the rows already loaded stay.
            self->reloadDataNeedReloadView(sort == kDetailTopSort);
        });
}

void UserDetailInfoVC::pageArrived(const QString &sort, const std::vector<std::any> &rows, const QString &listSize)
{
    // Text that is not a number also converts to 0 and so counts as a first page.
    if (sort.toLongLong() == 0)
        m_tableVC->clear();
    m_tableVC->addDataArray(rows, listSize);
    // Checked after the rows are added, so an empty later page does not bring up the empty view
    // over earlier posts. The number shown counts the loaded rows and grows with each page.
    const bool empty = m_tableVC->isEmpty();
    m_emptyView->setHidden(!empty);
    if (!empty) {
        createDynamicNumberView();
        m_dynamicNumberLabel->setText(CountFormat.arg(m_tableVC->dataArray().size()));
    }
    endRefresh();
}

void UserDetailInfoVC::endRefresh()
{
    m_isLoadingData = false;
    if (m_tableVC)
        kxrefresh::headerEndRefreshing(m_tableVC->tableView());
}

void UserDetailInfoVC::reloadDataNeedReloadView(bool failed)
{
    endRefresh();
    if (!failed)
        return;
    // The toolbar comes back for other users when a later profile reply reaches
    // handleGetInfoSuccess.
    m_toolbar->setHidden(true);
    m_tableVC->clear();
    m_tableVC->reloadData();
    const QPointer<UserDetailInfoVC> self(this);
    m_failedButton = kxl3::addNoDataButtonWithSEL(this, [self] {
        if (!self)
            return;
        self->m_isLoadingData = true;
        self->fetctUserInfoDataForRefresh(true, kDetailTopSort);
    });
    // Starts 2 above the card's lower edge, or at the picture's bottom without a card. On a table
    // 667 high with no card the button is 667 - 250 + 100 = 517 high, reaching 100 past the
    // table's end.
    const double top = m_gameBindView ? m_gameBindView->frame().maxY() - 2 : HeaderPictureHeight;
    ui::TableView *table = m_tableVC->tableView();
    // Taken from where the helper put it and added to the table, so that it scrolls with the
    // header.
    m_failedButton->removeFromSuperview();
    m_failedButton->setFrame(ui::Rect(0, top, table->bounds().width(), table->bounds().height() - top + 100));
    table->addSubview(m_failedButton);
    // The picture centred across, above the button's middle.
    const double lift = ui::Screen::bounds().height() < 568 ? 70 : 100;
    // Opposite top and bottom insets shift the image up without changing the size of its area.
    m_failedButton->setImageEdgeInsets(ui::EdgeInsets(-lift, 0, lift, 0));
}

// ---- header taps --------------------------------------------------------------------------

void UserDetailInfoVC::openFansList(bool fans)
{
    // Counted before the checks, so a tap that opens nothing is recorded as well.
    analytics::AnalyticsClient::shared().event(fans ? kDetailFansEvent : kDetailAttentionsEvent);
    ui::NavigationController *navigation = navigationController();
    if (!m_user || !navigation || qobject_cast<VZFansListVC *>(navigation->topViewController()))
        return;
    const bool own = m_user->user_id == KXUser::me()->user_id;
    auto *list = new VZFansListVC(m_user);
    list->setFansListType(fans ? (own ? VZFansListVC::MyFans : VZFansListVC::OtherFans)
                               : (own ? VZFansListVC::MyAttentions : VZFansListVC::OtherAttentions));
    navigation->pushViewController(list, true);
}

void UserDetailInfoVC::seeBigHeadImage()
{
    analytics::AnalyticsClient::shared().event(kDetailHeaderImageEvent);
    auto *viewer = new ZKFacebookImageViewer();
    viewer->setSenderView(m_basicInfoView->avatarButton()->imageView());
    // Without an avatar address the viewer still opens, given just the small image view as its
    // source.
    if (m_user && !m_user->avatar.isEmpty())
        viewer->setImageURL(QUrl(m_user->avatar));
    viewer->presentFromRootViewController();
}
