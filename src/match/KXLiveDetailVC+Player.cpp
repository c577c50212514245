/*
 * Builds the player area and runs the live stream from start to recovery. startLivePlayer checks
 * the network: Wi-Fi plays at once, a mobile connection asks first, none shows a notice.
 * addURLToPlayer then creates the player and installs the observers whose reports drive the status
 * overlay and the play buttons. An error leads through playerError to a request for a fresh
 * address, and after that to an offer to open the web page. m_livePlayer is null between players,
 * so handlers test it. Ending a player re-enables the idle timer, so a start must disable it
 * afterwards.
 */
#include "match/KXLiveDetailVC.h"

#include "match/TNBLiveRoomData.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXNamedScreen.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "network/KXResponse.h"
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoDataURLs.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoReparse.h"
#include "widgets/KXAlertView.h"

#include "foundation/Bundle.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/DeviceOrientation.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

const QString kHolderPicture = QStringLiteral("小屏暂位图");
const QString kNoNetworkPicture = QStringLiteral("live_表情2");
const QString kWatcherBackground = QStringLiteral("live_观看人数");
const QString kWatcherPicture = QStringLiteral("live_观看者");
const QString kLoadingPictureFormat = QStringLiteral("loadingGif%1");
const QString kPlayPicture = QStringLiteral("小播放");
const QString kPausePicture = QStringLiteral("小暂停");
const QString kFullScreenPicture = QStringLiteral("全屏图标");
const QString kBackPicture = QStringLiteral("播放器返回");
const QString kStatusKey = QStringLiteral("T2");
const QString kCancelTitle = QStringLiteral("取消");
const QString kConfirmTitle = QStringLiteral("确定");
const QString kOpenTitle = QStringLiteral("打开");
const QString kWebOfferTitle = QStringLiteral("提醒");
const QString kWebOfferMessage = QStringLiteral("视频源地址已经失效，是否打开网页播放");
const QString kLiveWebScreen = QStringLiteral("WebVC");
const QString kReparseGoWeb = QStringLiteral("goweb");
const QString kReparseDelay = QStringLiteral("requestDelay");
const QString kReparseVideo = QStringLiteral("videoInfo");
const QString kControlsShow = QStringLiteral("1");
const QString kControlsHide = QStringLiteral("0");
constexpr int kLoadingFrames = 6;
constexpr double kLoadingCycle = 0.5;
constexpr int kPlayerLogLevel = 4;
constexpr double kWatcherCapLeft = 30;
constexpr double kWatcherCapTop = 10;

constexpr double kEdge = 10;
constexpr double kControlSide = 44;
constexpr double kWatcherHeight = 22;
constexpr double kWatcherWidth = 90;
constexpr double kWatcherIconSide = 14;
constexpr double kWatcherFont = 12;
constexpr double kActivityWidth = 220;
constexpr double kActivityHeight = 20;
constexpr double kActivityIconSide = 20;
constexpr double kActivityTextGap = 14;
constexpr double kStatusFont = 14;
constexpr double kFullTitleHeight = 44;
constexpr double kFullTitleFont = 16;

} // namespace

// --- Views of the player area ------------------------------------------------------------------------------

void KXLiveDetailVC::buildPlayerArea()
{
    const double w = ui::Screen::bounds().width();
    m_playerView = new ui::View(ui::Rect(0, 0, w, PlayerHeight));
    m_playerView->setOwner(this);
    m_playerView->setBackgroundColor(Qt::black);
    m_playerView->setClipsToBounds(true);
    // A tap on the player outside its buttons shows or hides the controls.
    m_playerView->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onShowVideoControl(); }));

    const ui::AutoresizingMask fill = ui::FlexibleWidth | ui::FlexibleHeight;
    m_holderImg = new ui::ImageView();
    m_holderImg->setFrame(m_playerView->bounds());
    // Lets the holder picture follow the player view into full screen and back.
    m_holderImg->setAutoresizingMask(fill);
    m_holderImg->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_holderImg->setClipsToBounds(true);
    m_holderImg->setImage(ui::imageNamed(kHolderPicture));
    m_playerView->addSubview(m_holderImg);

    // Centred: on a screen 375 wide the box starts at (375 - 220) / 2 = 77.5. The flexible margins
    // keep it centred when the player grows.
    m_activeBox = new ui::View(ui::Rect((w - kActivityWidth) / 2, (PlayerHeight - kActivityHeight) / 2,
                                        kActivityWidth, kActivityHeight));
    m_activeBox->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                     | ui::FlexibleBottomMargin);
    // Taps on the status text must fall through to the player view, which toggles the controls.
    m_activeBox->setUserInteractionEnabled(false);
    m_activeImg = new ui::ImageView();
    m_activeImg->setFrame(ui::Rect(0, 0, kActivityIconSide, kActivityIconSide));
    m_activeBox->addSubview(m_activeImg);
    m_activeLbl = new ui::Label(m_activeBox->bounds());
    m_activeLbl->setFont(ui::Font::systemFont(kStatusFont));
    m_activeBox->addSubview(m_activeLbl);
    m_playerView->addSubview(m_activeBox);

    // Both builders rely on m_playerView: the controls read its bounds and are added above the
    // holder picture and status box.
    buildPlayerControls();
    buildFullScreenOverlay();
}

void KXLiveDetailVC::buildPlayerControls()
{
    const double w = m_playerView->bounds().width();
    m_watcherImgBG = new ui::ImageView();
    m_watcherImgBG->setFrame(ui::Rect(kEdge, kEdge, kWatcherWidth, kWatcherHeight));
    m_watcherImgBG->setImage(ui::imageNamed(kWatcherBackground).stretchable(kWatcherCapLeft, kWatcherCapTop));
    m_playerView->addSubview(m_watcherImgBG);
    m_watcher = new ui::ImageView();
    // The icon sits at x 15 and y 10 + (22 - 14) / 2 = 14. The label starts at 15 + 14 + 5 = 34
    // and is 66 wide, so it ends at 100, level with the background's right edge.
    m_watcher->setFrame(ui::Rect(kEdge + kEdge / 2, kEdge + (kWatcherHeight - kWatcherIconSide) / 2, kWatcherIconSide,
                                 kWatcherIconSide));
    m_watcher->setImage(ui::imageNamed(kWatcherPicture));
    m_playerView->addSubview(m_watcher);
    m_watcherLbl = new ui::Label(ui::Rect(m_watcher->frame().maxX() + kEdge / 2, kEdge,
                                          kWatcherWidth - kWatcherIconSide - kEdge, kWatcherHeight));
    m_watcherLbl->setFont(ui::Font::systemFont(kWatcherFont));
    m_watcherLbl->setTextColor(Qt::white);
    m_playerView->addSubview(m_watcherLbl);

    const double bottom = PlayerHeight - kControlSide;
    m_playBTN = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, bottom, kControlSide, kControlSide));
    m_playBTN->setAutoresizingMask(ui::FlexibleTopMargin);
    m_playBTN->setImage(ui::imageNamed(kPlayPicture), ui::ControlStateNormal);
    // Selected stands for playing, so the button then offers pause. onPlayAndPause decides by the
    // same state.
    m_playBTN->setImage(ui::imageNamed(kPausePicture), ui::ControlStateSelected);
    m_playBTN->addTarget(ui::TouchUpInside, this,
                         [this](ui::Control &sender) { onPlayAndPause(static_cast<ui::Button *>(&sender)); });
    m_playerView->addSubview(m_playBTN);
    m_fullScreenBTN =
        new ui::Button(ui::Button::Type::Custom, ui::Rect(w - kControlSide, bottom, kControlSide, kControlSide));
    m_fullScreenBTN->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleLeftMargin);
    m_fullScreenBTN->setImage(ui::imageNamed(kFullScreenPicture), ui::ControlStateNormal);
    m_fullScreenBTN->addTarget(ui::TouchUpInside, this, [this] { onFullScreen(); });
    m_playerView->addSubview(m_fullScreenBTN);

    // Covers the whole player but stays hidden until startLivePlayer finds a mobile connection.
    m_wanPlayBTN = new ui::Button(ui::Button::Type::Custom, m_playerView->bounds());
    m_wanPlayBTN->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_wanPlayBTN->setHidden(true);
    m_wanPlayBTN->addTarget(ui::TouchUpInside, this, [this] { onWanlPlay(); });
    m_playerView->addSubview(m_wanPlayBTN);
}

void KXLiveDetailVC::buildFullScreenOverlay()
{
    const ui::Rect screen = ui::Screen::bounds();
    // Laid out for landscape whatever way the screen is held now: 375 by 667 gives 667 by 375. The
    // positions below count from these sides, and the masks adapt them when the overlay takes the
    // player's size.
    const ui::Rect landscape(0, 0, std::max(screen.width(), screen.height()), std::min(screen.width(), screen.height()));
    // Not added to a parent here, because isFullScreen takes a superview as the sign of full
    // screen.
    m_fsBGView = new ui::View(landscape);
    m_fsBGView->setOwner(this);
    m_fsBGView->setBackgroundColor(Qt::transparent);
    m_fsBGView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);

    m_fsBackBTN = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, 0, kControlSide, kFullTitleHeight));
    m_fsBackBTN->setImage(ui::imageNamed(kBackPicture), ui::ControlStateNormal);
    m_fsBackBTN->addTarget(ui::TouchUpInside, this, [this] { onDissmissFullScreen(); });
    m_fsBGView->addSubview(m_fsBackBTN);
    // Leaves 44 points free on each side: 667 - 88 = 579 wide on that screen.
    m_fsTitleLbl = new ui::Label(ui::Rect(kControlSide, 0, landscape.width() - 2 * kControlSide, kFullTitleHeight));
    m_fsTitleLbl->setAutoresizingMask(ui::FlexibleWidth);
    m_fsTitleLbl->setFont(ui::Font::systemFont(kFullTitleFont));
    m_fsBGView->addSubview(m_fsTitleLbl);

    const double bottom = landscape.height() - kControlSide;
    m_fsPlayBTN = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, bottom, kControlSide, kControlSide));
    m_fsPlayBTN->setAutoresizingMask(ui::FlexibleTopMargin);
    m_fsPlayBTN->setImage(ui::imageNamed(kPlayPicture), ui::ControlStateNormal);
    m_fsPlayBTN->setImage(ui::imageNamed(kPausePicture), ui::ControlStateSelected);
    m_fsPlayBTN->addTarget(ui::TouchUpInside, this,
                           [this](ui::Control &sender) { onPlayAndPause(static_cast<ui::Button *>(&sender)); });
    m_fsBGView->addSubview(m_fsPlayBTN);
    m_fsWatcherLbl = new ui::Label(ui::Rect(landscape.width() - kEdge - kWatcherWidth, bottom, kWatcherWidth, kControlSide));
    m_fsWatcherLbl->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleLeftMargin);
    m_fsWatcherLbl->setFont(ui::Font::systemFont(kWatcherFont));
    m_fsWatcherLbl->setTextColor(Qt::white);
    m_fsWatcherLbl->setTextAlignment(ui::TextAlignment::Right);
    m_fsBGView->addSubview(m_fsWatcherLbl);
}

QList<ui::View *> KXLiveDetailVC::smallScreenControls() const
{
    // The one list of small-player controls, used both for hiding them in full screen and for
    // fading them. The overlay is handled apart, as it is attached and detached instead.
    return {m_playBTN, m_fullScreenBTN, m_watcherImgBG, m_watcherLbl, m_watcher};
}

// --- Starting and ending ---------------------------------------------------------------------------------------

void KXLiveDetailVC::startLivePlayer()
{
    media::MoviePlayer::setLogReport(false);
    media::MoviePlayer::setLogLevel(kPlayerLogLevel);
    // The play buttons stay disabled until the player reports that it is ready or has loaded
    // enough.
    setBtnEnableStatus(false);
    destroyLivePlayer();
    // After the old player is gone: ending a player lets the phone dim again.
    ui::Application::sharedApplication()->setIdleTimerDisabled(true);
    const fnd::Reachability &network = fnd::Reachability::shared();
    if (!network.isReachable()) {
        showNONetVideoUI();
        return;
    }
    // Wi-Fi needs no consent. What gets past this test is reachable some other way and is treated
    // as mobile data.
    if (network.isReachableViaWiFi()) {
        addURLToPlayer();
        return;
    }
    // The button stays up after the question is cancelled, so a tap on the player can ask again.
    // It must be in front, or the other controls would take the tap.
    m_wanPlayBTN->setHidden(false);
    m_playerView->bringSubviewToFront(m_wanPlayBTN);
    askCellular();
}

void KXLiveDetailVC::askCellular()
{
    KXAlertView *alert = KXAlertView::alertTitle(CellularPrompt, QString());
    alert->addButton(kCancelTitle, {});
    const QPointer<KXLiveDetailVC> self(this);
    alert->addButton(kConfirmTitle, [self](KXAlertView *shown, ui::Button *) {
        // Dismissed before the screen is checked, so the alert closes even if the screen has gone.
        shown->dismiss();
        if (!self)
            return;
        self->addURLToPlayer();
        self->m_wanPlayBTN->setHidden(true);
    });
    alert->show();
}

void KXLiveDetailVC::onWanlPlay()
{
    // The network may have changed since the button was put up, so it is asked again on each tap.
    // Only a connection that is still mobile repeats the question.
    const fnd::Reachability &network = fnd::Reachability::shared();
    if (!network.isReachable()) {
        m_wanPlayBTN->setHidden(true);
        showNONetVideoUI();
    } else if (network.isReachableViaWiFi()) {
        m_wanPlayBTN->setHidden(true);
        startLivePlayer();
    } else {
        askCellular();
    }
}

void KXLiveDetailVC::addURLToPlayer()
{
    if (!m_data)
        return;
    // Consent can come long after startLivePlayer cleared the area, so a player made in between is
    // ended here. This also re-enables the idle timer, which is why the next line disables it
    // again.
    destroyLivePlayer();
    ui::Application::sharedApplication()->setIdleTimerDisabled(true);
    m_livePlayer = std::make_unique<media::MoviePlayer>(QUrl(m_data->hls_url));
    media::MoviePlayer &player = *m_livePlayer;
    player.setPauseInBackground(true);
    // After m_livePlayer is set, because the observers are tied to that object, and before
    // prepareToPlay, so that its first reports are heard.
    installMovieNotificationObservers();
    player.setShouldAutoplay(true);
    player.setScalingMode(media::ScalingMode::AspectFit);
    media::MovieView *picture = player.view();
    picture->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    picture->setFrame(m_playerView->bounds());
    // At the very back: holder picture, status text and controls must stay above the video.
    m_playerView->insertSubviewAtIndex(picture, 0);
    player.prepareToPlay();
    player.play();
    startActivityWithMsg(LoadingText, true);
    // Must follow the call above, which styles the same label from the configuration.
    m_activeLbl->setTextColor(Qt::white);
}

void KXLiveDetailVC::destroyLivePlayer()
{
    // First: a player shutting down reports its stop, which must not reach
    // a screen that is going (its views may be gone with the window).
    removeMovieNotificationObservers();
    ui::Application::sharedApplication()->setIdleTimerDisabled(false);
    // release() empties m_livePlayer before the shutdown, so code that runs during it finds no
    // player.
    if (m_livePlayer) {
        // Later: this may run inside one of the player's own notifications.
        media::MoviePlayer *player = m_livePlayer.release();
        player->view()->removeFromSuperview();
        player->shutdown();
        player->deleteLater();
    }
    // The controls may not exist when this runs, and showControlUI needs them.
    if (m_playBTN)
        showControlUI(kControlsHide);
}

// Ends the status display, disables the buttons and lets the phone dim. The player itself is left
// alone, so stopping it is up to the caller.
void KXLiveDetailVC::quicklyStopMovie()
{
    stopActivity();
    setBtnEnableStatus(false);
    ui::Application::sharedApplication()->setIdleTimerDisabled(false);
}

void KXLiveDetailVC::installMovieNotificationObservers()
{
    // Clears what an earlier call installed, since otherwise each report would arrive twice.
    removeMovieNotificationObservers();
    auto &center = fnd::NotificationCenter::defaultCenter();
    const auto watch = [&](const QString &name, const QVariant &object,
                           std::function<void(const fnd::Notification &)> handler) {
        // Every watch is registered under m_movieObserver, so a single removal ends them together.
        // The handlers hold a bare this, which makes that removal necessary before the screen
        // goes.
        center.addObserver(&m_movieObserver, name, object, fnd::Dispatch::mainQueue(), std::move(handler));
    };
    // The object limits the first four watches to this player. The application and rotation
    // watches pass none and accept a report from anywhere.
    const QVariant movie = QVariant::fromValue(static_cast<QObject *>(m_livePlayer.get()));
    watch(media::LoadStateDidChangeNotification, movie, [this](const fnd::Notification &n) { loadStateDidChange(n); });
    watch(media::PlaybackStateDidChangeNotification, movie,
          [this](const fnd::Notification &n) { moviePlayBackStateDidChange(n); });
    watch(media::PlaybackDidFinishNotification, movie, [this](const fnd::Notification &n) { moviePlayBackDidFinish(n); });
    watch(media::IsPreparedToPlayDidChangeNotification, movie,
          [this](const fnd::Notification &n) { mediaIsPreparedToPlayDidChange(n); });
    watch(ui::Application::DidBecomeActiveNotification, {},
          [this](const fnd::Notification &) { applicationDidBecomeActive(); });
    watch(ui::Application::WillResignActiveNotification, {},
          [this](const fnd::Notification &) { applicationWillResignActive(); });
    watch(ui::DeviceOrientationState::DidChangeNotification, {}, [this](const fnd::Notification &) { videoRolation(); });
}

void KXLiveDetailVC::removeMovieNotificationObservers()
{
    // Ends the watches for application activity and rotation as well, not only those on the
    // player. They return with the next addURLToPlayer.
    fnd::NotificationCenter::defaultCenter().removeObserver(&m_movieObserver);
}

// --- Status overlay and controls ----------------------------------------------------------------------------

void KXLiveDetailVC::startActivityWithMsg(const QString &msg, bool needHUD)
{
    // Six frames, loadingGif1 to loadingGif6, share a cycle of half a second, about 0.08 seconds
    // each.
    std::vector<ui::Image> frames;
    for (int i = 1; i <= kLoadingFrames; ++i)
        frames.push_back(ui::imageNamed(kLoadingPictureFormat.arg(i)));
    m_activeImg->setAnimationImages(std::move(frames));
    m_activeImg->setAnimationDuration(kLoadingCycle);
    // showNONetVideoUI puts another picture in this view, so the usual one is restored on each
    // start.
    m_holderImg->setImage(ui::imageNamed(kHolderPicture));
    m_holderImg->setClipsToBounds(true);
    m_holderImg->setHidden(needHUD);
    m_activeLbl->setText(msg);
    kxconfig::setConfigText(m_activeLbl, kStatusKey);
    m_activeLbl->setHidden(false);
    m_activeImg->setHidden(!needHUD);
    const ui::Rect box = m_activeBox->bounds();
    // Beside the icon the text starts at 20 + 14 = 34 and is 186 wide. Without the icon it gets
    // the full 220 and is centred.
    const double textX = needHUD ? m_activeImg->frame().maxX() + kActivityTextGap : 0;
    m_activeLbl->setFrame(ui::Rect(textX, 0, box.width() - textX, box.height()));
    m_activeLbl->setTextAlignment(needHUD ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    m_activeImg->startAnimating();
}

void KXLiveDetailVC::stopActivity()
{
    m_activeImg->stopAnimating();
    m_activeImg->setHidden(true);
    m_activeLbl->setHidden(true);
    // The holder picture lies above the video, so hiding it is what makes the video visible.
    m_holderImg->setHidden(true);
}

void KXLiveDetailVC::setBtnEnableStatus(bool enabled)
{
    // The small and the full-screen play button are kept in the same state.
    m_playBTN->setEnabled(enabled);
    m_fsPlayBTN->setEnabled(enabled);
}

void KXLiveDetailVC::showControlUI(const QString &show)
{
    const bool on = show == kControlsShow;
    // The status bar follows the controls in full screen only. Around the small player it is left
    // alone.
    if (isFullScreen())
        ui::Application::sharedApplication()->setStatusBarHidden(!on);
    // A pending hide belongs to the former state and would cut short the time of controls just
    // shown.
    m_controlTimer.stop();
    // Guarded pointers, because the animation block must not touch a view that has been deleted.
    QList<QPointer<ui::View>> fading;
    for (ui::View *control : smallScreenControls())
        fading.append(control);
    // The overlay fades along even while it is detached. Its alpha is thus right when full screen
    // begins, where changeVidoUIwith reads it to decide on the status bar.
    fading.append(m_fsBGView.data());
    ui::Animation::animate(ControlFadeSeconds, [fading, on] {
        for (const QPointer<ui::View> &control : fading)
            if (control)
                control->setAlpha(on ? 1 : 0);
    });
    // Controls that are shown hide themselves after ControlHideMs. A further call stops this timer
    // first.
    if (on)
        m_controlTimer.start(ControlHideMs, false, [this] { showControlUI(kControlsHide); });
}

void KXLiveDetailVC::onShowVideoControl()
{
    // Without a network the controls keep their state, so a tap cannot fade out the overlay that
    // showNONetVideoUI has just made visible.
    if (!fnd::Reachability::shared().isReachable())
        return;
    // The controls fade together, so the play button's alpha speaks for all of them.
    showControlUI(m_playBTN->alpha() != 0 ? kControlsHide : kControlsShow);
}

void KXLiveDetailVC::onPlayAndPause(ui::Button *sender)
{
    if (!m_livePlayer || !sender)
        return;
    // The selection is not flipped here. It changes when the player reports its new state to
    // moviePlayBackStateDidChange.
    if (sender->isSelected())
        m_livePlayer->pause();
    else
        m_livePlayer->play();
}

void KXLiveDetailVC::showNONetVideoUI()
{
    // Comes first, because it fades out the controls. The lines below undo part of that and of
    // startActivityWithMsg, so they must stay last.
    destroyLivePlayer();
    startActivityWithMsg(isFullScreen() ? NoNetworkFullScreenText : NoNetworkText, false);
    m_holderImg->setImage(ui::imageNamed(kNoNetworkPicture));
    m_holderImg->setHidden(false);
    // The overlay holds the back button, which must stay visible in full screen when nothing
    // plays.
    m_fsBGView->setAlpha(1);
    ui::Application::sharedApplication()->setStatusBarHidden(false);
}

void KXLiveDetailVC::onFreashVideoURL()
{
    // Shows the holder picture above the area while one player is replaced by the next.
    m_holderImg->setHidden(false);
    if (m_livePlayer)
        m_livePlayer->view()->removeFromSuperview();
    startLivePlayer();
}

// --- What the player reports ---------------------------------------------------------------------------------

void KXLiveDetailVC::moviePlayBackStateDidChange(const fnd::Notification &)
{
    if (!m_playBTN || !m_fsPlayBTN)
        return;
    // No player counts as not playing, so both buttons return to the play picture.
    const bool playing = m_livePlayer && m_livePlayer->playbackState() == media::PlaybackState::Playing;
    m_playBTN->setSelected(playing);
    m_fsPlayBTN->setSelected(playing);
}

void KXLiveDetailVC::mediaIsPreparedToPlayDidChange(const fnd::Notification &)
{
    fnd::log::info(QStringLiteral("mediaIsPreparedToPlayDidChange"));
    playerPreparedToPlay();
    // The player starts playing only once this news is out; paused on the
    // next turn, a stream prepared under another screen stays silent.
    const QPointer<KXLiveDetailVC> self(this);
    fnd::Dispatch::main([self] {
        if (self && self->m_livePlayer && self->navigationController()
            && self->navigationController()->topViewController() != self)
            self->m_livePlayer->pause();
    }, this);
}

void KXLiveDetailVC::playerPreparedToPlay()
{
    m_playBTN->setSelected(true);
    m_fsPlayBTN->setSelected(true);
    stopActivity();
    setBtnEnableStatus(true);
    // Starts the countdown when the stream is ready, so the controls hide without a tap.
    m_controlTimer.start(ControlHideMs, false, [this] { showControlUI(kControlsHide); });
}

void KXLiveDetailVC::loadStateDidChange(const fnd::Notification &)
{
    // The state is a set of bits and several can be on, so the order of the tests matters: playing
    // through outranks stalled, and stalled outranks playable.
    const media::LoadState state = m_livePlayer ? m_livePlayer->loadState() : media::LoadStateUnknown;
    if (state & media::LoadStatePlaythroughOK) {
        setBtnEnableStatus(true);
        stopActivity();
    } else if (state & media::LoadStateStalled) {
        // A stall without a network ends the player and shows the notice. With one the player is
        // kept, and the loading display stays until a later report clears it.
        if (!fnd::Reachability::shared().isReachable()) {
            showNONetVideoUI();
            return;
        }
        startActivityWithMsg(LoadingText, true);
        m_activeLbl->setTextColor(Qt::white);
        setBtnEnableStatus(false);
    } else if (state & media::LoadStatePlayable) {
        setBtnEnableStatus(true);
        stopActivity();
    } else {
        fnd::log::info(QStringLiteral("loadStateDidChange: ???: %1\n").arg(state));
    }
}

void KXLiveDetailVC::moviePlayBackDidFinish(const fnd::Notification &note)
{
    // A missing reason reads as 0.
    const int reason = note.userInfo.value(media::FinishReasonKey).toInt();
    switch (media::FinishReason(reason)) {
    case media::FinishReason::Ended:
        fnd::log::info(QStringLiteral("playbackStateDidChange: MPMovieFinishReasonPlaybackEnded: %1\n").arg(reason));
        break;
    case media::FinishReason::UserExited:
        fnd::log::info(QStringLiteral("playbackStateDidChange: MPMovieFinishReasonUserExited: %1\n").arg(reason));
        break;
    // Only an error starts the recovery. The other reasons are just logged.
    case media::FinishReason::Error:
        fnd::log::info(QStringLiteral("playbackPlayBackDidFinish: MPMovieFinishReasonPlaybackError: %1\n").arg(reason));
        playerError();
        break;
    default:
        fnd::log::info(QStringLiteral("playbackPlayBackDidFinish: ???: %1\n").arg(reason));
        break;
    }
}

// --- Recovery ---------------------------------------------------------------------------------------------------

void KXLiveDetailVC::playerError()
{
    // Tested first, because without a network neither a new address nor the web page could be
    // fetched.
    if (!fnd::Reachability::shared().isReachable()) {
        showNONetVideoUI();
        return;
    }
    // Keeps a broken stream from going round in circles: once a reparse has been used, the next
    // error goes straight to the web offer.
    if (m_hasReparsed) {
        stopActivity();
        goWebPlay();
        return;
    }
    const QPointer<KXLiveDetailVC> self(this);
    // Sends the time of the last parse along, or an empty text when no video data is held yet.
    KXRequestManagerVideo::videoReparse(
        m_roomID, QString(), m_videoData ? m_videoData->last_parse_time : QString(),
        [self](const KXResponse &response, int) {
            if (self)
                self->applyReparse(response.map());
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            // A failed request is treated like a spent one: the loading display ends and the web
            // page is offered.
            self->stopActivity();
            self->goWebPlay();
        });
}

void KXLiveDetailVC::applyReparse(const QVariant &reply)
{
    auto parsed = std::make_shared<KXVideoReparse>();
    parsed->parse(reply);
    const std::shared_ptr<KXVideoReparseData> &answer = parsed->data;
    // A reply without data gives an empty type, which matches no branch and leaves the screen as
    // it is. The same goes for a type not listed here.
    const QString type = answer ? answer->type : QString();
    if (type == kReparseGoWeb) {
        stopActivity();
        goWebPlay();
        m_hasReparsed = true;
    } else if (type == kReparseDelay) {
        // " 3 " waits 3000 milliseconds. Text that is not a number reads as 0, and a negative
        // value is raised to 0 below.
        const int seconds = answer->delayTime.trimmed().toInt();
        const QPointer<KXLiveDetailVC> self(this);
        fnd::Dispatch::after(std::max(seconds, 0) * 1000, [self] {
            if (self)
                self->delayParse();
        }, this);
    } else if (type == kReparseVideo && answer->videoInfo) {
        m_videoData = answer->videoInfo;
        // addURLToPlayer takes its address from m_data, so the new one must be stored there before
        // the restart.
        if (m_data && m_videoData->video_urls)
            m_data->hls_url = m_videoData->video_urls->sd;
        startLivePlayer();
        m_hasReparsed = true;
    }
}

void KXLiveDetailVC::delayParse()
{
    // The order matters: playerError reads m_hasReparsed, so setting it first would skip the
    // second request and go to the web offer. Set afterwards, it allows exactly one more request.
    // If that answer asks for a delay too, the next round ends at the web offer.
    playerError();
    m_hasReparsed = true;
}

void KXLiveDetailVC::goWebPlay()
{
    // A copy, so an open alert keeps its address even if m_videoData is replaced meanwhile.
    const QString address = m_videoData ? m_videoData->source_url : QString();
    KXAlertView *alert = KXAlertView::alertTitle(fnd::Bundle::localizedString(kWebOfferTitle),
                                                 fnd::Bundle::localizedString(kWebOfferMessage));
    alert->addButton(kCancelTitle, {});
    // Without a source page there is nothing to open.
    if (!address.isEmpty()) {
        const QPointer<KXLiveDetailVC> self(this);
        alert->addButton(kOpenTitle, [self, address](KXAlertView *shown, ui::Button *) {
            shown->dismiss();
            if (!self)
                return;
            // The web screen is made by name and may come back null, in which case nothing is
            // presented.
            std::unique_ptr<ui::ViewController> page = KXNamedScreen::make(
                kLiveWebScreen, {{QStringLiteral("url"), QUrl(address)},
                             {QStringLiteral("isShowTool"), true},
                             {QStringLiteral("isLeftBtnClose"), true}});
            if (!page)
                return;
            auto *wrapped = new BZInteractiveNavigationController(page.release());
            // The navigation controller presents the page when there is one, otherwise the screen
            // does it itself.
            ui::ViewController *presenter = self->navigationController();
            (presenter ? presenter : self.data())->presentViewController(wrapped, true);
        });
    }
    alert->show();
}

// --- Application activity -------------------------------------------------------------------------------------

void KXLiveDetailVC::applicationDidBecomeActive()
{
    // Rotation is followed again, and playback starts from scratch because the former player was
    // ended when the application became inactive.
    m_needChangeRotation = true;
    startLivePlayer();
}

void KXLiveDetailVC::applicationWillResignActive()
{
    // Set before the player check, so rotation is ignored while inactive even when nothing was
    // playing.
    m_needChangeRotation = false;
    if (!m_livePlayer)
        return;
    // destroyLivePlayer is not used here because it would also remove the observers, and with them
    // the one that restarts playback when the application becomes active. m_livePlayer is emptied
    // first, so reports sent during the shutdown find no player.
    media::MoviePlayer *player = m_livePlayer.release();
    player->shutdown();
    player->view()->removeFromSuperview();
    player->deleteLater();
}
