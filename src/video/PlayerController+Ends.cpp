// How a movie ends: a normal end closes the player and forgets the position,
// a failure is reported to the server and the analytics and handed to the
// owner; stepping down to a lower resolution for the play-error flow.
#include "video/PlayerController.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/KXRequestManager+Video.h"
#include "video/PlayerAddressChoice.h"
#include "video/PlayerSelectView.h"

#include "core/KXDBManager.h"
#include "core/kxcolor.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Reachability.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "ui/overlays/Toast.h"

namespace {

constexpr int kPlayerEndToastDelayMs = 1000;
constexpr int kPlayerSwitchDelayMs = 500;
constexpr double kPlayerChooserLeftOfButton = 6;
constexpr double kPlayerChooserWidth = 58;
constexpr double kPlayerChooserHeight = 99;
constexpr double kPlayerChooserCorner = 2;
const QString kPlayerChooserOpenBorderColor = QStringLiteral("0099ff");
const QString kPlayerChosenBorderColor = QStringLiteral("ffffff");
const QString kPlayerEndToast = QStringLiteral("播放结束");
const QString kPlayerStatisticsEvent = QStringLiteral("play_statistics");
const QString kPlayerSuccessLabel = QStringLiteral("play_sucess");
const QString kPlayerErrorLabel = QStringLiteral("play_error");
const QString kPlayerReportTag = QStringLiteral("ffplayer error:%1");

// A key missing from userInfo reads as 0, so the caller has a number to compare in either case.
int finishReason(const fnd::Notification &notification, const QString &key)
{
    return notification.userInfo.value(key, 0).toInt();
}

// An unknown status falls out of the switch and gives a null string, which leaves the network
// field of the error report empty.
QString networkName()
{
    switch (fnd::Reachability::shared().status()) {
    case fnd::Reachability::Status::WiFi:
        return QStringLiteral("ReachableViaWiFi");
    case fnd::Reachability::Status::Cellular:
        return QStringLiteral("ReachableViaWWAN");
    case fnd::Reachability::Status::NotReachable:
        return QStringLiteral("NotReachable");
    case fnd::Reachability::Status::Unknown:
        break;
    }
    return QString();
}

// Resolutions 1 and 2 are written as digits and every other value becomes "0": 2 gives "2", 3
// gives "0".
QString qualityName(int resolution)
{
    return resolution == 1 || resolution == 2 ? QString::number(resolution) : QStringLiteral("0");
}

} // namespace

// Sorts a finish by two reasons. The first decides alone when it is Error (failure code 1) or
// anything other than Ended (ignored). When it is Ended, the second separates a real end or a
// user's exit from a break-off, which counts as a failure with code 0. A normal end returns early,
// so both kinds of failure share the reporting at the bottom.
void PlayerController::moviePlayBackDidFinish(const fnd::Notification &notification)
{
    const int reasonA = finishReason(notification, media::PlatformFinishReasonKey);
    const int reasonB = finishReason(notification, media::FinishReasonKey);
    // Each path that reaches the report replaces this value, so the text sent is "ffplayer
    // error:1" or "ffplayer error:0".
    int failureCode = -1;
    if (reasonA == int(media::FinishReason::Error)) {
        failureCode = 1;
    } else if (reasonA != int(media::FinishReason::Ended)) {
        return;
    } else if (reasonB == int(media::FinishReason::Ended) || reasonB == int(media::FinishReason::UserExited)) {
        playerPlaybackFinish();
        analytics::AnalyticsClient::shared().event(kPlayerStatisticsEvent, kPlayerSuccessLabel);
        return;
    } else {
        // The revert names the resolution the report gives as its quality.
        setCurrentResolutionType(m_lastResolutionType);
        // The default goes back too, because changeToCurrentVideoSourceWithAutoSearch starts its
        // search from it and would otherwise begin at the resolution that just failed.
        PlayerAddressChoice::setDefautlResolutionType(m_lastResolutionType);
        failureCode = 0;
    }
    analytics::AnalyticsClient::shared().event(kPlayerStatisticsEvent, kPlayerErrorLabel);
    KXRequestManagerVideo::VideoErrorReport report;
    report.errorContent = kPlayerReportTag.arg(failureCode);
    report.network = networkName();
    // Without a record its two fields stay empty and the report still goes out.
    report.parseType = m_video ? m_video->parse_type : QString();
    report.quality = qualityName(m_currentResolutionType);
    report.source = m_videoURL.toString();
    report.url = m_video ? m_video->source_url : QString();
    KXRequestManagerVideo::videoErrorReport(report, {}, {});
    playerPlaybackError();
}

void PlayerController::playerPlaybackFinish()
{
    m_playBackButton->setHidden(false);
    m_verticalPlayerControlBar->setHidden(true);
    setepButtonNormal();
    quicklyStopMovie();
    if (m_video)
        KXDBManager().deleteVideoPlayinfoWith(*m_video);
    // The lambda captures nothing of the player, which may be gone when the toast appears a second
    // later.
    if (isFullScreen())
        fnd::Dispatch::after(kPlayerEndToastDelayMs, [] { ui::Toast::showInfo(kPlayerEndToast); });
    // The dismissal and the owner's callback come last, after the members they may affect have
    // been used. Nothing in this method touches the player once m_verticalPlayerClose has run.
    dismissPlayerControllerCompletion({});
    if (m_verticalPlayerClose)
        m_verticalPlayerClose();
}

// Enables the play buttons that createMovie disabled, then leaves the next step to the owner.
// Without a delegate nothing more happens.
void PlayerController::playerPlaybackError()
{
    setPlayButtonsEnabled(true);
    // The owner's answer may replace the movie whose notification is running,
    // or this player: not from inside that call.
    const QPointer<PlayerController> self(this);
    // The delegate is tested when the task runs, not when it is queued, so one cleared in between
    // is not called.
    fnd::Dispatch::main(
        [self] {
            if (self && self->m_delegate)
                self->m_delegate->playerVCPlayError();
        },
        this);
}

// Looks for an address one level down at a time. Each lookup leaves the level it tried as the
// current one, so the next attempt starts from there. On false no new movie was made, and the
// current resolution stays at the last level tried.
bool PlayerController::changeToPlayLowerResolution()
{
    QUrl url;
    for (int attempt = 0; attempt < MaxStepsDown && url.isEmpty(); ++attempt) {
        // SD is the floor: once there, the same level is tried again instead of a lower number.
        const int lowered = m_currentResolutionType > int(KXVideoResolution::SD) ? m_currentResolutionType - 1
                                                                                 : m_currentResolutionType;
        url = getVideoURLBySourceType(lowered, false);
    }
    if (url.isEmpty())
        return false;
    createMovie(url);
    startPreparation();
    return true;
}

// The old resolution must be saved before the lookup, which changes the current one. It is what
// this method, or a later failure in moviePlayBackDidFinish, goes back to.
void PlayerController::resolutionChosen(int resolution, const QString &name)
{
    m_lastResolutionType = m_currentResolutionType;
    const QUrl url = getVideoURLBySourceType(resolution, false);
    // No address, or the one already playing, means there is nothing to switch to, so the lookup's
    // change is undone and the movie runs on.
    if (url.isEmpty() || url == m_videoURL) {
        setCurrentResolutionType(m_lastResolutionType);
        PlayerAddressChoice::setDefautlResolutionType(m_lastResolutionType);
    } else {
        // The old movie keeps playing during the delay; its position is stored when
        // delayPlayMethod runs, not at the moment of the choice.
        fnd::Dispatch::after(kPlayerSwitchDelayMs, [this, url] { delayPlayMethod(url); }, this);
    }
    setepButtonNormal();
    m_settingsButton->setTitle(name, ui::ControlStateNormal);
}

// The cast is unchecked and relies on m_selectView holding a PlayerSelectView, which is what
// settingBtnClick puts there. A null pointer stays null.
PlayerSelectView *PlayerController::selectView() const { return static_cast<PlayerSelectView *>(m_selectView.data()); }

// Toggles the chooser, which is built on the first click and reused while it exists. Its place is
// worked out at that moment: with the button at x 300 it spans 294 to 352, just under the top bar.
void PlayerController::settingBtnClick()
{
    if (!m_selectView) {
        const ui::Rect button = m_settingsButton->frame();
        auto *chooser = new PlayerSelectView(ui::Rect(button.origin.x - kPlayerChooserLeftOfButton,
                                                      m_normalTopBar->frame().maxY(), kPlayerChooserWidth,
                                                      kPlayerChooserHeight));
        chooser->setCornerRadius(kPlayerChooserCorner);
        chooser->setCurrentPlayType(m_currentResolutionType);
        chooser->setVideoSource(m_video);
        chooser->setSettingConfirm([this](int resolution, const QString &name) { resolutionChosen(resolution, name); });
        // Starts hidden so that the first click passes the toggle test below and opens it.
        chooser->setHidden(true);
        view()->addSubview(chooser);
        m_selectView = chooser;
    }
    if (!m_selectView->isHidden()) {
        setepButtonNormal();
        return;
    }
    m_selectView->setHidden(false);
    view()->bringSubviewToFront(m_selectView);
    m_settingsButton->setSelected(true);
    m_settingsButton->setBorderColor(kxcolor::kx_colorWithHexString(kPlayerChooserOpenBorderColor));
}

// Closes the chooser and returns the button to its resting look. It runs at a movie's end as well
// as after a choice, so either view may be missing.
void PlayerController::setepButtonNormal()
{
    if (m_selectView)
        m_selectView->setHidden(true);
    if (!m_settingsButton)
        return;
    m_settingsButton->setSelected(false);
    m_settingsButton->setBorderColor(kxcolor::kx_colorWithHexString(kPlayerChosenBorderColor));
}

// The position must be stored first, because quicklyStopMovie sets it to zero;
// mediaIsPreparedToPlayDidChange calls restorePosition once the new movie is ready.
void PlayerController::delayPlayMethod(const QUrl &url)
{
    storePosition();
    quicklyStopMovie();
    fnd::Dispatch::main(
        [this, url] {
            showActivity(LoadingText);
            createMovie(url);
            startPreparation();
        },
        this);
}
