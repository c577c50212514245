// The player's engine: from a record and a resolution to an address, the
// movie made for it, what its notifications change and the sampled position.
#include "video/PlayerController.h"

#include "video/PlayerAddressChoice.h"
#include "video/Utilities.h"
#include "video/VSegmentSlider.h"

#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/controllers/Application.h"
#include "ui/controls/ImageNamed.h"

#include "core/kxcolor.h"

#include <cmath>

namespace {

constexpr int kMovieLogLevel = 4; // information
const QString kPlayerErrorUrl = QStringLiteral("error");
const QString kPlayerTitleFormat = QStringLiteral("%1【%2】");
const QString kPlayerLiveFlag = QStringLiteral("1");
const QString kPlaceholderBackground = QStringLiteral("1c1919");
const QString kPlaceholderImage = QStringLiteral("小屏暂位图");
const QString kLoadingFrameFormat = QStringLiteral("loadingGif%1");
constexpr int kLoadingFrameCount = 6;
constexpr double kLoadingCycleSeconds = 0.5;

// Must name every notification observeMovie watches: tearDownMovie removes observers by this list,
// and a name left out would stay registered after its movie is gone.
const QStringList &movieNotifications()
{
    static const QStringList names{media::LoadStateDidChangeNotification, media::PlaybackStateDidChangeNotification,
                                   media::PlaybackDidFinishNotification,
                                   media::IsPreparedToPlayDidChangeNotification};
    return names;
}

} // namespace

// Returns the first usable address in the search order, or an empty one without a record or a
// match. The resolution is first clamped to SD..SHD, so one above SHD becomes SHD. The search also
// changes the current resolution, so a caller that drops the result has to set the old one back,
// as resolutionChosen does.
QUrl PlayerController::getVideoURLBySourceType(int resolution, bool autoSearch)
{
    if (!m_video)
        return {};
    const auto from = KXVideoResolution::Resolution(
        std::clamp(resolution, int(KXVideoResolution::SD), int(KXVideoResolution::SHD)));
    for (KXVideoResolution::Resolution tried : PlayerAddressChoice::searchOrder(from, autoSearch)) {
        setCurrentResolutionType(tried); // the last one tried stays when none has an address
        const QString address = PlayerAddressChoice::addressFor(*m_video, tried);
        // An address made of blanks counts as missing and the search goes on.
        if (!address.trimmed().isEmpty())
            return PlayerAddressChoice::urlForAddress(address);
    }
    return {};
}

// Starts the current record from the default resolution: reset the controls, show the placeholder,
// find an address, make the movie, prepare it. A missing record or address ends in
// playerPlaybackError instead. A view that was never loaded does not count as gone, since
// loadViewIfNeeded creates it further down.
void PlayerController::changeToCurrentVideoSourceWithAutoSearch(bool autoSearch)
{
    // An answer that comes after the inline view went with the page that
    // showed it has nowhere to play: the player closes as a closed one does.
    const bool viewsGone = isViewLoaded() && !m_playerView;
    if (m_closePlayer || viewsGone) {
        stopPlayer();
        quicklyStopMovie();
        removeServers();
        // Asks for the view without loading it, as there is no point in building one just to
        // remove it.
        if (ui::View *root = viewIfLoaded())
            root->removeFromSuperview();
        return;
    }
    if (!m_video) {
        showActivity(LoadingText);
        playerPlaybackError();
        return;
    }
    loadViewIfNeeded();
    quicklyStopMovie();
    showPlaceholder();
    const QUrl url = getVideoURLBySourceType(PlayerAddressChoice::defautlResolutionType(), autoSearch);
    if (url.toString().trimmed().isEmpty()) {
        playerPlaybackError();
        return;
    }
    createMovie(url);
    startPreparation();
}

// While this view is visible, showActivity drops its texts. It stays up until
// mediaIsPreparedToPlayDidChange hides it.
void PlayerController::showPlaceholder()
{
    m_perLoadingView->setHidden(false);
    m_perLoadingView->superview()->bringSubviewToFront(m_perLoadingView);
    m_verticalPlayerView->bringSubviewToFront(m_verticalPlayerControlBar);
    m_perLoadingLable->setText(PlaceholderText);
    m_perLoadingView->setBackgroundColor(kxcolor::kx_colorWithHexString(kPlaceholderBackground));
    m_perLoadingBgView->setImage(ui::imageNamed(kPlaceholderImage));
    std::vector<ui::Image> frames;
    // Image names count from 1, loadingGif1 to loadingGif6; six frames in half a second give each
    // about 83 ms.
    for (int i = 1; i <= kLoadingFrameCount; ++i)
        frames.push_back(ui::imageNamed(kLoadingFrameFormat.arg(i)));
    m_perLoadingImage->setAnimationImages(std::move(frames));
    m_perLoadingImage->setAnimationDuration(kLoadingCycleSeconds);
    m_perLoadingImage->setHidden(false);
    m_perLoadingImage->startAnimating();
}

// Replaces the movie but does not start it; the callers follow with startPreparation. The
// resolution must be settled before the call, since the title shows its name. The play buttons
// stay disabled until a load state, the prepared notification or an error enables them.
void PlayerController::createMovie(const QUrl &url)
{
    loadViewIfNeeded();
    media::MoviePlayer::setLogReport(false);
    media::MoviePlayer::setLogLevel(kMovieLogLevel);
    // Keeps the screen awake until quicklyStopMovie turns the timer back on.
    ui::Application::sharedApplication()->setIdleTimerDisabled(true);
    setPlayButtonsEnabled(false);
    // Both values go in with one arg call, so a "%2" inside a video title is not taken for a place
    // marker.
    m_barTitle->setText(m_isLocalPlay ? m_videoTitle : kPlayerTitleFormat.arg(m_videoTitle, m_resolutionTypeString));
    // Kept for later: resolutionChosen compares against it and the error report sends it as the
    // source.
    m_videoURL = url;
    const bool live = m_video && m_video->is_live == kPlayerLiveFlag;
    for (const QPointer<ui::Slider> &slider : m_progressSld)
        if (slider)
            slider->setHidden(live);
    for (const QPointer<ui::Label> &label : m_playerPosLable)
        if (label)
            label->setHidden(live);
    // Has to come before observeMovie: observers are removed by name for this player, whichever
    // movie they belong to, so a later call would strip the new movie's too.
    tearDownMovie();
    if (m_videoURL.isEmpty())
        m_videoURL = QUrl(kPlayerErrorUrl);

    m_movie = std::make_unique<media::MoviePlayer>(m_videoURL, PlayerAddressChoice::optionsByPelagrid());
    // Registered before startPreparation so that no notification of the opening is missed.
    observeMovie();
    m_movie->setShouldAutoplay(true);
    media::MovieView *picture = m_movie->view();
    picture->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    picture->setFrame(m_playerView->bounds());
    // Index 0 puts the picture beneath the other subviews, so they stay visible on top of it.
    m_playerView->insertSubviewAtIndex(picture, 0);
    m_movie->setScalingMode(media::ScalingMode::AspectFit);
    m_movie->setPauseInBackground(true);
}

// Needs m_movie to be set. Passing it as the sender limits the handlers to this movie's
// notifications, and the main queue is used because they change views.
void PlayerController::observeMovie()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    const QVariant movie = QVariant::fromValue(static_cast<QObject *>(m_movie.get()));
    const auto watch = [&](const QString &name, std::function<void(const fnd::Notification &)> handler) {
        center.addObserver(this, name, movie, fnd::Dispatch::mainQueue(), std::move(handler));
    };
    watch(media::LoadStateDidChangeNotification, [this](const fnd::Notification &) { loadStateDidChange(); });
    watch(media::PlaybackStateDidChangeNotification,
          [this](const fnd::Notification &) { moviePlayBackStateDidChange(); });
    watch(media::PlaybackDidFinishNotification, [this](const fnd::Notification &n) { moviePlayBackDidFinish(n); });
    watch(media::IsPreparedToPlayDidChangeNotification,
          [this](const fnd::Notification &) { mediaIsPreparedToPlayDidChange(); });
}

// A local file skips the loading text and the loading flag; for other sources the flag is cleared
// once the movie is prepared.
void PlayerController::startPreparation()
{
    if (!m_movie)
        return;
    m_movie->prepareToPlay();
    m_movie->play();
    if (m_isLocalPlay)
        return;
    showActivity(LoadingText);
    m_isLoading = true;
}

// Turns the loading screen into a playing one. The notification reports a change, so the state is
// checked first.
void PlayerController::mediaIsPreparedToPlayDidChange()
{
    if (!m_movie || !m_movie->isPreparedToPlay())
        return;
    // Whole seconds, rounded to the nearest: 90.6 becomes 91. Set before refreshTimer below, which
    // divides by it.
    m_duration = int(std::lround(m_movie->duration()));
    setPlayerPlayback(true);
    stopActivity();
    m_perLoadingView->setHidden(true);
    m_playBackButton->setHidden(true);
    m_perLoadingImage->stopAnimating();
    m_verticalPlayerControlBar->setUserInteractionEnabled(true);
    m_verticalPlayerView->bringSubviewToFront(m_verticalPlayerControlBar);
    m_isLoading = false;
    restorePosition();
    m_playerView->insertSubviewAtIndex(m_movie->view(), 0);
    refreshTimer();
}

// The load state is a set of bits, so the order of the tests matters. Playable with PlaythroughOK
// takes the first branch, while Playable with Stalled counts as a stall because that is tested
// before Playable. With none of the three set, the controls stay as they are.
void PlayerController::loadStateDidChange()
{
    if (!m_movie)
        return;
    const int state = int(m_movie->loadState());
    if (state & media::LoadStatePlaythroughOK) {
        setPlayButtonsEnabled(true);
        stopActivity();
    } else if (state & media::LoadStateStalled) {
        if (!m_isLocalPlay)
            showActivity(BufferingText);
        setPlayButtonsEnabled(false);
    } else if (state & media::LoadStatePlayable) {
        setPlayButtonsEnabled(true);
        stopActivity();
    }
}

void PlayerController::moviePlayBackStateDidChange()
{
    if (m_movie && m_movie->playbackState() == media::PlaybackState::Stopped && m_finishPlay)
        m_finishPlay();
}

// Samples the position and shows it. During a stall or a drag it returns early, which keeps the
// last sample and leaves the slider under the user's finger.
void PlayerController::refreshTimer()
{
    // The layer seeks without a state of its own: a seek shows as a stall.
    if (!m_movie || m_movie->loadState() == media::LoadStateStalled || m_progressDragging)
        return;
    m_curPosition = int(std::lround(m_movie->currentPlaybackTime()));
    // Without automatic progress the position is still sampled; the sliders and labels are left
    // alone.
    if (!m_isAutoProgress)
        return;
    // The slider takes a fraction: 30 of 120 seconds gives 0.25. A duration of 0 gives 0 instead
    // of a division by zero.
    for (const QPointer<ui::Slider> &slider : m_progressSld)
        if (slider)
            slider->setValue(m_duration > 0 ? double(m_curPosition) / m_duration : 0);
    showPositions(m_duration > 0 ? double(m_curPosition) / m_duration : 0);
}

void PlayerController::setPlayerPlayback(bool play)
{
    if (!m_movie)
        return;
    if (play) {
        m_playBackButton->setHidden(true);
        m_movie->play();
        operationViewWillMiss();
    } else {
        m_movie->pause();
    }
    // A selected button stands for a playing movie.
    for (const QPointer<ui::Button> &button : m_playInactive)
        if (button)
            button->setSelected(play);
    setPlayButtonsEnabled(true);
}

// Resets the controls, the duration and the position. It does not touch m_movie, which
// tearDownMovie shuts down, and a position still needed must be stored beforehand.
void PlayerController::quicklyStopMovie()
{
    for (const QPointer<ui::Slider> &slider : m_progressSld) {
        if (!slider)
            continue;
        slider->setValue(0);
        // Plain sliders fail the cast and have no segments to clear.
        if (auto *segmented = qobject_cast<VSegmentSlider *>(slider.data()))
            segmented->setSegments({});
    }
    for (const QPointer<ui::Label> &label : m_playerPosLable)
        if (label)
            label->setText(QStringLiteral("00:00:00/00:00:00"));
    m_duration = 0;
    m_curPosition = 0;
    stopActivity();
    setPlayButtonsEnabled(true);
    ui::Application::sharedApplication()->setIdleTimerDisabled(false);
}

// An empty text hides the label and gets past the placeholder check, so stopActivity works while
// the placeholder is up. A text refused by that check is dropped, not shown later.
void PlayerController::showActivity(const QString &text)
{
    if (!m_statusLabel)
        return;
    // The placeholder says it already.
    if (!text.isEmpty() && m_perLoadingView && !m_perLoadingView->isHidden())
        return;
    m_statusLabel->setText(text);
    m_statusLabel->setHidden(text.isEmpty());
    m_statusLabel->superview()->bringSubviewToFront(m_statusLabel);
}

void PlayerController::stopActivity() { showActivity(QString()); }

// Stops the animation but leaves the placeholder view itself in place.
void PlayerController::stopLoading()
{
    stopActivity();
    if (m_perLoadingImage) {
        m_perLoadingImage->stopAnimating();
        m_perLoadingImage->setHidden(true);
    }
}

// Observers go first, so that nothing shutdown may post reaches moviePlayBackDidFinish and passes
// for an end or a failure. The picture then leaves its parent view before the movie is shut down
// and released. Without a movie just the observers are removed.
void PlayerController::tearDownMovie()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const QString &name : movieNotifications())
        center.removeObserver(this, name);
    if (!m_movie)
        return;
    if (QPointer<media::MovieView> picture = m_movie->view())
        picture->removeFromSuperview();
    m_movie->shutdown();
    m_movie.reset();
}
