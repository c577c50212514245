/*
 * Shows a video as a poster with a play button and creates the movie player only when playback is
 * first asked for. The cell owns the player and listens to its notifications, which drive the
 * loading shade, the spinner and the play button. When a movie ends or fails the player is
 * dropped, and the next tap builds a new one from the stored address. Player observers live as
 * long as one player, application observers as long as the cell. Every path that lets go of a
 * player must also remove its observers and shut it down.
 */
#include "herodb/HeroVideoCell.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxthemeimage.h"
#include "core/kxwebimage.h"
#include "core/LineView.h"

#include "foundation/Log.h"
#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/controllers/Application.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"

#include <QMetaObject>
#include <QUrl>

namespace {

constexpr int kHeroVideoCellPosterPlaceholder = 12;
constexpr int kHeroVideoCellLogLevel = 4; // information
constexpr double kHeroVideoCellPlaySide = 48;
constexpr double kHeroVideoCellLineHeight = 0.5;

const QString kHeroVideoCellBackgroundKey = QStringLiteral("B5");
const QString kHeroVideoCellLineKey = QStringLiteral("L2");
// Names the theme's image lookup is asked for, not display text, so they are not to be translated.
const QString kHeroVideoCellPlayImage = QStringLiteral("广场-视频播放图标");
const QString kHeroVideoCellPlayPressedImage = QStringLiteral("广场-视频播放图标-按下");
const QColor kHeroVideoCellPosterBackground(0, 0, 0);
// Black at an alpha of 128 out of 255, about half, so the picture stays visible under the shade.
const QColor kHeroVideoCellLoadingBackground(0, 0, 0, 128);

// Wraps the sender as a plain QObject pointer whatever its class, so player and application are
// passed to the notification centre in the same form.
QVariant heroVideoCellSender(QObject *object)
{
    return QVariant::fromValue(object);
}

} // namespace

// The qualified call builds the subviews during construction, so the other methods can use them
// without null checks.
HeroVideoCell::HeroVideoCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    HeroVideoCell::awakeFromNib();
}

HeroVideoCell::~HeroVideoCell()
{
    // Observers go first, so that nothing the shutdown sets off can call back into a cell that is
    // being destroyed.
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const auto &token : m_applicationObservers)
        center.removeObserver(token);
    removePlayerObservers();
    // A cell that goes with its player playing ends it here: nothing else
    // would stop its reading thread.
    if (m_player)
        m_player->shutdown();
}

// The order of the addSubview calls is the stacking order: poster, big button, shade, spinner,
// play button. The movie view is slipped in between poster and big button later. The bottom line
// belongs to the cell itself, outside the clipped container.
void HeroVideoCell::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kHeroVideoCellBackgroundKey);

    m_containerView = new ui::View();
    m_containerView->setBackgroundColor(kHeroVideoCellPosterBackground);
    m_containerView->setClipsToBounds(true);
    contentView()->addSubview(m_containerView);

    m_bgImageView = new ui::ImageView();
    m_bgImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_bgImageView->setClipsToBounds(true);
    m_containerView->addSubview(m_bgImageView);

    m_bigPlayBtn = new ui::Button();
    m_bigPlayBtn->addTarget(ui::TouchUpInside, this, [this] { bigButtonClicked(m_bigPlayBtn); });
    m_containerView->addSubview(m_bigPlayBtn);

    // Over the big button but letting its taps through.
    m_loadBackgroundView = new ui::View();
    m_loadBackgroundView->setBackgroundColor(kHeroVideoCellLoadingBackground);
    m_loadBackgroundView->setUserInteractionEnabled(false);
    m_loadBackgroundView->setHidden(true);
    m_containerView->addSubview(m_loadBackgroundView);

    m_indicator = new ui::ActivityIndicator(ui::ActivityIndicator::Style::White);
    m_indicator->setHidesWhenStopped(true);
    m_indicator->setUserInteractionEnabled(false);
    m_containerView->addSubview(m_indicator);

    m_playButton = new ui::Button(ui::Rect(0, 0, kHeroVideoCellPlaySide, kHeroVideoCellPlaySide));
    applyPlayPictures();
    m_playButton->addTarget(ui::TouchUpInside, this, [this] { play(m_playButton); });
    m_containerView->addSubview(m_playButton);

    m_bottomLine = new LineView();
    m_bottomLine->setConfigBackground(kHeroVideoCellLineKey);
    addSubview(m_bottomLine);
}

// The pictures are fetched from the current theme at the time of the call, so this must run again
// after each theme change.
void HeroVideoCell::applyPlayPictures()
{
    m_playButton->setImage(kxthemeimage::sw_theme_imageNamed(kHeroVideoCellPlayImage), ui::ControlStateNormal);
    m_playButton->setImage(kxthemeimage::sw_theme_imageNamed(kHeroVideoCellPlayPressedImage),
                           ui::ControlStateHighlighted);
}

void HeroVideoCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kHeroVideoCellBackgroundKey);
    applyPlayPictures();
    m_bottomLine->viewSwitchTheme();
}

void HeroVideoCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    m_containerView->setFrame(area);
    // The container's children use its own coordinates, so their frame starts at zero wherever the
    // container lies.
    const ui::Rect inner(0, 0, area.size.width, area.size.height);
    m_bgImageView->setFrame(inner);
    m_bigPlayBtn->setFrame(inner);
    m_loadBackgroundView->setFrame(inner);
    const ui::Point middle(inner.size.width / 2, inner.size.height / 2);
    // Only the centre is set: the play button keeps the 48 by 48 it was created with.
    m_playButton->setCenter(middle);
    m_indicator->setCenter(middle);
    // Placed in the cell's coordinates. In a cell 200 high the line starts at 199.5.
    m_bottomLine->setFrame(ui::Rect(0, bounds().size.height - kHeroVideoCellLineHeight, bounds().size.width,
                                    kHeroVideoCellLineHeight));
}

void HeroVideoCell::setVideoBackgroundImageWithUrl(const QString &imageUrl, const QString &videoUrl)
{
    m_imageUrl = imageUrl;
    kxwebimage::kx_setImageWithURL(m_bgImageView, imageUrl, kHeroVideoCellPosterPlaceholder);
    // Only stored here and read when initVideoPlayer builds a player. A player that already exists
    // keeps the address it was made with.
    m_videoUrl = videoUrl;
}

void HeroVideoCell::initVideoPlayer()
{
    media::MoviePlayer::setLogReport(false);
    media::MoviePlayer::setLogLevel(kHeroVideoCellLogLevel);
    m_player = std::make_unique<media::MoviePlayer>(QUrl(m_videoUrl));
    // Observers are in place before preparation starts, so its notifications are not missed.
    addObserversToplayer();
    m_player->setShouldAutoplay(true);
    m_player->prepareToPlay();
    media::MovieView *movieView = m_player->view();
    movieView->setFrame(ui::Rect(0, 0, m_containerView->frame().size.width, m_containerView->frame().size.height));
    // Above the poster, which it covers, and below the big button, which keeps receiving the taps.
    m_containerView->insertSubviewBelowSubview(movieView, m_bigPlayBtn);
}

void HeroVideoCell::addObserversToplayer()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    // Naming the player as sender limits these observers to it, so other cells' players do not
    // move this cell's controls.
    const QVariant player = heroVideoCellSender(m_player.get());
    const auto watch = [&](const QString &name, void (HeroVideoCell::*handler)(const fnd::Notification &)) {
        m_playerObservers.push_back(center.addObserver(
            this, name, player, fnd::Dispatch::mainQueue(),
            [this, handler](const fnd::Notification &notification) { (this->*handler)(notification); }));
    };
    watch(media::IsPreparedToPlayDidChangeNotification, &HeroVideoCell::playerPreparedToPlayDidChange);
    watch(media::LoadStateDidChangeNotification, &HeroVideoCell::playerLoadStateChanged);
    watch(media::PlaybackDidFinishNotification, &HeroVideoCell::playerDidFinish);

    // The application's notifications are watched once per cell, whatever
    // number of players it goes through.
    if (!m_applicationObservers.empty())
        return;
    const QVariant application = heroVideoCellSender(ui::Application::sharedApplication());
    m_applicationObservers.push_back(center.addObserver(
        this, ui::Application::DidEnterBackgroundNotification, application, fnd::Dispatch::mainQueue(),
        [this](const fnd::Notification &notification) { applicationEnterBackground(notification); }));
    m_applicationObservers.push_back(center.addObserver(
        this, ui::Application::DidBecomeActiveNotification, application, fnd::Dispatch::mainQueue(),
        [this](const fnd::Notification &notification) { applicationBecomeActive(notification); }));
}

// The sender may be null, in which case no button is hidden. Creating the player here, not when
// the cell is filled, means a cell that is only scrolled past costs no player.
void HeroVideoCell::play(ui::Button *sender)
{
    if (sender)
        sender->setHidden(true);
    if (!m_player)
        initVideoPlayer();
    if (m_player->view()->isHidden())
        m_player->view()->setHidden(false);
    m_player->play();
}

void HeroVideoCell::bigButtonClicked(ui::Button *sender)
{
    if (!m_player)
        initVideoPlayer();
    if (m_player->view()->isHidden())
        m_player->view()->setHidden(false);
    // Pauses only if the button is unselected and the player is playing; each other case plays.
    // After a start through the play button, the first tap pauses and selects, and the next
    // resumes and unselects.
    const bool playing = sender && !sender->isSelected() && m_player->isPlaying();
    if (playing) {
        m_playButton->setHidden(false);
        m_player->pause();
    } else {
        m_playButton->setHidden(true);
        m_player->play();
    }
    if (sender)
        sender->setSelected(!sender->isSelected());
}

// Deletes the player at once, unlike dropPlayer, so it must not be called from within one of the
// player's own notifications. Harmless without a player.
void HeroVideoCell::destroyPlayer()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->shutdown();
    removePlayerObservers();
    m_player.reset();
}

void HeroVideoCell::playerPause()
{
    if (!m_player)
        return;
    m_player->pause();
    m_playButton->setHidden(false);
    m_loadBackgroundView->setHidden(true);
    m_indicator->stopAnimating();
}

void HeroVideoCell::playerPreparedToPlayDidChange(const fnd::Notification &)
{
    m_loadBackgroundView->setHidden(true);
    m_indicator->startAnimating();
}

void HeroVideoCell::playerLoadStateChanged(const fnd::Notification &)
{
    if (!m_player)
        return;
    // An exact comparison: any state other than stalled alone takes shade and spinner away.
    if (m_player->loadState() == media::LoadStateStalled) {
        m_loadBackgroundView->setHidden(false);
        m_indicator->startAnimating();
    } else {
        m_loadBackgroundView->setHidden(true);
        m_indicator->stopAnimating();
    }
}

void HeroVideoCell::playerDidFinish(const fnd::Notification &notification)
{
    // A notification without a reason reads as 0.
    const int reason = notification.userInfo.value(media::PlatformFinishReasonKey).toInt();
    switch (media::FinishReason(reason)) {
    case media::FinishReason::Ended:
        m_indicator->stopAnimating();
        m_loadBackgroundView->setHidden(true);
        // The cell has no player from here on, so the visible play button leads to a new one and
        // the movie starts over.
        dropPlayer();
        m_playButton->setHidden(false);
        break;
    case media::FinishReason::Error:
        // The message is for a lost network only; with the network reachable the cell just returns
        // to its play button.
        if (!fnd::Reachability::shared().isReachable())
            ui::Toast::showError(NetworkLostMessage);
        dropPlayer();
        m_playButton->setHidden(false);
        m_loadBackgroundView->setHidden(true);
        m_indicator->stopAnimating();
        break;
    // Other reasons are logged and the player is kept.
    default:
        fnd::log::info(QStringLiteral("playbackPlayBackDidFinish: ???: %1\n").arg(reason));
        break;
    }
}

void HeroVideoCell::applicationEnterBackground(const fnd::Notification &)
{
    if (m_player)
        m_player->pause();
}

// Does not resume the movie paused on the way to the background. The play button comes back, and a
// tap continues.
void HeroVideoCell::applicationBecomeActive(const fnd::Notification &)
{
    if (!m_player)
        return;
    m_player->setPauseInBackground(true);
    m_playButton->setHidden(false);
}

void HeroVideoCell::removePlayerObservers()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const auto &token : m_playerObservers)
        center.removeObserver(token);
    // Emptying the list makes a second call harmless, as when the destructor follows dropPlayer.
    // The application's tokens are kept apart and stay registered.
    m_playerObservers.clear();
}

void HeroVideoCell::dropPlayer()
{
    removePlayerObservers();
    // This runs inside the player's own finish notification, with the
    // player's call still on the stack: it is shut down and deleted on a
    // later turn, after that call has returned. Its view stays where it is.
    media::MoviePlayer *finished = m_player.release();
    if (!finished)
        return;
    // The lambda holds only the player, not the cell, so it still works if the cell is destroyed
    // first. Ownership was released above, so m_player is already null and a tap before this runs
    // builds a separate player.
    QMetaObject::invokeMethod(
        finished,
        [finished] {
            finished->shutdown();
            finished->deleteLater();
        },
        Qt::QueuedConnection);
}
