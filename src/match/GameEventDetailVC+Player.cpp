/*
 * Runs the video part of the match screen: the inline player, the bar of source buttons and the
 * switch between them. reloadHeaderScrollView() builds the buttons and remembers the first,
 * reloadHeaserPlayerView() then starts it if the match has begun, and each later tap comes through
 * videoSelectAction() too. That method shows a provisional record, requests the full one and
 * starts it through startPlayerWithTitle(). m_videoSerial marks the latest choice, so late answers
 * to earlier ones are dropped. Playback failures end in a retry or in an offer to open the
 * source's web page.
 */
#include "match/GameEventDetailVC.h"

#include "match/MatchReminders.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXNamedScreen.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoDataURLs.h"
#include "video/PlayerController.h"
#include "video/VideoCommonApi.h"
#include "widgets/KXAlertView.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "image/ButtonLoading.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QUrl>

namespace {

const QString kSourceBorderHex = QStringLiteral("50cdcdcf");
const QString kSourceTitleKey = QStringLiteral("T1");
const QString kSourceSelectedKey = QStringLiteral("T7");
const QString kSourceTitleFormat = QStringLiteral("%1 %2 %3");
const QString kSourceNumberedFormat = QStringLiteral("%1 %2 第%3场");
const QString kSourceCancelTitle = QStringLiteral("取消");
const QString kSourceConfirmTitle = QStringLiteral("确定");
const QString kSourceOpenTitle = QStringLiteral("打开");
const QString kSourceRecorded = QStringLiteral("2");
const QString kSourceLive = QStringLiteral("1");
const QString kWebScreen = QStringLiteral("WebVC");
constexpr double kSourceGap = 10;
constexpr double kSourceCorner = 2;
constexpr double kSourceBorder = 0.5;
constexpr double kSourceFont = 14;
constexpr int kWebPlayDelayMs = 300;
constexpr int kStatusNotStarted = 0;
constexpr int kStatusRunning = 1;
constexpr int kStatusFinished = 2;

} // namespace

// --- Player ---------------------------------------------------------------------------------------

void GameEventDetailVC::buildPlayer()
{
    m_playerController = std::make_shared<PlayerController>(nullptr);
    m_playerController->setPlayerType(PlayerController::Inline);
    m_playerController->setIsCloseBtnHidden(true);
    m_playerController->setDelegate(this);
    m_playerController->initPlayerView();
    // The inline view is taken after initPlayerView() and sized to the content view, so that view
    // needs its bounds by now.
    ui::View *inlineView = m_playerController->verticalPlayerView();
    inlineView->setFrame(m_playerContentView->bounds());
    m_playerContentView->addSubview(inlineView);
    // The player view was added last and would cover the title.
    m_playerContentView->bringSubviewToFront(m_contentTitleView);
}

void GameEventDetailVC::closePlayer()
{
    if (!m_playerController)
        return;
    // Moving the pointer out empties the member first, so any method called during the shutdown
    // finds no player and returns. The local copy keeps the player alive until the last step, and
    // a second call does nothing.
    const std::shared_ptr<PlayerController> player = std::move(m_playerController);
    // Cleared before stopping, so that the shutdown is not reported back to this screen.
    player->setDelegate(nullptr);
    if (player->verticalPlayerClose())
        player->verticalPlayerClose()();
    player->stopPlayer();
    player->quicklyStopMovie();
    player->removeServers();
}

// --- Source bar -----------------------------------------------------------------------------------

ui::Button *GameEventDetailVC::makeSourceButton(int index, const QString &title, double x)
{
    // Centres the button: a bar of 40 and a button of 30 would give 40 - 30 - 5 = 5.
    const double y = SourceBarHeight - SourceButtonHeight - (SourceBarHeight - SourceButtonHeight) / 2;
    auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(x, y, SourceButtonWidth, SourceButtonHeight));
    // The tag is the source's index in video_url; videoSelectAction() finds the record by it.
    button->setTag(index);
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kSourceFont));
    button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    button->setCornerRadius(kSourceCorner);
    button->setClipsToBounds(true);
    button->setBorderWidth(kSourceBorder);
    button->setBorderColor(kxcolor::kx_colorWithHexString(kSourceBorderHex));
    kxconfig::setConfigNText(button, kSourceTitleKey);
    kxconfig::setConfigSText(button, kSourceSelectedKey);
    button->addTarget(ui::TouchUpInside, this,
                      [this](ui::Control &sender) { videoSelectAction(static_cast<ui::Button *>(&sender)); });
    return button;
}

void GameEventDetailVC::reloadHeaderScrollView()
{
    // A copy: each removal changes the list.
    const auto children = m_playerScrollView->subviews();
    // Only the buttons go; other children of the scroll view stay.
    for (ui::View *child : children)
        if (qobject_cast<ui::Button *>(child))
            child->removeFromSuperview();
    // It pointed at one of the buttons just removed.
    m_selectedVideoButton = nullptr;
    const auto sources = m_matchDetail ? m_matchDetail->video_url.records()
                                       : decltype(m_matchDetail->video_url.records())();
    const double w = ui::Screen::bounds().width();
    const double y = m_playerScrollView->frame().y();
    if (sources.empty()) {
        // Without sources the bar collapses to no height. The header is set up after the new frame
        // in both branches, so it sees the final height.
        m_playerScrollView->setFrame(ui::Rect(0, y, w, 0));
        setupHeaderView();
        return;
    }
    // x is the left edge of the next button. With buttons 80 wide they start at 10 and 100, and x
    // ends at 190, which as content width leaves a gap after the last one.
    double x = kSourceGap;
    for (int i = 0; i < int(sources.size()); ++i) {
        ui::Button *button = makeSourceButton(i, sources[i]->tab_name, x);
        m_playerScrollView->addSubview(button);
        // Only remembered here, not played; reloadHeaserPlayerView() starts it.
        if (i == 0)
            m_selectedVideoButton = button;
        x = button->frame().maxX() + kSourceGap;
    }
    m_playerScrollView->setFrame(ui::Rect(0, y, w, SourceBarHeight));
    m_playerScrollView->setContentSize(ui::Size(x, SourceBarHeight));
    setupHeaderView();
}

// --- Player area ----------------------------------------------------------------------------------

void GameEventDetailVC::reloadHeaserPlayerView()
{
    // m_matchDetail must be set before this is called, and the source bar must already be built,
    // because the button it remembered is the one played below.
    const QString phase = m_matchDetail->phase;
    m_contentTitleLabel->setText(m_matchDetail->title + " " + phase);
    if (m_playerController && !m_matchDetail->cover_pic.isEmpty())
        img::ButtonLoading::setBackgroundImageWithURL(m_playerController->playBackButton(),
                                                      QUrl(m_matchDetail->cover_pic), ui::ControlStateNormal);
    // An empty or non-numeric status reads as 0, the same as a match that has not started.
    const int status = m_matchDetail->status.toInt();
    ui::View *inlineView = m_playerController ? m_playerController->verticalPlayerView() : nullptr;
    if (status == kStatusNotStarted) {
        // The later call ends on top, so the title lies over the alert view.
        m_playerContentView->bringSubviewToFront(m_contentAlertView);
        m_playerContentView->bringSubviewToFront(m_contentTitleView);
        m_contentAlertView->setHidden(false);
        m_contentTitleView->setHidden(false);
        if (inlineView)
            inlineView->setHidden(true);
        showReminderState();
        return;
    }
    if (inlineView) {
        m_playerContentView->bringSubviewToFront(inlineView);
        inlineView->setHidden(false);
    }
    m_playerContentView->bringSubviewToFront(m_contentTitleView);
    m_contentTitleView->setHidden(false);
    m_contentAlertView->setHidden(true);
    // Any status other than running gets the replay text.
    const QString fallback = status == kStatusRunning ? NoLiveSourceText : NoReplayText;
    if (!m_matchDetail->video_url.records().empty()) {
        videoSelectAction(m_selectedVideoButton);
        return;
    }
    if (m_playerController)
        m_playerController->stopActivity();
    ui::Toast::showInfo(fallback);
}

// --- Playing a source -----------------------------------------------------------------------------

void GameEventDetailVC::videoSelectAction(ui::Button *button)
{
    if (!button || !m_matchDetail || !m_playerController)
        return;
    // Deselect first, then select: on a replay both are the same button, and the reverse order
    // would leave it unselected.
    if (m_selectedVideoButton)
        m_selectedVideoButton->setSelected(false);
    m_selectedVideoButton = button;
    button->setSelected(true);
    PlayerController &player = *m_playerController;
    // The old video is stopped and taken out before the checks below, so a source that cannot play
    // does not leave the previous one running.
    player.stopLoading();
    player.stopPlayer();
    player.setVideoData(nullptr);

    const auto source = m_matchDetail->video_url.recordAt(button->tag());
    if (!source)
        return;
    // A source switched off by show_status is refused only until the match is finished: "0" with
    // status "1" shows the toast, while "0" with status "2" goes on to the recording.
    if (source->show_status.toInt() == 0 && m_matchDetail->status.toInt() != kStatusFinished) {
        showCoverButton(true, false);
        ui::Toast::showInfo(AnchorAwayText);
        return;
    }
    if (source->url.isEmpty()) {
        showCoverButton(true, false);
        ui::Toast::showInfo(NoLiveSourceText);
        return;
    }
    showCoverButton(true, true);
    auto urls = std::make_shared<KXVideoDataURLs>();
    // The names shift by one here: fhd fills shd, and the plain url serves as sd.
    urls->shd = source->fhd;
    urls->hd = source->hd;
    urls->sd = source->url;
    auto provisional = std::make_shared<KXVideoDatas>();
    provisional->id = source->video_id;
    provisional->source_url = source->source_url;
    provisional->video_urls = urls;
    // Stands in until the answer comes, so goWebPlay() already has a source_url if playing fails
    // before that.
    m_videoData = provisional;
    player.setVideoData(provisional);
    player.setVideoTitle(kSourceTitleFormat.arg(m_matchDetail->title, m_matchDetail->phase, source->tab_name));
    // Type "2" becomes is_live "0" and type "1" becomes "1"; any other type leaves the field as it
    // was created.
    if (source->video_type == kSourceRecorded)
        provisional->is_live = QStringLiteral("0");
    else if (source->video_type == kSourceLive)
        provisional->is_live = kSourceLive;

    // A newer choice wins: the older answer must not replace it.
    if (m_videoHandle != -1)
        KXRequestObject::cancelRequest(m_videoHandle);
    // Counted from 1 for the title, so the button with tag 0 is number 1.
    const int position = button->tag() + 1;
    // Cancelling does not guarantee silence, so each answer compares its own number with the
    // latest. If choice 5 follows choice 4, the answer to 4 is ignored and cannot clear the handle
    // of 5.
    const int serial = ++m_videoSerial;
    const QPointer<GameEventDetailVC> self(this);
    m_videoHandle = KXRequestManagerTemp::getVideoSourceItemID(
        source->video_id,
        [self, position, serial](const KXResponse &response, int) {
            if (!self || self->m_videoSerial != serial)
                return;
            // Freed before the player check, so the handle is idle again even if the player was
            // closed meanwhile.
            self->m_videoHandle = -1;
            if (!self->m_playerController)
                return;
            self->m_playerController->stopLoading();
            self->m_playerController->quicklyStopMovie();
            // The full record replaces the provisional one, both here and in the player.
            self->m_videoData = KXVideoDatas::createWithDictionary(response.map().value(QStringLiteral("data")));
            self->m_playerController->setVideoData(self->m_videoData);
            // On Wi-Fi the video starts at once; on any other connection the user has to confirm
            // first, and cancelling leaves the record loaded but not started.
            if (fnd::Reachability::shared().isReachableViaWiFi()) {
                self->startPlayerWithTitle(position);
                return;
            }
            KXAlertView *alert = KXAlertView::alertTitle(CellularPrompt, QString());
            alert->addButton(kSourceCancelTitle, {});
            // The alert may outlast the screen, hence the check of self after it is dismissed.
            alert->addButton(kSourceConfirmTitle, [self, position](KXAlertView *shown, ui::Button *) {
                shown->dismiss();
                if (self)
                    self->startPlayerWithTitle(position);
            });
            alert->show();
        },
        [self, serial](const fnd::Error &, int) {
            // A cancelled request may still report; it no longer owns the handle.
            if (self && self->m_videoSerial == serial)
                self->m_videoHandle = -1;
        });
}

void GameEventDetailVC::startPlayerWithTitle(int position)
{
    if (!m_playerController || !m_matchDetail)
        return;
    // Title "A", phase "B" and position 2 give "A B 第2场". The three-argument arg() replaces all
    // places in one pass, so a "%" sequence inside the title is left alone.
    m_playerController->setVideoTitle(
        kSourceNumberedFormat.arg(m_matchDetail->title, m_matchDetail->phase, QString::number(position)));
    if (m_playerController->isPlayerAbleToStart())
        m_playerController->changeToCurrentVideoSourceWithAutoSearch(true);
}

// Shows or hides the button that covers the player. With playerButton it carries the play picture
// and replays on a tap; without, it is a bare cover that does nothing.
void GameEventDetailVC::showCoverButton(bool show, bool playerButton)
{
    if (!m_playerController)
        return;
    ui::Button *cover = m_playerController->playBackButton();
    if (!cover)
        return;
    cover->setHidden(!show);
    // Actions add up, so without this each call would add one more replay to a single tap.
    cover->removeTargets(this);
    if (show && playerButton) {
        cover->setImage(ui::imageNamed(CoverPlayPicture), ui::ControlStateNormal);
        cover->addTarget(ui::TouchUpInside, this, [this] { replayAction(); });
        return;
    }
    cover->setImage(ui::Image(), ui::ControlStateNormal);
}

void GameEventDetailVC::replayAction()
{
    // Goes through the whole selection again, including a new request, rather than restarting the
    // old record.
    videoSelectAction(m_selectedVideoButton);
}

// --- Failures -------------------------------------------------------------------------------------

void GameEventDetailVC::playerVCPlayError()
{
    if (!m_playerController)
        return;
    // The callbacks hold this copy, so the player survives the error flow even if closePlayer()
    // drops the member meanwhile.
    const std::shared_ptr<PlayerController> player = m_playerController;
    const QPointer<GameEventDetailVC> self(this);
    // Of the two handlers, the first leaves the player and offers the web page, the second runs
    // this flow again.
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
        player, player->videoData(),
        [self, player] {
            player->dismissPlayerControllerCompletion([self] {
                // The prompt waits for the dismissal to complete and then another 300 ms, and is
                // dropped if the screen has gone by then.
                fnd::Dispatch::after(kWebPlayDelayMs, [self] {
                    if (self)
                        self->goWebPlay();
                });
            });
        },
        [self] {
            if (self)
                self->playerVCPlayError();
        },
        {});
}

void GameEventDetailVC::goWebPlay()
{
    KXAlertView *alert = KXAlertView::alertTitle(WebPlayPrompt, QString());
    alert->addButton(kSourceCancelTitle, {});
    const QPointer<GameEventDetailVC> self(this);
    alert->addButton(kSourceOpenTitle, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!self)
            return;
        // Read at the tap, not when the alert opened, so it is the address of the record current
        // at that moment.
        const QString address = self->m_videoData ? self->m_videoData->source_url : QString();
        std::unique_ptr<ui::ViewController> page = KXNamedScreen::make(
            kWebScreen, {{QStringLiteral("url"), QUrl(address)},
                         {QStringLiteral("isShowTool"), true},
                         {QStringLiteral("isLeftBtnClose"), true}});
        // The page is made before the player is left, so a failure here leaves the player as it
        // is.
        if (!page)
            return;
        if (self->m_playerController)
            self->m_playerController->backButtonClick();
        auto *wrapped = new BZInteractiveNavigationController(page.release());
        // Presented from the navigation controller when there is one, otherwise from this screen.
        ui::ViewController *presenter = self->navigationController();
        (presenter ? presenter : self.data())->presentViewController(wrapped, true);
    });
    alert->show();
}
