/*
 * Plays, closes and downloads the post's video, and opens web pages in its place. A start from the
 * page fetches a fresh record, checks the network, moves the cover into the player's place and
 * creates the player once that animation ends; closing runs the same steps backwards. m_videoData
 * is the record in use, and a set m_playerController means a player is open and blocks a second
 * start. Playing and downloading share m_getVideoHandle, where -1 stands for no request. Callbacks
 * hold guarded pointers because the view may be gone when they run.
 */
#include "post/header/FeedTopicDetailView.h"

#include "community/model/VZFeedListData.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDBManager.h"
#include "core/KXNamedScreen.h"
#include "core/kxwebimage.h"
#include "network/KXHTTPError.h"
#include "network/KXResponse.h"
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoDatas.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"
#include "video/VideoCommonApi.h"
#include "widgets/KXAlertView.h"

#include "foundation/Bundle.h"
#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/table/TableView.h"

#ifdef KX_WITH_WEB
#include "news/WebVC.h"
#endif

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace {

constexpr double kVideoDesignHeight = 667;
constexpr double kVideoSmallScreenHeight = 480;
constexpr double kVideoSmallScreenUse = 568;
// The page's y is measured below the navigation bar and the page's own head.
constexpr double kVideoBarShift = 64;
constexpr double kVideoPageShift = 180;
constexpr double kVideoOpenSeconds = 0.5;
constexpr double kVideoCloseSeconds = 0.3;
constexpr double kVideoSettleSeconds = 0.4;
constexpr double kVideoBandSlack = 35;
constexpr double kVideoRestGap = 15;
constexpr int kVideoAlertDelayMs = 300;
const QString kVideoDeviceParse = QStringLiteral("2");
const QString kVideoStateHide = QStringLiteral("hide");
const QString kVideoStateTrue = QStringLiteral("true");
const QString kVideoStateFalse = QStringLiteral("false");
const QString kVideoSheetTitle = QStringLiteral("请选择清晰度：");
const QString kVideoCancel = QStringLiteral("取消");
const QString kVideoConfirm = QStringLiteral("确定");
const QString kVideoOpen = QStringLiteral("打开");
const QString kVideoSwitch = QStringLiteral("切换");
const QString kVideoButtonImage = QStringLiteral("动态-视频");
const QString kVideoButtonQuestion = QStringLiteral("非WiFi环境下是否播放?");
const QString kVideoEmbedPath = QStringLiteral("/embed/");
const QString kVideoEmbedQuery = QStringLiteral("?p=vxb&auto=1");
const QString kVideoDefaultEmbed = QStringLiteral("http://127.0.0.1/vored");
const QString kVideoDefaultStore = QStringLiteral("itms-apps://itunes.apple.com/app/id000000000");

double videoW() { return ui::Screen::bounds().size.width; }
// Keeps the player at 16:9 over the full screen width, so a width of 320 gives a height of 180.
// Opening, closing and the table's shift use this same value and must agree on it.
double videoPlayerHeight() { return videoW() * 9.0 / 16.0; }

std::shared_ptr<KXVideoDatas> videoFromReply(const KXResponse &response)
{
    return KXVideoDatas::createWithDictionary(response.map().value(QStringLiteral("data")));
}

QString videoFailureText(const fnd::Error &error)
{
    // Only errors of the request domain carry a text shown to the user; the others get the general
    // failure text.
    return error.domain() == KXHTTPError::RequestErrorDomain ? error.localizedDescription()
                                                             : FeedTopicDetailView::VideoFailedText;
}

QString videoSetting(const QString &key, const QString &fallback)
{
    // A setting stored as an empty string counts as not set, and the built-in value is used.
    const QString value = fnd::UserDefaults::standard().stringForKey(key);
    return value.isEmpty() ? fallback : value;
}

} // namespace

std::shared_ptr<KXVideoDatas> FeedTopicDetailView::firstVideo() const
{
    // May be null, so callers have to test the result or pass it on to code that accepts null.
    return m_topicDetailData ? m_topicDetailData->videos.recordAt(0) : nullptr;
}

ui::View *FeedTopicDetailView::hostView() const { return m_parentVC ? m_parentVC->view() : nullptr; }

void FeedTopicDetailView::notifyVerify()
{
    // A host screen in a lower library cannot adopt the interface; its
    // binding answers as the delegate instead.
    if (auto *verify = dynamic_cast<TopicViewVerifyHaveDownload *>(m_parentVC.data()))
        verify->verifyHaveDownload();
    else if (auto *verify = dynamic_cast<TopicViewVerifyHaveDownload *>(m_topicDelegate))
        verify->verifyHaveDownload();
}

// ---- starting from the page ----------------------------------------------------------------------

ui::Rect FeedTopicDetailView::coverRectForPage(double coverWidth, double coverHeight, double y)
{
    const double w = videoW();
    // A page that gives no cover width gets the player's place.
    if (!(coverWidth > 0))
        return ui::Rect(0, 0, w, videoPlayerHeight());
    // The cover is scaled to the full width, then by the screen's height against the 667 design
    // height. Short screens count as 568 high. A 640 by 360 cover on a 320 by 480 screen becomes
    // 360 * 320 / 640 = 180, and then 180 / 667 * 568, about 153.
    const double screenHeight = ui::Screen::bounds().size.height;
    const double used = screenHeight <= kVideoSmallScreenHeight ? kVideoSmallScreenUse : screenHeight;
    return ui::Rect(0, y, w, coverHeight * w / coverWidth / kVideoDesignHeight * used);
}

void FeedTopicDetailView::startVideoFromPage(const QVariantMap &paramList)
{
    // A player that is already open keeps running, and a second request from the page is dropped.
    if (m_playerController)
        return;
    // Missing keys read as 0. A cover width of 0 makes coverRectForPage return the player's own
    // place, which needs none of the shifts below.
    const double coverWidth = paramList.value(QStringLiteral("cover_width")).toDouble();
    const double coverHeight = paramList.value(QStringLiteral("cover_height")).toDouble();
    const double y = paramList.value(QStringLiteral("y")).toDouble();
    ui::Rect rect = coverRectForPage(coverWidth, coverHeight, y);
    if (coverWidth > 0) {
        // Takes the rectangle from page to view to host coordinates, then removes the two fixed
        // shifts, 244 in all. With y at 300, the web view starting at 200 and a host sharing this
        // view's origin, the result is 300 + 200 - 244 = 256.
        ui::Rect inView = rect;
        inView.origin.y += m_webViewOriY;
        if (ui::View *host = hostView())
            inView = convertRectToView(inView, host);
        inView.origin.y -= kVideoBarShift + kVideoPageShift;
        rect = inView;
    }
    // Keeps the page's own y, not the shifted one, because playVideoWithData adds m_webViewOriY to
    // it for the table's scroll offset.
    m_videoBottomHeight = y;
    m_videoData = firstVideo();
    prePlayVideoWithDate(m_videoData, rect);
}

void FeedTopicDetailView::prePlayVideoWithDate(const std::shared_ptr<KXVideoDatas> &video, const ui::Rect &frame)
{
    // Being offline ends the start here, before the waiting toast appears and a request is sent.
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showInfo(OfflineText);
        return;
    }
    ui::Toast::show();
    const QPointer<FeedTopicDetailView> self(this);
    // The handle marks the request as running, and both callbacks set it back to -1 before they go
    // on. A null video is asked for with an empty id.
    m_getVideoHandle = KXRequestManagerTemp::getVideoSourceItemID(
        video ? video->id : QString(),
        [self, frame](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_getVideoHandle = -1;
            ui::Toast::dismiss();
            // The fetched record replaces the one from the post, and from here on playback reads
            // m_videoData instead of the argument.
            self->m_videoData = videoFromReply(response);
            self->checkNetStatePlay(frame);
        },
        [self, video, frame](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_getVideoHandle = -1;
            // A failed request does not stop playback if the post already had a record.
            // checkNetStatePlay plays m_videoData, so the caller must have stored the video there
            // beforehand, as startVideoFromPage does. The error text appears just when there is no
            // record to fall back on.
            if (video) {
                ui::Toast::dismiss();
                self->checkNetStatePlay(frame);
                return;
            }
            ui::Toast::showError(videoFailureText(error));
        });
}

void FeedTopicDetailView::checkNetStatePlay(const ui::Rect &frame)
{
    if (fnd::Reachability::shared().isReachableViaWiFi()) {
        playVideoWithData(m_videoData, frame);
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(CellularQuestion, QString());
    alert->addButton(kVideoCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<FeedTopicDetailView> self(this);
    // The record is read when the user confirms, not when the question is shown, so a change to
    // m_videoData in between takes effect.
    alert->addButton(kVideoConfirm, [self, frame](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->playVideoWithData(self->m_videoData, frame);
    });
    alert->show();
}

// ---- opening and closing --------------------------------------------------------------------------

void FeedTopicDetailView::playVideoWithData(const std::shared_ptr<KXVideoDatas> &video, const ui::Rect &frame)
{
    // The player is checked again because a request and perhaps a question to the user lie between
    // the first check and this one, and another player may have opened meanwhile.
    ui::View *host = hostView();
    if (!host || m_playerController)
        return;
    // The cover view is made and its picture requested once. A cover that exists already, such as
    // one from creatPlayerBtnWithFrame, keeps its picture and is just moved.
    if (!m_playerDefaultImage) {
        m_playerDefaultImage = new ui::ImageView(frame);
        if (video)
            kxwebimage::kx_setImageWithURL(m_playerDefaultImage, kxwebimage::urlWithString(video->image_url),
                                           ui::Image());
    }
    m_playerDefaultImage->setFrame(frame);
    host->addSubview(m_playerDefaultImage);
    host->bringSubviewToFront(m_playerDefaultImage);
    if (m_playVideo)
        m_playVideo();
    // The offset is the page's y plus the web view's top within this view, so y at 300 with the
    // web view at 200 scrolls the table to 500, where the video sits in the post.
    animateOpening(frame, m_videoBottomHeight + m_webViewOriY, true);
}

void FeedTopicDetailView::animateOpening(const ui::Rect &, double contentOffsetY, bool handVideo)
{
    // The start rectangle is not read here: the cover animates from the frame it has now, so both
    // callers set that frame and add the cover to the host first.
    const double w = videoW();
    const double playerHeight = videoPlayerHeight();
    const QPointer<FeedTopicDetailView> self(this);
    const QPointer<ui::TableView> table(m_tableView);
    const QPointer<ui::ImageView> cover(m_playerDefaultImage);
    ui::Animation::animate(
        kVideoOpenSeconds,
        [cover, table, w, playerHeight, contentOffsetY, self] {
            if (cover)
                cover->setFrame(ui::Rect(0, 0, w, playerHeight));
            if (self && self->m_playerPlayingImage)
                self->m_playerPlayingImage->setAlpha(1);
            if (table) {
                const ui::Rect tf = table->frame();
                // Moves the table below the player and shortens it by the same amount, which
                // leaves its bottom edge in place if it began at 0. A table 600 high with a player
                // of 180 goes to y 180 and height 420.
                table->setFrame(ui::Rect(0, playerHeight, tf.width(), tf.height() - playerHeight));
                table->setContentOffset(ui::Point(0, contentOffsetY));
            }
        },
        [self, cover, handVideo](bool) {
            if (!self)
                return;
            // The cover is made invisible, not removed, because closing needs it again for the way
            // back. The button on it stays disabled until that close has finished.
            if (cover)
                cover->setAlpha(0);
            if (self->m_playerDefaultBtn)
                self->m_playerDefaultBtn->setEnabled(false);
            // The player is created after the animation, under a cover that has already reached
            // its place. Creation does nothing when the host is gone, hence the test that follows.
            self->initPlayerViewWithFrame(ui::Rect());
            if (!self->m_playerController)
                return;
            // The start from the page hands over m_videoData once more; the start from the resting
            // cover relies on the record the player was constructed with.
            if (handVideo)
                self->m_playerController->setVideoData(self->m_videoData);
            if (self->m_playerController->isPlayerAbleToStart())
                self->m_playerController->changeToCurrentVideoSourceWithAutoSearch(true);
        });
}

void FeedTopicDetailView::initPlayerViewWithFrame(const ui::Rect &)
{
    ui::View *host = hostView();
    // Guards against a second player, which would replace the first without the clean-up in
    // removePlayer.
    if (m_playerController || !host)
        return;
    auto player = std::make_shared<PlayerController>(m_videoData);
    player->setPlayerType(PlayerController::Inline);
    player->initPlayerView();
    player->setVideoTitle(m_topicDetailData ? m_topicDetailData->title : QString());
    // The delegate is this view itself, so removePlayer has to clear it before the view lets go of
    // the player.
    player->setDelegate(this);
    const QPointer<FeedTopicDetailView> self(this);
    // The player is shared and can outlive this view, for instance while the error flow holds it,
    // so its callbacks go through a guarded pointer.
    player->setVerticalPlayerEnlarge([self] {
        if (self)
            self->m_isFullPlay = true;
    });
    player->setVerticalPlayerClose([self] {
        if (self)
            self->verticalPlayerCloseFunc();
    });
    m_playerController = player;
    ui::View *playerView = player->verticalPlayerView();
    playerView->setFrame(ui::Rect(0, 0, videoW(), videoPlayerHeight()));
    host->addSubview(playerView);
}

void FeedTopicDetailView::verticalPlayerCloseFunc()
{
    if (m_playerController) {
        // The player's view must come off the screen before removePlayer, which resets
        // m_playerController and with it the way to reach that view.
        m_playerController->setClosePlayer(true);
        m_playerController->verticalPlayerView()->removeFromSuperview();
    }
    removePlayer();
    if (m_playerPlayingImage)
        m_playerPlayingImage->setAlpha(0);
    // The cover reappears where the opening left it, in the player's place, so it can take over
    // from the removed player and travel back.
    if (m_playerDefaultImage)
        m_playerDefaultImage->setAlpha(1);
    const double w = videoW();
    const double playerHeight = videoPlayerHeight();
    const QPointer<FeedTopicDetailView> self(this);
    const QPointer<ui::TableView> table(m_tableView);
    ui::Animation::animate(
        kVideoCloseSeconds,
        [table, w, playerHeight] {
            if (!table)
                return;
            // Gives back the height that the opening took, for example 420 + 180 = 600, and
            // scrolls the content to its top.
            table->setFrame(ui::Rect(0, 0, w, table->frame().height() + playerHeight));
            table->setContentOffset(ui::Point(0, 0));
        },
        [self, table](bool) {
            if (!self)
                return;
            const QPointer<ui::ImageView> cover(self->m_playerDefaultImage);
            ui::View *host = self->hostView();
            ui::View *band = self->m_playerDefaultViewBG;
            // Stays true when the band, the table, the host or the resting view is missing. With
            // no place to travel to, the cover fades out.
            bool outside = true;
            ui::Rect rest;
            if (band && table && host && self->m_playerDefaultView) {
                const ui::Rect bandInTable = band->convertRectToView(band->bounds(), table);
                const double offset = table->contentOffset().y;
                // Measured after the table has settled. For a band from 300 to 480 in the table,
                // an offset above 515 means it has been scrolled past, and a visible bottom edge
                // below 335 means it has not come into view; a table 300 high at offset 0 ends at
                // 300 and so counts as outside.
                outside = offset > bandInTable.maxY() + kVideoBandSlack
                          || offset + table->frame().height() < bandInTable.y() + kVideoBandSlack;
                rest = self->m_playerDefaultView->convertRectToView(self->m_playerDefaultView->bounds(), host);
            }
            ui::Animation::animate(
                kVideoSettleSeconds,
                [cover, outside, rest] {
                    if (!cover)
                        return;
                    if (outside)
                        cover->setAlpha(0);
                    else
                        cover->setFrame(rest);
                },
                [self, cover](bool) {
                    if (!self)
                        return;
                    if (cover) {
                        // m_playerDefaultRect is relative to the resting view, so it goes together
                        // with the move into that view. Opacity returns last, which also brings
                        // back a cover that was faded out.
                        cover->setFrame(self->m_playerDefaultRect);
                        if (self->m_playerDefaultView)
                            self->m_playerDefaultView->addSubview(cover);
                        cover->setAlpha(1);
                    }
                    if (self->m_playerDefaultBtn)
                        self->m_playerDefaultBtn->setEnabled(true);
                    // The host is told at the very end, once the cover and its button are usable
                    // again.
                    self->notifyVerify();
                });
        });
}

void FeedTopicDetailView::removePlayer()
{
    if (!m_playerController)
        return;
    // The local copy keeps the player alive to the end of this method, past the reset of the
    // member.
    const std::shared_ptr<PlayerController> player = m_playerController;
    // Read before the player is stopped, so the stored position is the one the user had reached.
    const int position = player->currentPlaybackTime();
    if (const std::shared_ptr<KXVideoDatas> &record = player->videoData()) {
        // The record in memory gets the position even when it is 0; the test below skips just the
        // database write.
        record->playbackTime = QString::number(position);
        // Position 0 is where a video starts anyway.
        if (position != 0)
            KXDBManager().insertVideoPlayinfoWith(*record);
    }
    // stopPlayer works through m_playerController and therefore has to run before the reset.
    // Clearing the delegate before letting go keeps a player held elsewhere from calling back into
    // this view.
    stopPlayer();
    player->quicklyStopMovie();
    player->removeServers();
    player->setDelegate(nullptr);
    m_playerController.reset();
}

void FeedTopicDetailView::stopPlayer()
{
    // Pausing leaves the player in place; releasing it is the work of removePlayer.
    if (m_playerController)
        m_playerController->pausePlayer();
}

// ---- failures --------------------------------------------------------------------------------------

void FeedTopicDetailView::playerVCPlayError()
{
    if (!m_playerController)
        return;
    const std::shared_ptr<PlayerController> player = m_playerController;
    const QPointer<FeedTopicDetailView> self(this);
    // The first callback gives up: it closes the player and then offers the web page. The second
    // goes through this method again, which reads the current player and its record afresh and
    // does nothing if the player has been closed.
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
        player, player->videoData(),
        [self] {
            if (!self)
                return;
            self->verticalPlayerCloseFunc();
            if (self->m_hasAlert)
                return;
            // Set before the delay, not when the alert appears, so a second failure within those
            // 300 ms does not line up another alert.
            self->m_hasAlert = true;
            fnd::Dispatch::after(kVideoAlertDelayMs, [self] {
                if (self)
                    self->showAlert();
            });
        },
        [self] {
            if (self)
                self->playerVCPlayError();
        },
        {});
}

void FeedTopicDetailView::showAlert()
{
    // Set here as well because goWebPlay arrives without having set it.
    m_hasAlert = true;
    auto *alert = new ui::AlertView(fnd::Bundle::localizedString(PlayErrorTitle),
                                    fnd::Bundle::localizedString(PlayErrorMessage), kVideoCancel, {kVideoOpen});
    const QPointer<FeedTopicDetailView> self(this);
    alert->setClicked(this, [self](ui::AlertView &shown, int index) {
        if (!self)
            return;
        // Cleared for either button, otherwise a later failure would close the player without
        // showing an alert.
        self->m_hasAlert = false;
        if (index == shown.cancelButtonIndex())
            return;
        // Prefers the address of the record in use and falls back to the post's first video when
        // judgeNil rejects it. The chosen address is kept in m_webPlayAddress and then presented.
        QString address = self->m_videoData ? self->m_videoData->source_url : QString();
        if (KXCommons::judgeNil(address)) {
            const std::shared_ptr<KXVideoDatas> first = self->firstVideo();
            address = first ? first->source_url : QString();
        }
        self->m_webPlayAddress = address;
        self->presentWeb(address, true);
    });
    alert->show();
}

void FeedTopicDetailView::goWebPlay()
{
    const QPointer<FeedTopicDetailView> self(this);
    // Nothing opens directly here: the page follows when the user picks the open button in the
    // alert.
    fnd::Dispatch::after(kVideoAlertDelayMs, [self] {
        if (self)
            self->showAlert();
    });
}

void FeedTopicDetailView::goVoRedPlay()
{
    const std::shared_ptr<KXVideoDatas> first = firstVideo();
    if (!first)
        return;
    // Opens the first video's source page without asking, and makes that video the current record
    // so that later steps refer to the same one.
    m_videoData = first;
    presentWeb(first->source_url, true);
}

// ---- the outside video site ------------------------------------------------------------------

QString FeedTopicDetailView::voredEmbedAddress() const
{
    const std::shared_ptr<KXVideoDatas> first = firstVideo();
    if (!first)
        return QString();
    // Takes the last part of the source address's path as the video's name, leaving out any query.
    // A path ending in /show/abc gives abc, and the result then ends in /embed/abc?p=vxb&auto=1.
    const QString last = QUrl(first->source_url).fileName();
    return videoSetting(VoredEmbedKey, kVideoDefaultEmbed) + kVideoEmbedPath + last + kVideoEmbedQuery;
}

void FeedTopicDetailView::voredPlay(ui::Button *)
{
    const QPointer<FeedTopicDetailView> self(this);
    // Shared by the direct way and the alert's switch button. It tests the view and the video when
    // it runs, since the user may answer the alert much later.
    const auto open = [self] {
        if (!self || !self->firstVideo())
            return;
#ifdef KX_WITH_WEB
        auto *page = new WebVC(QUrl(self->voredEmbedAddress()));
        page->setIsShowTool(false);
        self->pushScreen(page);
#endif
    };
    // With no player, or one still at position 0, there is no progress to interrupt and the page
    // opens at once. Otherwise the user is asked first.
    if (!m_playerController || m_playerController->currentPlaybackTime() <= 0) {
        open();
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(SwitchPlayerQuestion, QString());
    alert->addButton(kVideoCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    alert->addButton(kVideoSwitch, [open](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        open();
    });
    alert->show();
}

void FeedTopicDetailView::voredAppDownload(ui::Button *)
{
    // The store address can be replaced by a stored setting; the built-in one serves when that is
    // empty.
    ui::UrlOpener::openUrl(QUrl(videoSetting(VoredStoreKey, kVideoDefaultStore)));
}

// ---- offline download ------------------------------------------------------------------------

void FeedTopicDetailView::startDownloadVideoWithData(const std::shared_ptr<KXVideoDatas> &video)
{
    // A video the offline manager already knows by its item id is not requested a second time. A
    // null video skips this test and is requested with an empty id.
    if (video && OfflineVideoManager::shareInstance().getVideoItemWithItemID(OfflineVideoManager::itemIDOf(video->id))) {
        ui::Toast::showInfo(AlreadyQueuedText);
        return;
    }
    ui::Toast::show();
    const QPointer<FeedTopicDetailView> self(this);
    m_getVideoHandle = KXRequestManagerTemp::getVideoSourceItemID(
        video ? video->id : QString(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<KXVideoDatas> fetched = videoFromReply(response);
            self->m_videoData = fetched;
            // This parse type has to be worked out on the device before the video can be queued.
            // The early return leaves the handle and the waiting toast as they are, and the
            // parser's own callbacks finish both.
            if (fetched && fetched->parse_type == kVideoDeviceParse) {
                VideoCommonApi::luaParserVideoWithVideoData(
                    fetched,
                    [self](const std::shared_ptr<VideoLuaParserData> &) {
                        if (!self)
                            return;
                        self->m_getVideoHandle = -1;
                        ui::Toast::dismiss();
                        self->queueForDownload();
                    },
                    [self] {
                        if (self)
                            self->m_getVideoHandle = -1;
                        // The toast does not depend on the view, so the user hears of the failure,
                        // and the waiting toast is replaced, even after the post has been closed.
                        ui::Toast::showError(VideoFailedText);
                    });
                return;
            }
            self->m_getVideoHandle = -1;
            ui::Toast::dismiss();
            self->queueForDownload();
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_getVideoHandle = -1;
            // The fallback is m_videoData, not the argument, which is why handleBridgeAction
            // stores the record before it starts the download.
            if (self->m_videoData) {
                ui::Toast::dismiss();
                self->queueForDownload();
                return;
            }
            ui::Toast::showError(videoFailureText(error));
        });
}

void FeedTopicDetailView::queueForDownload()
{
    const QPointer<FeedTopicDetailView> self(this);
    OfflineVideoManager::downloadVideo(m_videoData, m_topicDetailData ? m_topicDetailData->title : QString(),
                                       kVideoSheetTitle, [self](bool queued) {
                                           if (!queued)
                                               return;
                                           // Shown before the view is tested, because the video is
                                           // queued whether or not the post is still open. The
                                           // state and the host's check after it do need the view.
                                           // When nothing was queued, the downloaded state stays
                                           // as it was.
                                           ui::Toast::showSuccess(QueuedText);
                                           if (!self)
                                               return;
                                           self->setIsDownloadedVideo(true);
                                           self->notifyVerify();
                                       });
}

void FeedTopicDetailView::setIsDownloadedVideo(bool downloaded)
{
    m_isDownloadedVideo = downloaded;
    // The page draws its own download mark, so each change of the flag is sent to it straight
    // away.
    resetDownloadState();
}

QString FeedTopicDetailView::downloadStateScript() const
{
    const std::shared_ptr<KXVideoDatas> first = firstVideo();
    if (!first)
        return QString();
    // The page gets one of three words, not a boolean: "hide" while the offline switch is off,
    // otherwise "true" or "false". For a downloaded video with id 7 the call carries "downloaded"
    // as "true" and "videoId" as "7". Writing the argument as JSON also escapes quotes within the
    // id.
    QString state = kVideoStateHide;
    if (KXAppEngine::boolForUCMKey(OfflineSwitchKey))
        state = m_isDownloadedVideo ? kVideoStateTrue : kVideoStateFalse;
    const QJsonObject message{{QStringLiteral("videoId"), first->id}, {QStringLiteral("downloaded"), state}};
    return QStringLiteral("checkVideoDown(%1)")
        .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
}

void FeedTopicDetailView::resetDownloadState()
{
    const QString script = downloadStateScript();
    // An empty script means the post has no video, and there is nothing to tell the page.
    if (!script.isEmpty())
        runScript(script);
}

// ---- a cover resting in the content ------------------------------------------------------------

void FeedTopicDetailView::creatPlayerBtnWithFrame(const ui::Rect &frame)
{
    if (!m_playerDefaultImage)
        m_playerDefaultImage = new ui::ImageView(frame);
    // The play button is a child of the image, so the image has to accept touches for a tap to
    // reach the button.
    m_playerDefaultImage->setUserInteractionEnabled(true);
    m_playerButtonFrame = frame;
    // The button covers the image in the image's own coordinates, hence the origin at 0. Its
    // flexible margins let it keep its size and its relative place when the cover is resized.
    auto *button = new ui::Button(ui::Rect(0, 0, frame.width(), frame.height()));
    button->setImage(ui::imageNamed(kVideoButtonImage), ui::ControlStateNormal);
    button->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                | ui::FlexibleBottomMargin);
    const QPointer<FeedTopicDetailView> self(this);
    button->addTarget(ui::TouchUpInside, this, [self] {
        if (!self)
            return;
        // The network is looked at when the user taps, not when the button is made, because the
        // connection may have changed in between.
        const fnd::Reachability &network = fnd::Reachability::shared();
        if (!network.isReachable()) {
            ui::Toast::showError(OfflineText);
            return;
        }
        if (network.isReachableViaWiFi()) {
            self->videoPlayWithFrame(self->m_playerButtonFrame);
            return;
        }
        KXAlertView *alert = KXAlertView::alertTitle(kVideoButtonQuestion, QString());
        alert->addButton(kVideoCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
        alert->addButton(kVideoConfirm, [self](KXAlertView *shown, ui::Button *) {
            shown->dismiss();
            if (self)
                self->videoPlayWithFrame(self->m_playerButtonFrame);
        });
        alert->show();
    });
    m_playerDefaultImage->addSubview(button);
    // Kept so that the opening animation can disable the button and the end of closing can enable
    // it again.
    m_playerDefaultBtn = button;
}

void FeedTopicDetailView::videoPlayWithFrame(const ui::Rect &)
{
    ui::View *host = hostView();
    if (!host || !m_playerDefaultImage)
        return;
    // The starting place is worked out while the cover still rests in its own view. After the move
    // to the host the same numbers would mean another spot, and the cover would jump before the
    // animation begins.
    ui::Rect start = m_playerDefaultImage->frame();
    if (m_playerDefaultView)
        start = m_playerDefaultView->convertRectToView(m_playerDefaultImage->frame(), host);
    m_playerDefaultImage->setFrame(start);
    host->addSubview(m_playerDefaultImage);
    double offset = 0;
    if (m_playerDefaultViewBG && m_tableView) {
        const ui::Rect band = m_playerDefaultViewBG->convertRectToView(m_playerDefaultViewBG->bounds(), m_tableView);
        // Scrolls to the band's top plus the player's height less a gap of 15. A band from 400 to
        // 600 with a player of 180 gives 600 - 15 + 180 - 200 = 565. A band 200 high at the very
        // top gives -35 with a player of 180 less its own height, which is raised to 0.
        offset = std::max(0.0, band.maxY() - kVideoRestGap + videoPlayerHeight() - band.height());
    }
    // The last argument is false because the player takes m_videoData when it is constructed, and
    // no newer record has been fetched on this path.
    animateOpening(start, offset, false);
}
