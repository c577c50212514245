/*
 * Builds the views of a video player, places its picture inline or full screen, and ties playback
 * to the application's activity and the stored position. Loading the view makes an inline
 * container and a separate picture view, and initPlayerView then puts the picture into that
 * container or into the root view, depending on m_playerType. Going full screen and back only
 * moves the same picture view between the two, so the movie in m_movie carries on. Leaving the
 * full-screen form is final and runs in a fixed order: store the position, reset the display, stop
 * the movie, then let go of it.
 */
#include "video/PlayerController.h"

#include "video/PlayerAddressChoice.h"
#include "video/PlayerSelectView.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDBManager.h"
#include "core/kxcolor.h"

#include "foundation/Reachability.h"
#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

#include <QDir>

namespace {

// Height over width of the inline container: a screen 320 wide gives 320 * 9 / 16 = 180.
constexpr double kPlayerInlineAspect = 9.0 / 16.0;
constexpr double kPlayerBarHeight = 36;
constexpr double kPlayerBarMargin = 10;
constexpr double kPlayerBarButtonWidth = 44;
constexpr double kPlayerSettingsWidth = 40;
constexpr double kPlayerSettingsHeight = 22;
constexpr double kPlayerSettingsCorner = 2;
constexpr double kPlayerSettingsBorder = 1;
constexpr double kPlayerTitleFontSize = 14;
constexpr double kPlayerStatusFontSize = 13;
constexpr double kPlayerPlayBackSize = 60;
constexpr double kPlayerPlaceholderFontSize = 12;
constexpr double kPlayerPlaceholderGifSize = 40;
constexpr double kPlayerRateWidth = 60;
constexpr double kPlayerRateFontSize = 10;

const QColor kPlayerBackground = Qt::black;
const QColor kPlayerText = Qt::white;
// Hex digits without a leading sign, in the form handed to kx_colorWithHexString.
const QString kPlayerSettingsColor = QStringLiteral("ffffff");
const QString kPlayerSettingsSelectedColor = QStringLiteral("0099ff");

const QString kPlayerCloseImage = QStringLiteral("关闭");
const QString kPlayerCloseHighlightedImage = QStringLiteral("关闭-点击");
const QString kPlayerBackTitle = QStringLiteral("返回");
const QString kPlayerEnlargeImage = QStringLiteral("全屏图标");
const QString kPlayerSlowImage = QStringLiteral("慢前");
const QString kPlayerBarBackgroundImage = QStringLiteral("黑色背景.png");

// Wraps a sender as the QVariant that addObserver takes, so that an observation can be limited to
// that one object.
QVariant playerSender(QObject *object) { return QVariant::fromValue(object); }

} // namespace

// Goes through setVideoData rather than setting the member, so that the play-flow state is derived
// from the record from the start. A virtual call made here reaches this class's own version.
PlayerController::PlayerController(std::shared_ptr<KXVideoDatas> video) { setVideoData(std::move(video)); }

PlayerController::~PlayerController()
{
    // Not a child of its own member, which goes before the QObject part.
    if (parent() == &m_inlineKeeper)
        setParent(nullptr);
    // The handlers capture this player, so they are removed before the movie and the views they
    // work on go.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    tearDownMovie();
    // The inline view goes with its player: its buttons would call a player that is gone.
    if (m_verticalPlayerView)
        m_verticalPlayerView->removeFromSuperview();
    // The picture may sit in the inline container or in the root view, so it is taken out
    // separately. The QPointer reads null if the view has already been destroyed.
    if (m_playerView)
        m_playerView->removeFromSuperview();
}

void PlayerController::setVideoData(std::shared_ptr<KXVideoDatas> video)
{
    // A null record is accepted and leaves the flow state as it was. With a record, the present
    // state goes into the calculation together with its parse_type, so the result can depend on
    // what was set before.
    m_video = std::move(video);
    if (m_video)
        m_flowState = videoPlayFlowStateFor(m_video->parse_type, m_flowState);
}

void PlayerController::setCurrentResolutionType(int resolution)
{
    // The number is kept even when it is outside SD to SHD; only its title becomes empty then. It
    // can be called before the view has loaded, when there is no button to update yet.
    m_currentResolutionType = resolution;
    // Checked before the cast below, so that title() is only asked about values between SD and
    // SHD.
    const bool known = resolution >= int(KXVideoResolution::SD) && resolution <= int(KXVideoResolution::SHD);
    m_resolutionTypeString = known ? KXVideoResolution::title(KXVideoResolution::Resolution(resolution)) : QString();
    if (m_settingsButton)
        m_settingsButton->setTitle(m_resolutionTypeString, ui::ControlStateNormal);
    // Keeps an existing chooser's marked choice in step when the resolution changes by some other
    // way than a tap in it.
    if (PlayerSelectView *chooser = selectView())
        chooser->setCurrentPlayType(resolution);
}

ui::View *PlayerController::verticalPlayerView()
{
    // The first call runs the whole loading chain: loadView, viewDidLoad and, through it,
    // initPlayerView. The refresh timer is therefore running by the time the container is
    // returned.
    loadViewIfNeeded();
    return m_verticalPlayerView;
}

// --- View --------------------------------------------------------------------

void PlayerController::loadView()
{
    // The root view starts without the picture: buildViews leaves the picture view and the inline
    // container detached, and initPlayerView decides where the picture goes.
    setView(new ui::View(ui::Screen::bounds()));
    buildViews();
}

void PlayerController::buildViews()
{
    // Everything is laid out at screen size first. The autoresizing masks then fit the parts when
    // initPlayerView gives the picture view the size of its real container.
    const ui::Rect screen = ui::Screen::bounds();
    m_verticalPlayerView =
        new ui::View(ui::Rect(0, 0, screen.size.width, screen.size.width * kPlayerInlineAspect));
    m_verticalPlayerView->setBackgroundColor(kPlayerBackground);
    m_verticalPlayerView->setClipsToBounds(true);
    // Detached views belong to whoever holds them: the inline container is ours
    // until the owner places it.
    m_verticalPlayerView->setOwner(this);

    m_playerView = new ui::View(ui::Rect(0, 0, screen.size.width, screen.size.height));
    m_playerView->setBackgroundColor(kPlayerBackground);
    // Detached as well until initPlayerView adds it to a container, so it needs an owner in the
    // meantime.
    m_playerView->setOwner(this);

    const ui::Rect bounds(0, 0, screen.size.width, screen.size.height);
    buildPlaceholder(bounds);
    buildTopBar(bounds);
    // Must run before the background and control calls below, because it creates
    // m_verticalPlayerControlBar, which they fill.
    buildInlineBar(m_verticalPlayerView->bounds());
    m_playbackBar = new ui::View(ui::Rect(0, bounds.size.height - kPlayerBarHeight, bounds.size.width, kPlayerBarHeight));
    m_playbackBar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    m_playerView->addSubview(m_playbackBar);
    // The full-screen bar goes first here and in the buildBar calls. The lists of bar pictures,
    // sliders, labels and play buttons are read in that order, so swapping the calls would swap
    // the bars for their users.
    addBarBackground(m_playbackBar);
    addBarBackground(m_verticalPlayerControlBar);
    buildBar(m_playbackBar, 0);
    // The inset of 2 * 44 = 88 keeps the right end of the inline bar free for the enlarge and
    // close buttons that buildInlineBar put there.
    buildBar(m_verticalPlayerControlBar, 2 * kPlayerBarButtonWidth);

    m_infomationView = new ui::View(bounds);
    m_infomationView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_infomationView->setHidden(true);
    m_playerView->addSubview(m_infomationView);

    m_statusLabel = new ui::Label(bounds);
    m_statusLabel->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
    m_statusLabel->setTextColor(kPlayerText);
    m_statusLabel->setFont(ui::Font::systemFont(kPlayerStatusFontSize));
    // The label covers the whole picture and lies above the bars, so it must not take touches
    // meant for them.
    m_statusLabel->setUserInteractionEnabled(false);
    m_statusLabel->setHidden(true);
    m_playerView->addSubview(m_statusLabel);

    // Centred by halving what is left over: on a width of 320, x is (320 - 60) / 2 = 130. Flexible
    // margins on all four sides keep it centred when the picture is resized.
    m_playBackButton = new ui::Button(ui::Rect((bounds.size.width - kPlayerPlayBackSize) / 2,
                                               (bounds.size.height - kPlayerPlayBackSize) / 2, kPlayerPlayBackSize,
                                               kPlayerPlayBackSize));
    m_playBackButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                          | ui::FlexibleBottomMargin);
    m_playBackButton->setHidden(true);
    m_playerView->addSubview(m_playBackButton);
}

void PlayerController::buildPlaceholder(const ui::Rect &bounds)
{
    // The placeholder is one hidden layer holding a background, a small picture and a text, so
    // showing or hiding this view switches all three together.
    m_perLoadingView = new ui::View(bounds);
    m_perLoadingView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_perLoadingView->setHidden(true);
    m_playerView->addSubview(m_perLoadingView);
    m_perLoadingBgView = new ui::ImageView(ui::Rect(0, 0, bounds.size.width, bounds.size.height));
    m_perLoadingBgView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_perLoadingBgView->setContentMode(ui::ContentMode::Center);
    m_perLoadingView->addSubview(m_perLoadingBgView);

    m_perLoadingImage = new ui::ImageView(ui::Rect((bounds.size.width - kPlayerPlaceholderGifSize) / 2,
                                                   (bounds.size.height - kPlayerPlaceholderGifSize) / 2,
                                                   kPlayerPlaceholderGifSize, kPlayerPlaceholderGifSize));
    m_perLoadingImage->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin
                                           | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    m_perLoadingView->addSubview(m_perLoadingImage);

    // Starts where the centred picture ends. With a height of 320 the picture spans 140 to 180,
    // and (320 + 40) / 2 = 180 is the top of the text.
    m_perLoadingLable = new ui::Label(ui::Rect(0, (bounds.size.height + kPlayerPlaceholderGifSize) / 2,
                                               bounds.size.width, kPlayerBarHeight));
    m_perLoadingLable->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    m_perLoadingLable->setTextAlignment(ui::TextAlignment::Center);
    m_perLoadingLable->setTextColor(kPlayerText);
    m_perLoadingLable->setFont(ui::Font::systemFont(kPlayerPlaceholderFontSize));
    m_perLoadingView->addSubview(m_perLoadingLable);
}

void PlayerController::buildTopBar(const ui::Rect &bounds)
{
    m_normalTopBar = new ui::View(ui::Rect(0, 0, bounds.size.width, kPlayerBarHeight));
    m_normalTopBar->setAutoresizingMask(ui::FlexibleWidth);
    m_playerView->addSubview(m_normalTopBar);
    m_titleBackground = new ui::ImageView(m_normalTopBar->bounds());
    m_titleBackground->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_titleBackground->setImage(ui::imageNamed(kPlayerBarBackgroundImage));
    m_normalTopBar->addSubview(m_titleBackground);

    m_backButton = new ui::Button(ui::Rect(0, 0, kPlayerBarButtonWidth, kPlayerBarHeight));
    m_backButton->setTitle(kPlayerBackTitle, ui::ControlStateNormal);
    m_backButton->setTitleColor(kPlayerText, ui::ControlStateNormal);
    m_backButton->addTarget(ui::TouchUpInside, this, [this] { backButtonClick(); });
    m_normalTopBar->addSubview(m_backButton);

    // The right-hand items are placed from the right edge inwards, and the title takes what
    // remains. On a width of 568, settingsX is 518, slowX is 474 and rateX is 414, which leaves
    // the title 414 - 44 = 370. A new item has to be worked into this chain.
    const double settingsX = bounds.size.width - kPlayerSettingsWidth - kPlayerBarMargin;
    const double slowX = settingsX - kPlayerBarButtonWidth;
    const double rateX = slowX - kPlayerRateWidth;
    m_barTitle = new ui::Label(ui::Rect(kPlayerBarButtonWidth, 0, rateX - kPlayerBarButtonWidth, kPlayerBarHeight));
    // The title alone absorbs a change of width; the items to its right have a flexible left
    // margin and so keep their distance from the right edge.
    m_barTitle->setAutoresizingMask(ui::FlexibleWidth);
    m_barTitle->setTextColor(kPlayerText);
    m_barTitle->setFont(ui::Font::systemFont(kPlayerTitleFontSize));
    m_normalTopBar->addSubview(m_barTitle);

    m_downloadRate = new ui::Label(ui::Rect(rateX, 0, kPlayerRateWidth, kPlayerBarHeight));
    m_downloadRate->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_downloadRate->setTextColor(kPlayerText);
    m_downloadRate->setFont(ui::Font::systemFont(kPlayerRateFontSize));
    m_downloadRate->setTextAlignment(ui::TextAlignment::Right);
    m_normalTopBar->addSubview(m_downloadRate);

    m_slowButton = new ui::Button(ui::Rect(slowX, 0, kPlayerBarButtonWidth, kPlayerBarHeight));
    m_slowButton->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_slowButton->setImage(ui::imageNamed(kPlayerSlowImage), ui::ControlStateNormal);
    m_slowButton->addTarget(ui::TouchUpInside, this, [this] { playbackSlowAction(); });
    m_normalTopBar->addSubview(m_slowButton);

    // Lower than the bar and centred in it: (36 - 22) / 2 = 7 points above and below.
    m_settingsButton = new ui::Button(ui::Rect(settingsX, (kPlayerBarHeight - kPlayerSettingsHeight) / 2,
                                               kPlayerSettingsWidth, kPlayerSettingsHeight));
    m_settingsButton->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_settingsButton->addTarget(ui::TouchUpInside, this, [this] { settingBtnClick(); });
    m_normalTopBar->addSubview(m_settingsButton);
}

void PlayerController::buildInlineBar(const ui::Rect &bounds)
{
    m_verticalPlayerControlBar = new ui::View(ui::Rect(0, 0, bounds.size.width, kPlayerBarHeight));
    m_verticalPlayerControlBar->setAutoresizingMask(ui::FlexibleWidth);
    m_verticalPlayerView->addSubview(m_verticalPlayerControlBar);

    // Takes the last 44 points of the bar, with the enlarge button directly to its left: on a
    // width of 320 they start at 276 and 232. Its pictures, visibility and action are set in
    // viewDidLoad.
    m_verticalPlayerCloseBtn = new ui::Button(
        ui::Rect(bounds.size.width - kPlayerBarButtonWidth, 0, kPlayerBarButtonWidth, kPlayerBarHeight));
    m_verticalPlayerCloseBtn->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_verticalPlayerControlBar->addSubview(m_verticalPlayerCloseBtn);

    m_enlargeBtn = new ui::Button(ui::Rect(bounds.size.width - 2 * kPlayerBarButtonWidth, 0, kPlayerBarButtonWidth,
                                           kPlayerBarHeight));
    m_enlargeBtn->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_enlargeBtn->setImage(ui::imageNamed(kPlayerEnlargeImage), ui::ControlStateNormal);
    m_enlargeBtn->addTarget(ui::TouchUpInside, this, [this] { enlargeClick(); });
    m_verticalPlayerControlBar->addSubview(m_enlargeBtn);
}

void PlayerController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    m_normalTopBar->setUserInteractionEnabled(true);
    view()->setFrame(ui::Screen::bounds());
    m_isAutoProgress = true;
    m_settingsButton->setHidden(m_isLocalPlay);
    m_barTitle->setText(QString());
    // Schedules the first hiding of the controls, so they disappear even if the user never touches
    // the player.
    operationViewWillMiss();

    // Created only here. Once removeServers has deleted it, the periodic refresh does not come
    // back for this player.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refreshTimer(); });
    m_refreshTimer->start();

    m_verticalPlayerCloseBtn->setHidden(m_isCloseBtnHidden);
    m_verticalPlayerCloseBtn->setImage(ui::imageNamed(kPlayerCloseImage), ui::ControlStateNormal);
    m_verticalPlayerCloseBtn->setImage(ui::imageNamed(kPlayerCloseHighlightedImage), ui::ControlStateHighlighted);
    m_verticalPlayerCloseBtn->addTarget(ui::TouchUpInside, this, [this] { closeButtonClick(); });

    m_settingsButton->setCornerRadius(kPlayerSettingsCorner);
    m_settingsButton->setBorderWidth(kPlayerSettingsBorder);
    m_settingsButton->setBorderColor(kxcolor::kx_colorWithHexString(kPlayerSettingsColor));
    // Only a blank start: initPlayerView below fills in the title of the default resolution, as it
    // does for the bar title cleared above.
    m_settingsButton->setTitle(QString(), ui::ControlStateNormal);
    m_settingsButton->setTitleColor(kxcolor::kx_colorWithHexString(kPlayerSettingsColor), ui::ControlStateNormal);
    m_settingsButton->setTitleColor(kxcolor::kx_colorWithHexString(kPlayerSettingsSelectedColor), ui::ControlStateSelected);

    // Has to follow the set-up above, because it writes the resolution and video titles that were
    // just cleared and, in the full-screen form, may already start the movie.
    initPlayerView();
    attachGestures();
    // A signal connection with the player as its context, so it ends by itself when the player is
    // destroyed.
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [this] { reachabilityChanged(); });
}

void PlayerController::closeButtonClick()
{
    // Closes the resolution chooser and then leaves the rest to the owner: the movie is not
    // stopped here, so the owner's block decides what becomes of it.
    setepButtonNormal();
    if (m_verticalPlayerClose)
        m_verticalPlayerClose();
}

void PlayerController::initPlayerView()
{
    // If an owner calls this before the view is loaded, this line runs viewDidLoad and with it a
    // complete nested pass. The outer call then finds the picture placed and returns at the check
    // below.
    ui::View *root = view(); // loads the view, which runs this once already
    root->setBackgroundColor(kPlayerBackground);
    setCurrentResolutionType(PlayerAddressChoice::defautlResolutionType());
    // A picture that already has a superview marks the set-up as done. A repeated call therefore
    // only takes the default resolution again, and does not build a second set of error views or
    // start another movie.
    if (m_playerView->superview())
        return;

    buildErrorViews();
    // The one place where the form decides the first container, which is why the player type must
    // be set by now.
    ui::View *container = m_playerType == Inline ? m_verticalPlayerView.data() : root;
    m_playerView->setFrame(ui::Rect(0, 0, container->bounds().size.width, container->bounds().size.height));
    m_playerView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    container->addSubview(m_playerView);
    // Behind its siblings, so that the inline control bar, which is a subview of the container and
    // not of the picture, stays visible and can be tapped.
    container->sendSubviewToBack(m_playerView);
    m_barTitle->setText(m_videoTitle);
    // Done before a movie is created below, so at this point only the application's notifications
    // are observed.
    observeApplication();
    if (m_playerType == Inline) {
        narrowInlineBar();
        placeBarsForForm();
    }

    if (m_video && m_flowState != KXVideoPlayFlowScript) {
        // The inline owner's start makes a movie of its own: one made here
        // would only be shut down unplayed (or, without an address, be a
        // movie where there is nothing to play).
        if (m_playerType == FullScreen) {
            // Searching is allowed here, so a video without an address at the default resolution
            // can still start with another one.
            createMovie(getVideoURLBySourceType(PlayerAddressChoice::defautlResolutionType(), true));
            startPreparation();
        }
        return;
    }
    // Reached without a record or in the script state. The full-screen form reports the failure at
    // once; the inline form only shows the loading text, and isPlayerAbleToStart reports it when
    // the owner asks.
    showActivity(LoadingText);
    if (m_playerType == FullScreen)
        playerPlaybackError();
}

bool PlayerController::isPlayerAbleToStart()
{
    // The same condition under which initPlayerView goes on to play; the two have to be changed
    // together.
    if (m_video && m_flowState != KXVideoPlayFlowScript)
        return true;
    showActivity(LoadingText);
    playerPlaybackError();
    return false;
}

// --- Control by owners ----------------------------------------------------------

bool PlayerController::isPlaying() const { return m_movie && m_movie->isPlaying(); }

void PlayerController::pausePlayer()
{
    // Runs even when nothing is playing, so each call gives the controls a fresh delay before they
    // hide.
    operationViewWillMiss();
    if (!isPlaying())
        return;
    showPlaybackInfoWithPicture(QStringLiteral("暂停"));
    m_movie->pause();
}

void PlayerController::stopPlayer()
{
    // The movie object stays in m_movie after this; letting go of it is left to tearDownMovie.
    if (m_movie) {
        m_movie->pause();
        m_movie->stop();
    }
    // A hide still scheduled would otherwise act on the controls after playback has stopped.
    cancelHiding();
    // The path ends in the media cache's own folder, so the other files of the library folder are
    // not touched. removeRecursively deletes that folder itself too, so whoever writes there next
    // has to create it again.
    QDir cache(KXCommons::getLibraryOtherFilePath() + '/' + MediaCacheFolder);
    cache.mkpath(QStringLiteral("."));
    cache.removeRecursively();
}

void PlayerController::removeServers()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    tearDownMovie();
    // Deleting through the QPointer makes a second call harmless: the pointer has become null by
    // then, and deleting null does nothing.
    delete m_refreshTimer.data();
}

void PlayerController::setCurrentPlaybackTime(int seconds)
{
    // Taken over even without a movie, so a following storePosition saves this value. It is not
    // compared with the duration.
    m_curPosition = seconds;
    if (m_movie)
        m_movie->setCurrentPlaybackTime(seconds);
}

// --- Full screen -------------------------------------------------------------------

ui::InterfaceOrientationMask PlayerController::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationMaskLandscape;
}

ui::InterfaceOrientation PlayerController::preferredInterfaceOrientationForPresentation() const
{
    return ui::InterfaceOrientation::LandscapeRight;
}

bool PlayerController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
{
    return orientation == ui::InterfaceOrientation::LandscapeLeft
        || orientation == ui::InterfaceOrientation::LandscapeRight;
}

void PlayerController::enlargeClick()
{
    // The owner's block runs before anything is moved, while the picture is still in the inline
    // container.
    if (m_verticalPlayerEnlarge)
        m_verticalPlayerEnlarge();
    m_isFullScreen = true;
    // A player that is itself presenting another screen stays where it is, and so does one without
    // a different root controller to present it.
    if (presentedViewController())
        return;
    ui::ViewController *root = KXAppEngine::shareEngine().currentRootViewController();
    if (!root || root == this)
        return;
    // The completion runs after the animation, when the player may be gone, so it holds a QPointer
    // and not a bare pointer.
    const QPointer<PlayerController> self(this);
    root->presentViewController(this, true, [self] {
        if (!self)
            return;
        ui::View *full = self->view();
        self->m_playerView->setFrame(ui::Rect(0, 0, full->bounds().size.width, full->bounds().size.height));
        if (self->m_movie)
            self->m_movie->view()->setFrame(self->m_playerView->bounds());
        // Adding the picture here takes it out of the inline container, since a view has one
        // superview. The move waits for the presentation to finish, and the movie is never stopped
        // for it.
        full->addSubview(self->m_playerView);
        full->sendSubviewToBack(self->m_playerView);
    });
    // Not part of the completion, so the controls appear without waiting for the animation.
    showOtherViewImmediately();
}

void PlayerController::dismissPlayerControllerCompletion(std::function<void()> completion)
{
    setepButtonNormal();
    // Read before the dismissal begins, because dismissing changes the answer.
    const bool presented = presentingViewController() != nullptr;
    const QPointer<PlayerController> self(this);
    if (presented) {
        // The inline form is claimed again before the owner's completion runs, so that code meets
        // a player that is already held. The completion is called even if the player has gone in
        // the meantime.
        dismissViewControllerAnimated(true, [self, completion = std::move(completion)] {
            if (self)
                self->keepWhileInline();
            if (completion)
                completion();
        });
    } else if (completion) {
        // With no presentation to end, the completion runs right here, before the picture is put
        // back or the movie torn down below.
        completion();
    }
    // Cleared before the bars are placed, so that isFullScreen() already answers false for the
    // inline form.
    m_isFullScreen = false;

    if (m_playerType == Inline) {
        placeBarsForForm();
        // The picture returns to its container at once, without waiting for the dismissal to
        // finish, and again goes behind the inline bar.
        ui::View *container = m_verticalPlayerView;
        m_playerView->setFrame(ui::Rect(0, 0, container->bounds().size.width, container->bounds().size.height));
        container->addSubview(m_playerView);
        container->sendSubviewToBack(m_playerView);
        if (m_movie)
            m_movie->view()->setFrame(m_playerView->bounds());
        return;
    }
    // Must come first: quicklyStopMovie resets the displayed position, and storing after it would
    // save 0 instead of, say, 95 seconds.
    storePosition();
    quicklyStopMovie();
    // Before removeServers, which lets go of the movie that this call still has to pause and stop.
    stopPlayer();
    removeServers();
    ui::Application::sharedApplication()->endReceivingRemoteControlEvents();
    resignFirstResponder();
}

// An inline player belongs to its owner: once its presentation lets it go,
// something must hold it, or it would be released as an unclaimed screen.
void PlayerController::keepWhileInline()
{
    // An existing parent is left alone. The keeper is a member of this same object, so the
    // destructor has to undo this link before members are destroyed.
    if (m_playerType == Inline && !parent())
        setParent(&m_inlineKeeper);
}

void PlayerController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Remote-control events go to the first responder, so the player takes that role before it
    // asks for them. dismissPlayerControllerCompletion gives both back for the full-screen form.
    becomeFirstResponder();
    ui::Application::sharedApplication()->beginReceivingRemoteControlEvents();
}

void PlayerController::touchesBegan(const ui::TouchSet &touches, const ui::Event &event)
{
    view()->endEditing(true);
    ui::ViewController::touchesBegan(touches, event);
}

void PlayerController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    ui::Application::sharedApplication()->setStatusBarHidden(false);
}

// --- Application activity ----------------------------------------------------------

void PlayerController::observeApplication()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    // Clears earlier registrations, so calling this again does not make each handler run twice. It
    // removes everything registered for this player, which is why the movie's observations are
    // renewed at the end.
    center.removeObserver(this);
    const QVariant application = playerSender(ui::Application::sharedApplication());
    center.addObserver(this, ui::Application::DidBecomeActiveNotification, application, fnd::Dispatch::mainQueue(),
                       [this](const fnd::Notification &) { applicationDidBecomeActive(); });
    center.addObserver(this, ui::Application::WillResignActiveNotification, application, fnd::Dispatch::mainQueue(),
                       [this](const fnd::Notification &) { applicationWillResignActive(); });
    // The movie's own observations went with the others.
    if (m_movie)
        observeMovie();
}

void PlayerController::applicationWillResignActive()
{
    if (m_isGameEventPush)
        return;
    // The pending hide is dropped because the controls are hidden immediately by the next line.
    cancelHiding();
    disMissOtherView();
    if (m_movie)
        m_movie->pause();
}

void PlayerController::applicationDidBecomeActive()
{
    if (m_isGameEventPush || !m_movie)
        return;
    // A movie that went inactive before it was ready is prepared again and not told to play yet.
    if (!m_movie->isPreparedToPlay()) {
        startPreparation();
        return;
    }
    // Resumes by itself only over WiFi; on a mobile connection the movie stays paused until
    // someone starts it. Why it was paused plays no part in the decision.
    if (!m_movie->isPlaying() && fnd::Reachability::shared().isReachableViaWiFi())
        setPlayerPlayback(true);
}

// --- Play position -------------------------------------------------------------------

void PlayerController::restorePosition()
{
    if (!m_video)
        return;
    // The table holds whole seconds. Zero or less counts as nothing saved, and a live video has no
    // position to return to.
    const qint64 saved = KXDBManager().getPlayBackTimeWith(*m_video);
    if (saved <= 0 || m_video->is_live == QStringLiteral("1"))
        return;
    // Kept in milliseconds and divided back for the seek: 90 seconds become 90000 and then 90
    // again. The seek needs a movie that is already playing, so this must be called after playback
    // has begun.
    m_currentPos = saved * 1000;
    if (isPlaying())
        m_movie->setCurrentPlaybackTime(double(m_currentPos / 1000));
    // Not kept for later: a movie that is not playing now starts from the beginning.
    m_currentPos = 0;
}

void PlayerController::storePosition()
{
    if (!m_video)
        return;
    // Writes the position as text into the shared record too, so everyone holding the same record
    // sees it, and then saves the record. The value is the last one sampled, in whole seconds.
    m_video->playbackTime = QString::number(m_curPosition);
    KXDBManager().insertVideoPlayinfoWith(*m_video);
}
