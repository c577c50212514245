/*
 * Plays the news item's video inside the article screen and queues it for offline viewing. Both
 * paths ask the server for the record by id, put the answer in m_videoData and share one handle,
 * m_getVideoHandle. Playback runs through startPlayVideo, requestVideoToPlay and startPlayer.
 * Teardown must call stopPlayer before removePlayer, because the second ends by dropping the
 * player and the database object that the first writes with. The article's top offset follows what
 * lies above it: the player, the download bar or nothing.
 */
#include "news/FeedInfomationVC.h"

#include "news/model/NewsDetailDataVideos.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDBManager.h"
#include "network/KXHTTPError.h"
#include "network/KXResponse.h"
#include "video/KXDownloadList.h"
#include "video/KXRequestManager+Video.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"
#include "video/VideoCommonApi.h"
#include "widgets/KXAlertView.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "layout/ConstraintRule.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

#include "news/FeedInfomationWebView.h"
#ifdef KX_WITH_WEB
#include "core/BZInteractiveNavigationController.h"
#include "news/WebVC.h"
#include "web/WebView.h"
#endif

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kFeedVideoCancelTitle = QStringLiteral("取消");
const QString kFeedVideoConfirmTitle = QStringLiteral("确定");
const QString kFeedVideoLiveFlag = QStringLiteral("1");
// Served addresses play as they are; a live stream is never resolved again.
const QString kFeedVideoServedParse = QStringLiteral("0");
// Resolved by the parser script on the device before it can be queued.
const QString kFeedVideoDeviceParse = QStringLiteral("2");
const QString kFeedVideoHasVideo = QStringLiteral("1");
const QString kFeedVideoStateHide = QStringLiteral("hide");
const QString kFeedVideoStateTrue = QStringLiteral("true");
const QString kFeedVideoStateFalse = QStringLiteral("false");
constexpr double kFeedVideoAnimationSeconds = FeedInfomationVC::PlayerAnimationMs / 1000.0;
constexpr int kFeedVideoCloseDelayMs = 100;
// Must equal the height buildDownloadBar gives the bar, because the article is moved down by this
// much to clear it.
constexpr double kFeedVideoBarHeight = 30;

double feedVideoScreenWidth() { return ui::Screen::bounds().size.width; }
// Keeps a 16:9 picture at full screen width: a width of 320 gives 320 * 9 / 16 = 180.
double feedVideoPlayerHeight() { return feedVideoScreenWidth() * 9.0 / 16.0; }

ui::AnimationOptions feedVideoEaseIn()
{
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseIn;
    return options;
}

// Both the play and the download path store this result as m_videoData, so it takes the place of
// the record made from the detail.
std::shared_ptr<KXVideoDatas> feedVideoFromReply(const KXResponse &response)
{
    return KXVideoDatas::createWithDictionary(response.map().value(QStringLiteral("data")));
}

// Only errors in the request domain show their own text; a failure from another domain is replaced
// by the general message.
QString feedVideoFailureText(const fnd::Error &error)
{
    return error.domain() == KXHTTPError::RequestErrorDomain ? error.localizedDescription()
                                                             : FeedInfomationVC::VideoGetFailedText;
}

// The test is just whether the manager returns an item for this id. Download progress is not
// looked at, so m_isDownloadedVideo, which is set from here, means queued as well as finished. A
// null record counts as not queued.
bool feedVideoQueued(const std::shared_ptr<KXVideoDatas> &video)
{
    return video
           && OfflineVideoManager::shareInstance().getVideoItemWithItemID(OfflineVideoManager::itemIDOf(video->id));
}

} // namespace

// ---- the record ------------------------------------------------------------------------

std::shared_ptr<KXVideoDatas> FeedInfomationVC::videoData()
{
    // The record is made on first use from the detail's first video and then kept. Once a server
    // reply has filled m_videoData, that record is returned instead; if the reply left it null,
    // the next call builds it from the detail again. The result is null while there is no detail
    // or the detail has no video.
    if (m_videoData || !m_newsDetailData)
        return m_videoData;
    if (const std::shared_ptr<NewsDetailDataVideos> first = m_newsDetailData->videos.recordAt(0))
        m_videoData = KXVideoDatas::createWithDictionary(first->jsonDictionary());
    return m_videoData;
}

void FeedInfomationVC::setArticleTop(double top)
{
    // Changes the constraint only. The move shows at the next layout pass, which the player
    // animations force inside their blocks so that the page slides together with the player.
    m_articleTop = top;
    if (m_webViewTopConstraint)
        m_webViewTopConstraint->setOffset(top);
}

// ---- playing ---------------------------------------------------------------------------

void FeedInfomationVC::startPlayVideo()
{
    // The alert may hold this closure for as long as it is open, so it carries a weak pointer and
    // does nothing once the screen has gone.
    const QPointer<FeedInfomationVC> screen(this);
    auto request = [screen] {
        if (screen)
            screen->requestVideoToPlay();
    };
    // Only a cellular connection asks first. Without a connection the request is still made, and
    // its error callback tells the user.
    if (!fnd::Reachability::shared().isReachableViaCellular()) {
        request();
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(CellularPlayPrompt, QString());
    alert->addButton(kFeedVideoCancelTitle, {});
    alert->addButton(kFeedVideoConfirmTitle, [request](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        request();
    });
    alert->show();
}

void FeedInfomationVC::requestVideoToPlay()
{
    // This toast stays up until startPlayer dismisses it or the error text replaces it, so
    // startPlayer has to dismiss it on its early return too.
    ui::Toast::show();
    const std::shared_ptr<KXVideoDatas> video = videoData();
    const QPointer<FeedInfomationVC> screen(this);
    m_getVideoHandle = KXRequestManagerTemp::getVideoSourceItemID(
        video ? video->id : QString(),
        [screen](const KXResponse &response, int) {
            if (!screen)
                return;
            screen->m_getVideoHandle = -1;
            // Stored before startPlayer runs, because startPlayer reads the record back through
            // videoData().
            screen->m_videoData = feedVideoFromReply(response);
            screen->startPlayer();
        },
        [screen](const fnd::Error &error, int) {
            if (!screen)
                return;
            screen->m_getVideoHandle = -1;
            ui::Toast::showError(feedVideoFailureText(error));
        });
}

void FeedInfomationVC::startPlayer()
{
    // A reply that arrives while a player exists must not create a second one; only the waiting
    // toast is closed.
    if (m_playerController) {
        ui::Toast::dismiss();
        return;
    }
    const std::shared_ptr<KXVideoDatas> video = videoData();
    if (video && video->is_live == kFeedVideoLiveFlag)
        video->parse_type = kFeedVideoServedParse;
    // Lives as long as the player: stopPlayer writes the play position through it, and
    // removePlayer's completion resets both.
    m_dbManager = std::make_unique<KXDBManager>();

    auto player = std::make_shared<PlayerController>(video);
    player->setPlayerType(PlayerController::Inline);
    player->setVideoTitle(m_newsDetailData ? m_newsDetailData->title : QString());
    player->setDelegate(this);
    const QPointer<FeedInfomationVC> screen(this);
    // viewDidDisappear calls this same handler, so closing by button and by leaving the screen
    // take one path. The handler is stored in the player, which the screen owns, hence the weak
    // pointer.
    player->setVerticalPlayerClose([screen] {
        // The close button sits on the view being removed: let its touch end first.
        fnd::Dispatch::after(kFeedVideoCloseDelayMs, [screen] {
            if (screen)
                screen->closePlayer();
        });
    });
    // Set before the player's view is built, because playerVCPlayError returns at once while this
    // member is null.
    m_playerController = player;

    player->initPlayerView();
    ui::View *playerView = player->verticalPlayerView();
    const double width = feedVideoScreenWidth();
    // Starts with no height, so that the animation below can open it downwards from the top edge.
    playerView->setFrame(ui::Rect(0, 0, width, 0));
    // The download bar also sits at the top of the view, and the player has to cover it. Inserting
    // above the bar works only if the bar is a child of this same view, which is why its superview
    // is checked.
    if (m_enterVideoDownloadBtn && m_enterVideoDownloadBtn->superview() == view())
        view()->insertSubviewAboveSubview(playerView, m_enterVideoDownloadBtn);
    else
        view()->addSubview(playerView);

    if (player->isPlayerAbleToStart())
        player->changeToCurrentVideoSourceWithAutoSearch(true);
    ui::Toast::dismiss();

    const double height = feedVideoPlayerHeight();
    setArticleTop(height);
    const QPointer<ui::View> root(view());
    const QPointer<ui::View> grown(playerView);
    ui::Animation::animate(kFeedVideoAnimationSeconds, 0, feedVideoEaseIn(), [root, grown, width, height] {
        if (root)
            root->layoutIfNeeded();
        if (grown)
            grown->setFrame(ui::Rect(0, 0, width, height));
    });
}

void FeedInfomationVC::stopPlayer()
{
    // Leaves m_playerController set, so that removePlayer can still take the view away. A second
    // call is possible and runs the whole sequence again; without a player nothing happens, which
    // lets the destructor call it unconditionally.
    if (!m_playerController)
        return;
    PlayerController &player = *m_playerController;
    // Read before the calls below stop the movie.
    const int position = player.currentPlaybackTime();
    if (const std::shared_ptr<KXVideoDatas> &record = player.videoData()) {
        // The record gets the position as text, zero included, so 83 becomes "83"; the database is
        // written only for a position other than zero.
        record->playbackTime = QString::number(position);
        // Position 0 is where a video starts anyway.
        if (position != 0 && m_dbManager)
            m_dbManager->insertVideoPlayinfoWith(*record);
    }
    player.stopPlayer();
    player.quicklyStopMovie();
    player.removeServers();
}

void FeedInfomationVC::removePlayer()
{
    if (!m_playerController)
        return;
    // The bar lay hidden behind the player and comes into view as it shrinks, so the article stops
    // at 30 when the bar is shown and goes to 0 otherwise.
    const bool barShown = m_enterVideoDownloadBtn && !m_enterVideoDownloadBtn->isHidden();
    setArticleTop(barShown ? kFeedVideoBarHeight : 0);
    // This copy, held by the completion block, keeps the player alive until its view has finished
    // shrinking, even if the screen is destroyed meanwhile.
    const std::shared_ptr<PlayerController> player = m_playerController;
    const QPointer<ui::View> shrunk(player->verticalPlayerView());
    const QPointer<ui::View> root(view());
    const QPointer<FeedInfomationVC> screen(this);
    const double width = feedVideoScreenWidth();
    ui::Animation::animate(
        kFeedVideoAnimationSeconds, 0, feedVideoEaseIn(),
        [root, shrunk, width] {
            if (root)
                root->layoutIfNeeded();
            if (shrunk)
                shrunk->setFrame(ui::Rect(0, 0, width, 0));
        },
        [screen, shrunk, player](bool) {
            if (shrunk)
                shrunk->removeFromSuperview();
            // A player made while this one went away stays.
            if (screen && screen->m_playerController == player) {
                screen->m_playerController.reset();
                screen->m_dbManager.reset();
            }
        });
}

void FeedInfomationVC::closePlayer()
{
    stopPlayer();
    removePlayer();
}

void FeedInfomationVC::viewDidDisappear(bool animated)
{
    // An inline player is closed through the handler set in startPlayer, so its teardown comes
    // after the same short delay. If the screen is destroyed before that, the handler does
    // nothing, and the destructor has already called stopPlayer.
    BaseKeyboardViewController::viewDidDisappear(animated);
    // A full-screen player is a screen of its own and goes on playing.
    if (m_playerController && !m_playerController->isFullScreen() && m_playerController->verticalPlayerClose())
        m_playerController->verticalPlayerClose()();
}

void FeedInfomationVC::playerVCPlayError()
{
    if (!m_playerController)
        return;
    // The first callback offers the source page in place of the player. The second runs this
    // method again, so a further failure goes through the whole flow anew, and ends at the check
    // above once the player has been removed.
    const std::shared_ptr<PlayerController> player = m_playerController;
    const QPointer<FeedInfomationVC> screen(this);
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
        player, player->videoData(),
        [screen] {
            if (screen)
                screen->offerWebPlayback();
        },
        [screen] {
            if (screen)
                screen->playerVCPlayError();
        },
        {});
}

void FeedInfomationVC::offerWebPlayback()
{
    // Stops playback and saves the position before the alert appears, but leaves the player's view
    // in place until the user chooses.
    stopPlayer();
    KXAlertView *alert = KXAlertView::alertTitle(PlayErrorTitle, PlayErrorMessage);
    const QPointer<FeedInfomationVC> screen(this);
    alert->addButton(kFeedVideoCancelTitle, [screen](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!screen)
            return;
        // The same pair as closePlayer, without the close button's delay: the touch was on the
        // alert, not on the view being removed.
        screen->stopPlayer();
        screen->removePlayer();
    });
    alert->addButton(PlayErrorOpenTitle, [screen](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!screen)
            return;
        const std::shared_ptr<KXVideoDatas> video = screen->videoData();
        QString address = video ? video->source_url : QString();
        // A record from a server reply may lack the page address, so the detail's first video
        // serves as the second source.
        if (KXCommons::judgeNil(address)) {
            const NewsDetailData *detail = screen->m_newsDetailData.get();
            if (const auto first = detail ? detail->videos.recordAt(0) : nullptr)
                address = first->source_url;
        }
        // The stopped player stays under the page.
        screen->presentSourcePage(address);
    });
    alert->show();
}

void FeedInfomationVC::goVoRedPlay()
{
    const std::shared_ptr<KXVideoDatas> video = videoData();
    presentSourcePage(video ? video->source_url : QString());
}

void FeedInfomationVC::presentSourcePage(const QString &address)
{
#ifdef KX_WITH_WEB
    auto *page = new WebVC(QUrl(address));
    page->setIsShowTool(true);
    // The page is the root of its own navigation controller, with nothing beneath it to go back
    // to, so its left button has to close it.
    page->setIsLeftBtnClose(true);
    presentViewController(new BZInteractiveNavigationController(page), true);
#else
    qInfo() << "FeedInfomationVC: no browser in this build for" << address;
#endif
}

// ---- offline download ------------------------------------------------------------------

void FeedInfomationVC::startDownloadVideo()
{
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(OfflineVideoManager::OfflineText);
        return;
    }
    const std::shared_ptr<KXVideoDatas> held = videoData();
    // Checked against the record already held, so a video that is in the queue costs no request.
    if (feedVideoQueued(held)) {
        ui::Toast::showInfo(AlreadyQueuedText);
        return;
    }
    ui::Toast::show();
    // Copied now, because the reply may arrive after the screen and its detail have gone.
    const QString title = m_newsDetailData ? m_newsDetailData->title : QString();
    const QPointer<FeedInfomationVC> screen(this);
    m_getVideoHandle = KXRequestManagerTemp::getVideoSourceItemID(
        held ? held->id : QString(),
        // Once the server has answered, the video reaches the queue even when
        // the screen has gone meanwhile.
        [screen, title](const KXResponse &response, int) {
            const std::shared_ptr<KXVideoDatas> video = feedVideoFromReply(response);
            if (screen)
                screen->m_videoData = video;
            // A record of this type goes through the parser before it is queued. m_getVideoHandle
            // is left set on this branch until the parser has answered, and both of its callbacks
            // reset it.
            if (video && video->parse_type == kFeedVideoDeviceParse) {
                VideoCommonApi::luaParserVideoWithVideoData(
                    video,
                    [screen, video, title](const std::shared_ptr<VideoLuaParserData> &) {
                        if (screen)
                            screen->m_getVideoHandle = -1;
                        ui::Toast::dismiss();
                        queueForDownload(screen, video, title);
                    },
                    [screen] {
                        if (screen)
                            screen->m_getVideoHandle = -1;
                        ui::Toast::showError(VideoGetFailedText);
                    });
                return;
            }
            if (screen)
                screen->m_getVideoHandle = -1;
            ui::Toast::dismiss();
            queueForDownload(screen, video, title);
        },
        [screen, title](const fnd::Error &error, int) {
            if (!screen)
                return;
            screen->m_getVideoHandle = -1;
            // The record made from the detail still carries its addresses.
            if (const std::shared_ptr<KXVideoDatas> video = screen->videoData()) {
                ui::Toast::dismiss();
                queueForDownload(screen, video, title);
                return;
            }
            // Reached only when there is neither a reply nor a record from the detail.
            ui::Toast::showError(feedVideoFailureText(error));
        });
}

void FeedInfomationVC::queueForDownload(const QPointer<FeedInfomationVC> &screen,
                                        const std::shared_ptr<KXVideoDatas> &video, const QString &title)
{
    // Takes the screen as a weak pointer because it can run after the screen has gone; the
    // download is then still queued and only the refresh is skipped. A false answer shows nothing
    // here.
    OfflineVideoManager::downloadVideo(video, title, ResolutionSheetTitle, [screen](bool queued) {
        if (!queued)
            return;
        ui::Toast::showSuccess(QueuedText);
        if (screen)
            screen->reloadVideoStatus();
    });
}

void FeedInfomationVC::reloadVideoStatus()
{
    // Brings the flag, the bar, the article's offset and the page's button into line with the
    // queue. A player takes precedence over the bar: at a width of 320 the article starts at 180
    // while one exists, otherwise at 30 or 0.
    m_isDownloadedVideo = feedVideoQueued(videoData());
    if (m_enterVideoDownloadBtn)
        m_enterVideoDownloadBtn->setHidden(!m_isDownloadedVideo);
    if (m_playerController)
        setArticleTop(feedVideoPlayerHeight());
    else
        setArticleTop(m_isDownloadedVideo ? kFeedVideoBarHeight : 0);
    // Has to come after the flag is set, since the state sent to the page is read from it.
    resetDownloadState();
}

void FeedInfomationVC::resetDownloadState()
{
    if (!m_newsDetailData || m_newsDetailData->has_video != kFeedVideoHasVideo)
        return;
    // The page gets one of three words, sent as strings and not as JSON booleans. With the offline
    // switch off it is "hide", whatever the queue holds.
    QString state = kFeedVideoStateHide;
    if (KXAppEngine::boolForUCMKey(OfflineSwitchKey))
        state = m_isDownloadedVideo ? kFeedVideoStateTrue : kFeedVideoStateFalse;
    const std::shared_ptr<KXVideoDatas> video = videoData();
    const QJsonObject message{{QStringLiteral("videoId"), video ? video->id : QString()},
                              {QStringLiteral("downloaded"), state}};
    // JSON text can stand as a JavaScript object literal, so it goes in without quotes, and
    // QJsonDocument escapes special characters in the id. For id 12, not queued, the page runs
    // checkVideoDown with videoId "12" and downloaded "false".
    const QString script = QStringLiteral("checkVideoDown(%1)")
                               .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
#ifdef KX_WITH_WEB
    // A call made before the page has loaded is not lost: webViewDidFinishLoad comes back here
    // through reloadVideoStatus for the new document.
    if (FeedInfomationWebView *article = webView()) {
        if (ui::WebView *page = article->webView())
            page->evaluateJavaScript(script, [](const QVariant &, const std::optional<fnd::Error> &) {});
    }
#else
    Q_UNUSED(script);
#endif
}

void FeedInfomationVC::intoDownloadPage()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(new KXDownloadList, true);
}
