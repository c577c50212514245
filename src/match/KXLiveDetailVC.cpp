/*
 * Shows one live room: a player area and an anchor strip in the header of a table of comments.
 * Loading the view builds the header and the table, then starts a refresh, which comes back
 * through the table's delegate call to getVideoData. A good reply is kept in m_data and spread
 * over the views by addVideoData, which also starts the player for a live room and asks for the
 * follow state, the comments and the count. Follow and reminder taps go out as requests, and their
 * results are kept in m_focesData and drawn by addAttentionData. Request callbacks hold a
 * QPointer, because a reply can outlast the screen.
 */
#include "match/KXLiveDetailVC.h"

#include "match/HotCommentResponder.h"
#include "match/KXLiveFoces.h"
#include "match/KXLiveFocesData.h"
#include "match/KXRequestManager+LiveUserRoot.h"
#include "match/T9AnchorDetailViewController.h"
#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomRequestData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/YJCommentView.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"
#include "video/KXVideoDatas.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Reachability.h"
#include "image/ButtonLoading.h"
#include "media/MoviePlayer.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

// Initialising this constant runs the registration during static initialisation, before anything
// in this file has been called. The value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool kLiveDetailRegistered = KXLiveDetailVC::registerByName();

const QString kRoomListEvent = QStringLiteral("room_list");
const QString kTitleFormat = QStringLiteral("%1...");
const QString kFollowColourHex = QStringLiteral("fd7227");
const QString kOfflinePicture = QStringLiteral("主播不在线");
const QString kRemindOnPicture = QStringLiteral("live_开播提醒开启");
const QString kRemindOffPicture = QStringLiteral("live_开播提醒关闭");
const QString kHotHeadingPicture = QStringLiteral("资讯_最热评论.png");
const QString kAlertCaption = QStringLiteral("开播提醒");
// Only this exact string counts as live in addVideoData; an empty or different status takes the
// offline branch.
const QString kLiveStatusOn = QStringLiteral("1");
// These two strings are the values sent to the server and also the ones written into m_focesData
// after a successful reply, so both uses have to stay in step.
const QString kStatusFollow = QStringLiteral("1");
const QString kStatusUnfollow = QStringLiteral("0");
const QString kTextKey = QStringLiteral("T3");
const QString kFollowTitleKey = QStringLiteral("T4");
const QString kFollowSelectedKey = QStringLiteral("T3");
const QString kFollowStyle = QStringLiteral("BT4");
const QString kLineKey = QStringLiteral("L2");
const QString kStripKey = QStringLiteral("B2");
const QString kFullTitleKey = QStringLiteral("T4");
// A title of 11 or more UTF-16 units is cut to its first 7 plus three dots, so 11 units become 10
// on screen, while a title of 10 is shown whole.
constexpr int kShortTitleLimit = 11;
constexpr int kShortTitleKeep = 7;
constexpr int kAvatarPlaceholderType = 1;

constexpr double kLineHeight = 0.5;
// Margin at both ends of the strip and the gap between its elements. With the 60-point avatar, the
// texts start at 12 + 60 + 12 = 84.
constexpr double kStripGap = 12;
constexpr double kAvatarSide = 60;
constexpr double kNameTop = 18;
constexpr double kNameHeight = 20;
constexpr double kNameFont = 15;
constexpr double kCaptionTop = 50;
constexpr double kCaptionWidth = 56;
constexpr double kCaptionHeight = 20;
constexpr double kCaptionFont = 12;
constexpr double kSwitchWidth = 44;
constexpr double kSwitchHeight = 24;
constexpr double kFollowWidth = 70;
constexpr double kFollowHeight = 30;
constexpr double kFollowFont = 14;
constexpr double kHotBGWidth = 80;
constexpr double kHotBGHeight = 24;

} // namespace

KXLiveDetailVC::KXLiveDetailVC() = default;

KXLiveDetailVC::KXLiveDetailVC(const QString &roomID) : m_roomID(roomID) {}

// The timer and the player are stopped first, so neither is still running while the views are
// taken apart.
KXLiveDetailVC::~KXLiveDetailVC()
{
    m_controlTimer.stop();
    destroyLivePlayer();
    // Full screen lays the picture into the window: it must not stay there
    // with a screen that is gone (detached, its owner takes it along).
    if (m_playerView && m_playerView->superview() && m_playerView->superview() == m_playerView->window())
        m_playerView->removeFromSuperview();
    // The table holds this screen as its delegate, so the link is cut before the screen goes.
    if (m_tableVC)
        m_tableVC->setDelegate(nullptr);
}

// The new screen is not stored anywhere here; the caller receives the only pointer this function
// hands out.
KXLiveDetailVC *KXLiveDetailVC::initWithRoomID(const QString &roomID)
{
    return new KXLiveDetailVC(roomID);
}

// The function-local static makes the registration run once, however often this is called; later
// calls return the first result.
bool KXLiveDetailVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXLiveDetailVC, ui::ViewController>(QStringLiteral("KXLiveDetailVC"));
    return registered;
}

// --- Set-up -----------------------------------------------------------------------------------------

void KXLiveDetailVC::viewDidLoad()
{
    // The order below matters: the header's views must exist before applyLooks styles them, and
    // the table before the refresh is started on it.
    BaseKeyboardViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(kRoomListEvent);
    m_needChangeRotation = true;
    // The view may not be in a window yet at this point, so the window is coloured only if there
    // is one.
    if (ui::Window *window = view()->window())
        window->setBackgroundColor(Qt::black);
    view()->setBackgroundColor(Qt::black);
    if (navigationController())
        navigationController()->view()->setBackgroundColor(Qt::black);
    m_hasReparsed = false;
    // A handle of -1 means that no request is running. getVideoData and doAttention return early
    // on any other value, so this has to be set before the first refresh.
    m_getDataHandl = m_goodDownHandl = m_getDynamicHandl = m_cellFuncHandl = m_attentionHandl = -1;
    buildHeader();
    buildList();
    applyLooks();
    showControlUI(QStringLiteral("0"));
    // Comes last because the refresh leads to getVideoData, which touches the header's views, the
    // handles and the table.
    m_tableVC->headerBeginRefreshing(true);
}

// The header is not attached here; addVideoData does that once a room has been loaded.
void KXLiveDetailVC::buildList()
{
    m_tableVC = new KXModelTableViewController(this, KXCellClass::of<FeedTopicCommendCell>());
    m_tableVC->setDelegate(this);
    m_tableVC->setNeedHeaderRefreshing(true);
    m_tableVC->tableView()->setBackgroundColor(Qt::transparent);
    // The table ends where the comment bar begins.
    setResizeView(m_tableVC->view());
    if (YJCommentView *bar = yjCommentView())
        view()->bringSubviewToFront(bar);
}

// Builds the player area and the strip below it inside one container, so that the table can take
// both as a single header. The player is laid in last, when the container is complete.
void KXLiveDetailVC::buildHeader()
{
    const double w = ui::Screen::bounds().width();
    m_headBGView = new ui::View(ui::Rect(0, 0, w, PlayerHeight + StripHeight));
    // It moves between the table's header and nowhere while a reload runs.
    m_headBGView->setOwner(this);
    buildPlayerArea();
    buildStrip();
    layPlayerInto(m_headBGView);
}

void KXLiveDetailVC::buildStrip()
{
    const double w = ui::Screen::bounds().width();
    m_personHeadView = new ui::View(ui::Rect(0, PlayerHeight, w, StripHeight));
    m_headBGView->addSubview(m_personHeadView);

    const double avatarTop = (StripHeight - kAvatarSide) / 2;
    m_headImg = new ui::ImageView();
    m_headImg->setFrame(ui::Rect(kStripGap, avatarTop, kAvatarSide, kAvatarSide));
    m_headImg->setUserInteractionEnabled(true);
    // An image view is not a button, so an untitled button with the same frame is laid over the
    // avatar to take the taps. It has to be added after the image to lie on top of it.
    auto *avatarTap = new ui::Button(ui::Button::Type::Custom, m_headImg->frame());
    avatarTap->addTarget(ui::TouchUpInside, this, [this] { onGotoPersonDetail(); });
    m_personHeadView->addSubview(m_headImg);
    m_personHeadView->addSubview(avatarTap);

    const double textX = m_headImg->frame().maxX() + kStripGap;
    // The width leaves room for the follow button and a gap on each side of it. On a screen 375
    // wide the name starts at 84 and is 375 - 84 - 70 - 24 = 197 wide, so it ends at 281, 12 short
    // of the button at 293.
    m_nameLbl = new ui::Label(ui::Rect(textX, kNameTop, w - textX - kFollowWidth - 2 * kStripGap, kNameHeight));
    m_nameLbl->setFont(ui::Font::systemFont(kNameFont));
    m_personHeadView->addSubview(m_nameLbl);

    m_alertLbl = new ui::Label(ui::Rect(textX, kCaptionTop, kCaptionWidth, kCaptionHeight));
    m_alertLbl->setFont(ui::Font::systemFont(kCaptionFont));
    m_alertLbl->setText(kAlertCaption);
    m_personHeadView->addSubview(m_alertLbl);
    // The switch is taller than the caption, so it is moved up by half the difference to share its
    // centre line: 50 + (20 - 24) / 2 = 48.
    m_alertBTN = new ui::Button(ui::Button::Type::Custom,
                                ui::Rect(m_alertLbl->frame().maxX(), kCaptionTop + (kCaptionHeight - kSwitchHeight) / 2,
                                         kSwitchWidth, kSwitchHeight));
    m_alertBTN->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { onAlert(static_cast<ui::Button *>(&sender)); });
    m_personHeadView->addSubview(m_alertBTN);

    m_attentionBTN = new ui::Button(ui::Button::Type::Custom,
                                    ui::Rect(w - kStripGap - kFollowWidth, (StripHeight - kFollowHeight) / 2,
                                             kFollowWidth, kFollowHeight));
    m_attentionBTN->titleLabel()->setFont(ui::Font::systemFont(kFollowFont));
    m_attentionBTN->setTitle(FollowTitle, ui::ControlStateNormal);
    m_attentionBTN->addTarget(ui::TouchUpInside, this,
                              [this](ui::Control &sender) { onAttention(static_cast<ui::Button *>(&sender)); });
    m_personHeadView->addSubview(m_attentionBTN);

    m_line = new ui::View(ui::Rect(0, StripHeight - kLineHeight, w, kLineHeight));
    m_personHeadView->addSubview(m_line);

    // Lies directly below the normal strip, outside its frame, and stays hidden until
    // setHasHotComments makes the strip tall enough to contain it.
    m_hotView = new ui::View(ui::Rect(0, StripHeight, w, StripHeightWithHotComments - StripHeight));
    m_hotView->setHidden(true);
    m_hotBG = new ui::ImageView();
    m_hotBG->setFrame(ui::Rect(kStripGap, (m_hotView->frame().height() - kHotBGHeight) / 2, kHotBGWidth, kHotBGHeight));
    m_hotView->addSubview(m_hotBG);
    m_personHeadView->addSubview(m_hotView);
}

// Needs the views from buildHeader. Fonts and frames are set during building; this adds the
// configured colours, styles and pictures.
void KXLiveDetailVC::applyLooks()
{
    // A radius of half the side, 30 for 60, turns the square avatar into a circle.
    kxviewlayout::setCornered(m_headImg, kAvatarSide / 2);
    kxconfig::setConfigText(m_nameLbl, kTextKey);
    kxconfig::setConfigText(m_alertLbl, kTextKey);
    kxconfig::applyConfigBackground(m_line, kLineKey);
    m_hotBG->setImage(ui::imageNamed(kHotHeadingPicture));
    kxconfig::setConfigStyle(m_attentionBTN, kFollowStyle);
    kxconfig::setConfigNText(m_attentionBTN, kFollowTitleKey);
    kxconfig::setConfigSText(m_attentionBTN, kFollowSelectedKey);
    kxconfig::applyConfigBackground(m_personHeadView, kStripKey);
}

// Switches the hot comments heading on or off. The strip and the container around it must change
// height together, otherwise the table would reserve the wrong space for its header.
void KXLiveDetailVC::setHasHotComments(bool has)
{
    m_hasHotComments = has;
    const double strip = has ? StripHeightWithHotComments : StripHeight;
    const ui::Rect f = m_personHeadView->frame();
    m_personHeadView->setFrame(ui::Rect(f.x(), f.y(), f.width(), strip));
    m_hotView->setHidden(!has);
    const ui::Rect h = m_headBGView->frame();
    m_headBGView->setFrame(ui::Rect(h.x(), h.y(), h.width(), PlayerHeight + strip));
    // The table lays a header out when it is set.
    if (m_tableVC && m_tableVC->tableView()->tableHeaderView() == m_headBGView) {
        m_tableVC->tableView()->setTableHeaderView(nullptr);
        m_tableVC->tableView()->setTableHeaderView(m_headBGView);
    }
}

// --- Appearing and leaving ------------------------------------------------------------------------------

void KXLiveDetailVC::viewWillAppear(bool animated)
{
    // Resumes the player that viewWillDisappear paused, for example on the way back from the
    // anchor's page. There is no player on the first appearance or for an offline room.
    BaseKeyboardViewController::viewWillAppear(animated);
    if (m_livePlayer)
        m_livePlayer->play();
}

// Pauses the player instead of destroying it, so that returning to the screen can carry on with
// the same one.
void KXLiveDetailVC::viewWillDisappear(bool animated)
{
    BaseKeyboardViewController::viewWillDisappear(animated);
    showControlUI(QStringLiteral("0"));
    if (m_livePlayer)
        m_livePlayer->pause();
    m_controlTimer.stop();
    // Any orientation other than portrait is taken as full screen, which must be left here so the
    // next screen doesn't inherit the rotation or the hidden navigation bar.
    if (ui::Application::sharedApplication()->statusBarOrientation() != ui::InterfaceOrientation::Portrait) {
        onDissmissFullScreen();
        if (ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController())
            navigation->setNavigationBarHidden(false, false);
    }
    // Leaving the room lets the phone dim again (the player kept it awake).
    ui::Application::sharedApplication()->setIdleTimerDisabled(false);
}

// --- The room -----------------------------------------------------------------------------------------------

void KXLiveDetailVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &, unsigned,
                                                        bool)
{
    // The paging arguments are ignored: each request from the table reloads the whole room.
    getVideoData();
}

// Reloads the room from the start. The pull-down, the first refresh and the no-data button all
// lead here, and a call made while a room request is running is dropped.
void KXLiveDetailVC::getVideoData()
{
    if (m_getDataHandl != -1)
        return;
    // The old player goes before the request is sent; the outcomes below start a new one where
    // there is a room to play.
    destroyLivePlayer();
    startActivityWithMsg(LoadingText, true);
    m_holderImg->setHidden(false);
    setBtnEnableStatus(false);
    // Requests still held under these two handles are cancelled before the reload goes on, also
    // when the network then turns out to be unreachable.
    if (m_cellFuncHandl != -1)
        KXRequestObject::cancelRequest(m_cellFuncHandl);
    if (m_goodDownHandl != -1)
        KXRequestObject::cancelRequest(m_goodDownHandl);
    // Without a network no request is sent. The table is reloaded, and then a room from an earlier
    // load is played again, or the no-data button appears if there has never been one.
    if (!fnd::Reachability::shared().isReachable()) {
        m_tableVC->reloadData();
        if (m_data)
            startLivePlayer();
        else
            showNoData();
        return;
    }
    const QPointer<KXLiveDetailVC> self(this);
    m_getDataHandl = KXRequestManagerLiveUserRoot::getRoomDetailWithRoomId(
        m_roomID,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // The cast gives null for a missing record or one of another type, so both end in the
            // same branch as a reply without data, and the m_data of an earlier load is kept.
            const auto reply = std::dynamic_pointer_cast<TNBLiveRoomRequestData>(response.record());
            // Released on success and on failure alike; a handle left set would block each later
            // reload.
            self->m_getDataHandl = -1;
            if (!reply || !reply->data) {
                self->m_tableVC->reloadData();
                return;
            }
            self->m_data = reply->data;
            // An earlier failure may have hidden the table through showNoData, and this is where
            // it comes back.
            self->m_tableVC->view()->setHidden(false);
            self->addVideoData();
            // The pull-down ends; the hot comments are loaded on their own.
            self->m_tableVC->addDataArray({}, QStringLiteral("0"));
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            self->m_getDataHandl = -1;
            self->m_tableVC->reloadData();
            // A failed reload falls back on the room already held, in the same way as the
            // unreachable case above.
            if (self->m_data)
                self->startLivePlayer();
            else
                self->showNoData();
        });
}

// Replaces the table with a button that tries again. The table stays hidden during the retry and
// is shown again only when a room arrives.
void KXLiveDetailVC::showNoData()
{
    m_tableVC->view()->setHidden(true);
    const QPointer<KXLiveDetailVC> self(this);
    kxl3::addNoDataButtonWithSEL(this, [self] {
        if (self)
            self->getVideoData();
    });
}

// Spreads m_data over the header, the comment bar and the full-screen labels. m_data must be set,
// since it is dereferenced without a check; the only caller shown assigns it just before.
void KXLiveDetailVC::addVideoData()
{
    const TNBLiveRoomData &room = *m_data;
    const QString title = room.title;
    setTitle(title.size() >= kShortTitleLimit ? kTitleFormat.arg(title.left(kShortTitleKeep)) : title);
    // The comment bar's model is copied and the copy changed, so its other fields carry over and
    // the bar gets a new object with this room's topic.
    auto bar = std::make_shared<CommentViewModel>(*commentViewdata());
    bar->topicID = room.topic_id;
    setCommentViewdata(bar);
    // The full-screen label takes the whole title; only the navigation title is shortened.
    m_fsTitleLbl->setText(title);
    kxconfig::setConfigText(m_fsTitleLbl, kFullTitleKey);
    // Attached only now, so the table has no header until the first room has loaded.
    m_tableVC->tableView()->setTableHeaderView(m_headBGView);
    kxwebimage::kx_setImageWithURL(m_headImg, room.source_anchor_head_cover, kAvatarPlaceholderType);
    m_nameLbl->setText(room.anchor);
    m_watcherLbl->setText(room.platform_watch_count);
    m_fsWatcherLbl->setText(room.platform_watch_count);
    if (!room.room_cover.isEmpty())
        img::ButtonLoading::setBackgroundImageWithURL(m_wanPlayBTN, QUrl(room.room_cover), ui::ControlStateNormal);
    const bool live = room.live_status == kLiveStatusOn;
    showLiveControls(live);
    if (live) {
        startLivePlayer();
    } else {
        // An offline room has no player, so the message and the cover picture take its place.
        startActivityWithMsg(OfflineText, false);
        m_holderImg->setImage(ui::imageNamed(kOfflinePicture));
        m_holderImg->setHidden(false);
    }
    // These come after the header is filled and run for live and offline rooms alike.
    getAttentionData();
    getCommentsData();
    getDingCount();
}

void KXLiveDetailVC::showLiveControls(bool live)
{
    // The members are smart pointers to different view types, so each is cast to a plain View
    // pointer to give the list one element type.
    for (ui::View *control : {static_cast<ui::View *>(m_playBTN.data()), static_cast<ui::View *>(m_fullScreenBTN.data()),
                              static_cast<ui::View *>(m_watcher.data()), static_cast<ui::View *>(m_watcherImgBG.data()),
                              static_cast<ui::View *>(m_watcherLbl.data())})
        control->setHidden(!live);
}

// --- Follow and reminder ------------------------------------------------------------------------------------

void KXLiveDetailVC::getAttentionData()
{
    // Signed out, there is no follow state to ask for: the button offers to follow in its own
    // colour, and the reminder is hidden because it is shown only for followed rooms.
    if (!KXUser::isLogin()) {
        m_attentionBTN->setTitle(FollowTitle, ui::ControlStateNormal);
        m_attentionBTN->setSelected(false);
        m_attentionBTN->setBackgroundColor(kxcolor::kx_colorWithHexString(kFollowColourHex));
        m_alertBTN->setHidden(true);
        m_alertLbl->setHidden(true);
        m_attentionBTN->setHidden(false);
        return;
    }
    const QPointer<KXLiveDetailVC> self(this);
    // The room id from the loaded data is preferred; the one the screen was opened with is used
    // when no data is there.
    KXRequestManagerLiveUserRoot::liveIsFocusRoomWithRoomID(
        m_data ? m_data->room_id : m_roomID,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const auto reply = std::dynamic_pointer_cast<KXLiveFoces>(response.record());
            if (!reply || !reply->data)
                return;
            self->m_focesData = reply->data;
            self->addAttentionData(self->m_focesData);
        },
        [](const fnd::Error &, int) {});
}

// Draws the follow button and the reminder from one state object. Null data counts as not
// followed, and the reminder is visible only while the room is followed.
void KXLiveDetailVC::addAttentionData(const std::shared_ptr<KXLiveFocesData> &data)
{
    m_attentionBTN->setHidden(false);
    // The signed-out colour gives way to the style's pictures.
    m_attentionBTN->setBackgroundColor(Qt::transparent);
    if (data && data->isFocused()) {
        // The title is more than a label: doAttention compares it with FollowedTitle to decide
        // which way the next tap goes, so the two title constants must be used here exactly.
        m_attentionBTN->setTitle(FollowedTitle, ui::ControlStateNormal);
        m_attentionBTN->setSelected(true);
        m_alertBTN->setHidden(false);
        m_alertLbl->setHidden(false);
        m_alertBTN->setImage(ui::imageNamed(data->isReminded() ? kRemindOnPicture : kRemindOffPicture),
                             ui::ControlStateNormal);
        kxviewlayout::setCustomObj(m_alertBTN, data->is_remind);
        return;
    }
    m_attentionBTN->setTitle(FollowTitle, ui::ControlStateNormal);
    m_attentionBTN->setSelected(false);
    m_alertBTN->setHidden(true);
    m_alertLbl->setHidden(true);
}

void KXLiveDetailVC::onAttention(ui::Button *sender)
{
    if (KXUser::isLogin()) {
        doAttention(sender);
        return;
    }
    // Signing in can take longer than the screen or the button lives, so both are held weakly and
    // checked again before the follow is sent.
    const QPointer<KXLiveDetailVC> self(this);
    const QPointer<ui::Button> button(sender);
    KXUserBrel::doLoginWithResult([self, button](bool success) {
        if (success && self && button)
            self->doAttention(button);
    });
}

// Sends the opposite of the state the button shows, and redraws only after the server has accepted
// it.
void KXLiveDetailVC::doAttention(ui::Button *sender)
{
    // The handle is shared with onAlert, so a follow tap is dropped while either kind of request
    // is recorded as running.
    if (m_attentionHandl != -1 || !sender)
        return;
    const QString status = sender->title(ui::ControlStateNormal) == FollowedTitle ? kStatusUnfollow : kStatusFollow;
    ui::Toast::show();
    const QPointer<KXLiveDetailVC> self(this);
    m_attentionHandl = KXRequestManagerLiveUserRoot::liveshowFocusroomWithRoomId(
        m_roomID, status,
        [self, status](const KXResponse &, int) {
            // Dismissed before the check on self, so the toast goes away even if the screen has
            // already gone.
            ui::Toast::dismiss();
            if (!self)
                return;
            // There is no state object yet if the follow query failed or has not answered, so one
            // is created to hold the result.
            if (!self->m_focesData)
                self->m_focesData = std::make_shared<KXLiveFocesData>();
            self->m_focesData->is_focus = status;
            // Unfollowing also clears the reminder. A room with is_focus and is_remind both \"1\"
            // ends with both \"0\", so following it again doesn't show an old reminder as on.
            if (status == kStatusUnfollow)
                self->m_focesData->is_remind = kStatusUnfollow;
            self->addAttentionData(self->m_focesData);
            self->m_attentionHandl = -1;
        },
        [self](const fnd::Error &, int) {
            ui::Toast::dismiss();
            if (self)
                self->m_attentionHandl = -1;
        });
}

void KXLiveDetailVC::onAlert(ui::Button *)
{
    const bool on = m_focesData && m_focesData->isReminded();
    // Sends the opposite of the current state: a reminder that is on gives \"0\", and one that is
    // off or not yet known gives \"1\".
    const QString status = QString::number(int(!on));
    ui::Toast::show();
    const QPointer<KXLiveDetailVC> self(this);
    m_attentionHandl = KXRequestManagerLiveUserRoot::enableRoomRemindWithRoomId(
        m_roomID, status,
        [self, status](const KXResponse &, int) {
            ui::Toast::dismiss();
            if (self)
                self->remindSent(status);
        },
        [self](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (self)
                self->m_attentionHandl = -1;
        });
}

// Stores the accepted value and redraws through addAttentionData, so the switch picture changes
// only after the server has answered. The handle is released last, which lets follow taps through
// again.
void KXLiveDetailVC::remindSent(const QString &status)
{
    if (!m_focesData)
        m_focesData = std::make_shared<KXLiveFocesData>();
    m_focesData->is_remind = status;
    addAttentionData(m_focesData);
    m_attentionHandl = -1;
}

void KXLiveDetailVC::onGotoPersonDetail()
{
    // The next screen is built from the loaded room, so a tap on the avatar does nothing before
    // the first room has arrived or without a navigation controller.
    if (!m_data || !navigationController())
        return;
    navigationController()->pushViewController(T9AnchorDetailViewController::initWithLiveRoomData(m_data), true);
}
