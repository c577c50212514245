#include "video/PlayerController.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerAddressChoice.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "foundation/Dispatch.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

#include <cmath>

namespace {

constexpr double kPlayerBarHeight = 36;
constexpr double kPlayerBarMargin = 10;
constexpr double kPlayerCloseWidth = 50;
constexpr double kPlayerTitleFontSize = 14;
constexpr double kPlayerStatusFontSize = 13;
constexpr double kPlayerInlineAspect = 9.0 / 16.0;
const QColor kPlayerBackground = Qt::black;
const QColor kPlayerBarBackground = QColor(0, 0, 0, 140);
const QColor kPlayerText = Qt::white;

} // namespace

PlayerController::PlayerController(std::shared_ptr<KXVideoDatas> video) { setVideoData(std::move(video)); }

void PlayerController::setVideoData(std::shared_ptr<KXVideoDatas> video)
{
    m_video = std::move(video);
    if (m_video)
        m_flowState = videoPlayFlowStateFor(m_video->parse_type, m_flowState);
}

void PlayerController::setCurrentResolutionType(int resolution)
{
    if (resolution >= int(KXVideoResolution::SD) && resolution <= int(KXVideoResolution::SHD))
        m_resolution = KXVideoResolution::Resolution(resolution);
}

PlayerController::~PlayerController()
{
    tearDownMovie();
    // The view goes with its player: its close button would call a player
    // that is gone.
    if (m_view)
        m_view->removeFromSuperview();
}

void PlayerController::setVideoTitle(const QString &title)
{
    m_videoTitle = title;
    if (m_titleLabel)
        m_titleLabel->setText(title);
}

void PlayerController::initPlayerView()
{
    if (m_view)
        return;
    const ui::Rect screen = ui::Screen::bounds();
    const ui::Rect frame = isFullScreen()
        ? screen
        : ui::Rect(0, 0, screen.size.width, screen.size.width * kPlayerInlineAspect);
    m_view = new ui::View(frame);
    m_view->setOwner(this);
    m_view->setBackgroundColor(kPlayerBackground);
    m_view->setClipsToBounds(true);
    const ui::Rect bounds(0, 0, frame.size.width, frame.size.height);

    m_coverView = new ui::ImageView(bounds);
    m_coverView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_view->addSubview(m_coverView);
    if (m_video)
        kxwebimage::kx_setImageWithURL(m_coverView, m_video->image_url, KXPlaceholderTypeVideoLarge);

    m_statusLabel = new ui::Label(bounds);
    m_statusLabel->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
    m_statusLabel->setTextColor(kPlayerText);
    m_statusLabel->setFont(ui::Font::systemFont(kPlayerStatusFontSize));
    m_statusLabel->setHidden(true);
    m_view->addSubview(m_statusLabel);

    m_barView = new ui::View(ui::Rect(0, 0, bounds.size.width, kPlayerBarHeight));
    m_barView->setAutoresizingMask(ui::FlexibleWidth);
    m_barView->setBackgroundColor(kPlayerBarBackground);
    m_view->addSubview(m_barView);

    m_titleLabel = new ui::Label(ui::Rect(kPlayerBarMargin, 0,
                                          bounds.size.width - 2 * kPlayerBarMargin - kPlayerCloseWidth,
                                          kPlayerBarHeight));
    m_titleLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_titleLabel->setTextColor(kPlayerText);
    m_titleLabel->setFont(ui::Font::systemFont(kPlayerTitleFontSize));
    m_titleLabel->setText(m_videoTitle);
    m_barView->addSubview(m_titleLabel);

    m_closeButton = new ui::Button(
        ui::Rect(bounds.size.width - kPlayerCloseWidth, 0, kPlayerCloseWidth, kPlayerBarHeight));
    m_closeButton->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_closeButton->setTitle(CloseTitle, ui::ControlStateNormal);
    m_closeButton->setTitleColor(kPlayerText, ui::ControlStateNormal);
    m_closeButton->addTarget(ui::TouchUpInside, this, [this] {
        if (m_verticalPlayerClose)
            m_verticalPlayerClose();
    });
    m_barView->addSubview(m_closeButton);
}

bool PlayerController::isPlayerAbleToStart()
{
    if (m_video && !KXVideoResolution::withAddress(*m_video).isEmpty()) {
        showStatus(QString());
        return true;
    }
    showStatus(LoadingText);
    failLater();
    return false;
}

void PlayerController::changeToCurrentVideoSourceWithAutoSearch(bool autoSearch)
{
    if (m_video) {
        for (KXVideoResolution::Resolution resolution :
             PlayerAddressChoice::searchOrder(PlayerAddressChoice::defautlResolutionType(), autoSearch)) {
            m_resolution = resolution; // the last one tried stays when none plays
            if (play(resolution))
                return;
        }
    }
    showStatus(LoadingText);
    failLater();
}

bool PlayerController::changeToPlayLowerResolution()
{
    if (!m_video)
        return false;
    const int from = currentResolutionType();
    for (int r = from - 1; r >= int(KXVideoResolution::SD) && from - r <= MaxStepsDown; --r) {
        if (play(KXVideoResolution::Resolution(r)))
            return true;
    }
    return false;
}

void PlayerController::stopLoading() { showStatus(QString()); }

int PlayerController::currentResolutionType() const
{
    return int(m_resolution.value_or(PlayerAddressChoice::defautlResolutionType()));
}

bool PlayerController::play(KXVideoResolution::Resolution resolution)
{
    const QUrl url = PlayerAddressChoice::urlForAddress(PlayerAddressChoice::addressFor(*m_video, resolution));
    if (url.isEmpty())
        return false;
    tearDownMovie();
    initPlayerView();
    m_positionSet = false;
    m_position = 0;
    m_resolution = resolution;
    m_movie = std::make_unique<media::MoviePlayer>(url, PlayerAddressChoice::optionsByPelagrid());
    if (m_titleLabel)
        m_titleLabel->setText(QStringLiteral("%1【%2】").arg(m_videoTitle, KXVideoResolution::title(resolution)));
    const QObject *movie = m_movie.get();
    m_movieObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        this, media::PlaybackDidFinishNotification, QVariant::fromValue(const_cast<QObject *>(movie)),
        fnd::Dispatch::mainQueue(), [this](const fnd::Notification &n) { movieFinished(n); });
    media::MovieView *movieView = m_movie->view();
    movieView->setFrame(ui::Rect(0, 0, m_view->bounds().size.width, m_view->bounds().size.height));
    movieView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_view->insertSubviewAboveSubview(movieView, m_coverView);
    m_coverView->setHidden(true);
    showStatus(QString());
    m_movie->play();
    return true;
}

void PlayerController::movieFinished(const fnd::Notification &notification)
{
    const int reason = notification.userInfo.value(media::FinishReasonKey).toInt();
    if (reason != int(media::FinishReason::Error))
        return;
    // The delegate decides what follows (another resolution, the web page),
    // which may replace this movie; not from inside its own notification.
    failLater();
}

void PlayerController::failLater()
{
    fnd::Dispatch::main(
        [this] {
            if (m_delegate)
                m_delegate->playerVCPlayError();
        },
        this);
}

void PlayerController::stopPlayer()
{
    if (!m_movie)
        return;
    if (!m_positionSet)
        m_position = int(std::floor(m_movie->currentPlaybackTime()));
    m_movie->stop();
}

void PlayerController::quicklyStopMovie()
{
    if (!m_movie)
        return;
    if (!m_positionSet)
        m_position = int(std::floor(m_movie->currentPlaybackTime()));
    m_movie->shutdown();
}

void PlayerController::removeServers()
{
    tearDownMovie();
    if (m_coverView)
        m_coverView->setHidden(false);
}

void PlayerController::tearDownMovie()
{
    if (m_movieObserver.isValid()) {
        fnd::NotificationCenter::defaultCenter().removeObserver(m_movieObserver);
        m_movieObserver = {};
    }
    if (!m_movie)
        return;
    if (!m_positionSet)
        m_position = int(std::floor(m_movie->currentPlaybackTime()));
    if (QPointer<media::MovieView> movieView = m_movie->view())
        movieView->removeFromSuperview();
    m_movie->shutdown();
    m_movie.reset();
    m_resolution.reset();
}

int PlayerController::currentPlaybackTime() const
{
    if (m_movie && !m_positionSet)
        return int(std::floor(m_movie->currentPlaybackTime()));
    return m_position;
}

void PlayerController::setCurrentPlaybackTime(int seconds)
{
    m_position = seconds;
    m_positionSet = true;
    if (m_movie)
        m_movie->setCurrentPlaybackTime(seconds);
}

void PlayerController::showStatus(const QString &text)
{
    if (!m_statusLabel)
        return;
    m_statusLabel->setText(text);
    m_statusLabel->setHidden(text.isEmpty());
}
