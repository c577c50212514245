// What the user sees and touches on the player: the bars and their hiding,
// taps and pans on the picture (seek, volume), the sliders, the play/pause
// buttons with their status pictures, the seek overlay and the network error
// views with the player's answer to network changes.
#include "video/PlayerController.h"

#include "video/JYSystemVolumeController.h"
#include "video/PlayerAddressChoice.h"
#include "video/Utilities.h"
#include "video/VSegmentSlider.h"

#include "core/kxcolor.h"

#include "foundation/Reachability.h"
#include "media/MoviePlayer.h"
#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/Application.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

#include <cmath>

namespace {

constexpr int kControlsHideMs = 10000;
constexpr int kStatusPictureMs = 1000;
constexpr int kSlowPictureMs = 100;
constexpr int kAutoProgressBackMs = 2000;
constexpr double kControlsAnimationSeconds = 0.3;
constexpr double kSeekFadeSeconds = 0.5;
// A sideways pan of 100 points moves the target by 50 seconds.
constexpr double kSeekSecondsPerPoint = 0.5;
constexpr float kVolumeStep = 0.01f;
constexpr double kBarHeight = 36;
constexpr double kBarButtonWidth = 44;
constexpr double kBarLabelWidth = 120;
constexpr double kBarLabelFontSize = 11;
constexpr double kInlineNarrower = 15;
constexpr double kSeekBoxSize = 150;
constexpr double kSeekBoxAlpha = 0.8;
constexpr double kSeekPictureSize = 60;
constexpr double kSeekTextFontSize = 14;
constexpr int kSeekTextTag = 101;
constexpr double kStatusPictureSize = 80;
constexpr double kErrorFullFontSize = 18;
constexpr double kErrorInlineFontSize = 16;
constexpr double kErrorButtonFontSize = 15;
constexpr double kErrorButtonWidth = 120;
constexpr double kErrorButtonHeight = 32;
constexpr double kErrorTextHeight = 44;
constexpr double kErrorBackSize = 44;
constexpr int kSliderStopsBeforeEnd = 2;

const QString kErrorBackground = QStringLiteral("222329");
const QString kErrorButtonColor = QStringLiteral("3b9bec");
const QString kSeekTextColor = QStringLiteral("a7a8a8");
const QString kSeekStateLeadColor = QStringLiteral("a7a7a8");
constexpr double kSeekStateFontSize = 15;
// Eight characters cover a time written as hours, minutes and seconds with two digits each and two
// separators.
constexpr int kSeekStateLeadLength = 8;
const QString kPositionFormat = QStringLiteral("%1/%2");
const QString kLiveFlag = QStringLiteral("1");

const QString kPlayImage = QStringLiteral("小播放.png");
const QString kPauseImage = QStringLiteral("小暂停.png");
const QString kBarBackgroundImage = QStringLiteral("黑色背景.png");
const QString kEnlargeImage = QStringLiteral("全屏图标");
const QString kThumbImage = QStringLiteral("滑动块.png");
const QString kPlayedTrackImage = QStringLiteral("已播放.png");
const QString kRestTrackImage = QStringLiteral("进度条背景.png");
const QString kSlowStatusImage = QStringLiteral("慢镜头");
const QString kForwardImage = QStringLiteral("视频_快进");
const QString kBackwardImage = QStringLiteral("视频_快退");
const QString kPausedStatusImage = QStringLiteral("暂停");
const QString kPlayingStatusImage = QStringLiteral("播放");
const QString kErrorBackImage = QStringLiteral("播放器返回");

// Shared by every player for the life of the process.
bool slowMotion = false;

// Takes seconds and multiplies them by 1000 for the formatter, so 65 of 600 is passed on as 65000
// and 600000.
QString positionText(qint64 seconds, qint64 duration)
{
    return kPositionFormat.arg(Utilities::timeToHumanString(seconds * 1000),
                               Utilities::timeToHumanString(duration * 1000));
}

} // namespace

// --- Views ---------------------------------------------------------------------

void PlayerController::addBarBackground(ui::View *bar)
{
    auto *background = new ui::ImageView(bar->bounds());
    background->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    background->setImage(ui::imageNamed(kBarBackgroundImage));
    bar->addSubview(background);
    // The background is added to a bar that may already hold controls, so it is sent behind them
    // to keep them visible.
    bar->sendSubviewToBack(background);
    m_playbackBarBG.push_back(background);
}

// The full-screen bars travel with the picture into the inline container,
// where the inline bar stands for them.
void PlayerController::placeBarsForForm()
{
    // The full-screen bars show only when the controls are up and the player is in full screen. In
    // the inline form they stay hidden even while the controls are up. m_showOtherView must
    // therefore be set before this is called.
    const bool hidden = !m_showOtherView || !isFullScreen();
    m_playbackBar->setHidden(hidden);
    m_normalTopBar->setHidden(hidden);
}

// Opens a gap between the slider and the time label. It works on the last slider and label in the
// lists, so it must run right after the inline bar is built. A label at 200 with width 120 moves
// to 215 with width 105: its right edge stays at 320, while the slider ends 15 points earlier.
void PlayerController::narrowInlineBar()
{
    ui::Slider *slider = m_progressSld.back();
    ui::Label *label = m_playerPosLable.back();
    ui::Rect frame = slider->frame();
    frame.size.width -= kInlineNarrower;
    slider->setFrame(frame);
    frame = label->frame();
    frame.origin.x += kInlineNarrower;
    frame.size.width -= kInlineNarrower;
    label->setFrame(frame);
}

// Lays out play button, slider and time label from left to right, keeping rightInset free at the
// end. For a width of 320 and no inset, the button takes 0 to 44, the slider 44 to 200 and the
// label 200 to 320. Each control is appended to its own list, so the same position in the three
// lists means the same bar, and the gestures use the first one.
void PlayerController::buildBar(ui::View *bar, double rightInset)
{
    const double width = bar->bounds().size.width;
    auto *play = new ui::Button(ui::Rect(0, 0, kBarButtonWidth, kBarHeight));
    play->setImage(ui::imageNamed(kPlayImage), ui::ControlStateNormal);
    play->setImage(ui::imageNamed(kPauseImage), ui::ControlStateSelected);
    play->addTarget(ui::TouchUpInside, this, [this] { PlayInactiveButtonAction(); });
    bar->addSubview(play);
    m_playInactive.push_back(play);

    auto *label = new ui::Label(ui::Rect(width - rightInset - kBarLabelWidth, 0, kBarLabelWidth, kBarHeight));
    // Only the left margin gives way when the bar changes width, so the label stays at the right
    // while the slider takes up the difference.
    label->setAutoresizingMask(ui::FlexibleLeftMargin);
    label->setTextColor(Qt::white);
    label->setFont(ui::Font::systemFont(kBarLabelFontSize));
    label->setText(positionText(0, 0));
    bar->addSubview(label);
    m_playerPosLable.push_back(label);

    auto *slider = new VSegmentSlider(
        ui::Rect(kBarButtonWidth, 0, width - kBarButtonWidth - kBarLabelWidth - rightInset, kBarHeight));
    slider->setAutoresizingMask(ui::FlexibleWidth);
    slider->setThumbImage(ui::imageNamed(kThumbImage), ui::ControlStateNormal);
    slider->setThumbImage(ui::imageNamed(kThumbImage), ui::ControlStateHighlighted);
    slider->setMinimumTrackImage(ui::imageNamed(kPlayedTrackImage), ui::ControlStateNormal);
    slider->setMaximumTrackImage(ui::imageNamed(kRestTrackImage), ui::ControlStateNormal);
    // The handlers hold weak pointers, so an event that arrives after the player or the slider has
    // been destroyed does nothing.
    const QPointer<PlayerController> self(this);
    const QPointer<ui::Slider> weak(slider);
    slider->addTapGestureWithTarget(this, [self](VSegmentSlider *tapped) {
        if (self)
            self->progressSliderDownAction(tapped);
    });
    // Dragging only changes the displayed times. The movie itself is moved once, on release.
    slider->addTarget(ui::ValueChanged, this, [self, weak] {
        if (self && weak)
            self->dragProgressSliderAction(weak);
    });
    // Lifting the finger outside the slider and a cancelled touch both finish the drag like a
    // normal release. Otherwise m_progressDragging would stay set and the next tap would be
    // swallowed.
    slider->addTarget(ui::TouchUpInside | ui::TouchUpOutside | ui::TouchCancel, this, [self, weak] {
        if (self && weak)
            self->progressSliderUpAction(weak);
    });
    bar->addSubview(slider);
    m_progressSld.push_back(slider);
}

void PlayerController::buildErrorViews()
{
    // Local playback does not depend on the network and gets no error views. The second test makes
    // repeated calls harmless. reachabilityChanged uses the same pointer to learn whether the
    // views exist.
    if (m_isLocalPlay || m_errorViewFullScreen)
        return;
    const ui::Rect full = view()->bounds();
    m_errorViewFullScreen = makeErrorView(full, kErrorFullFontSize, 1, m_errorLableFullScreen, m_errorBtnFullScreen);
    view()->addSubview(m_errorViewFullScreen);
    // Only the full-screen error view gets a back button of its own, because it is brought in
    // front of everything else in the player's view.
    m_errorBackBtn = new ui::Button(ui::Rect(0, 0, kErrorBackSize, kErrorBackSize));
    m_errorBackBtn->setImage(ui::imageNamed(kErrorBackImage), ui::ControlStateNormal);
    m_errorBackBtn->addTarget(ui::TouchUpInside, this, [this] { backButtonClick(); });
    m_errorViewFullScreen->addSubview(m_errorBackBtn);

    // The inline view is sized from m_verticalPlayerView, which must have been built before this.
    const ui::Rect small = m_verticalPlayerView->bounds();
    m_errorViewSmallScreen =
        makeErrorView(small, kErrorInlineFontSize, 2, m_errorLableSmallScreen, m_errorBtnSmallScreen);
    m_verticalPlayerView->addSubview(m_errorViewSmallScreen);
}

// Builds one hidden error view and hands its label and button back through the two references, so
// that later texts can be set on both views. The label ends at the middle of the frame and the
// button starts just below: in a height of 400 the label spans 156 to 200 and the button 208 to
// 240.
ui::View *PlayerController::makeErrorView(const ui::Rect &frame, double fontSize, int lines,
                                          QPointer<ui::Label> &label, QPointer<ui::Button> &button)
{
    auto *error = new ui::View(frame);
    error->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    error->setBackgroundColor(kxcolor::kx_colorWithHexString(kErrorBackground));
    error->setHidden(true);
    const double middle = frame.size.height / 2;
    label = new ui::Label(ui::Rect(0, middle - kErrorTextHeight, frame.size.width, kErrorTextHeight));
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    label->setTextColor(Qt::white);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setNumberOfLines(lines);
    // The offline wording is only the starting state; showErrorViews replaces text and title each
    // time the views appear.
    label->setText(OfflineText);
    error->addSubview(label);
    button = new ui::Button(ui::Rect((frame.size.width - kErrorButtonWidth) / 2, middle + kErrorButtonHeight / 4,
                                     kErrorButtonWidth, kErrorButtonHeight));
    button->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                | ui::FlexibleBottomMargin);
    button->setTitle(OfflineButtonTitle, ui::ControlStateNormal);
    button->setTitleColor(kxcolor::kx_colorWithHexString(kErrorButtonColor), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kErrorButtonFontSize));
    button->addTarget(ui::TouchUpInside, this, [this] { errorBtnClick(); });
    error->addSubview(button);
    return error;
}

// --- Control overlays -------------------------------------------------------------

void PlayerController::cancelHiding() { m_hideControls.cancel(); }

// Restarts the ten-second countdown. The pending one is cancelled first, or a countdown from an
// earlier touch would hide the controls while they are still in use.
void PlayerController::operationViewWillMiss()
{
    cancelHiding();
    m_hideControls = fnd::Dispatch::after(kControlsHideMs, [this] { disMissOtherView(); }, this);
}

void PlayerController::showOtherViewImmediately()
{
    // The flag is set first because placeBarsForForm reads it, and because the end of a dismissal
    // still under way checks it before hiding the bars.
    m_showOtherView = true;
    placeBarsForForm();
    m_verticalPlayerControlBar->setHidden(false);
    // The status bar follows the controls only in full screen; in the inline form it is left
    // alone.
    if (isFullScreen())
        ui::Application::sharedApplication()->setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
    const QPointer<ui::View> bar(m_playbackBar);
    const QPointer<ui::View> top(m_normalTopBar);
    const double height = m_playerView->bounds().size.height;
    ui::Animation::animate(kControlsAnimationSeconds, [bar, top, height] {
        // The bottom bar slides to rest on the lower edge: with a picture height of 300 and a bar
        // height of 36 it ends at 264. Width and height are kept.
        if (bar)
            bar->setFrame(ui::Rect(0, height - bar->frame().size.height, bar->frame().size.width, bar->frame().size.height));
        if (top)
            top->setFrame(ui::Rect(0, 0, top->frame().size.width, top->frame().size.height));
    });
    operationViewWillMiss();
}

void PlayerController::disMissOtherView()
{
    setepButtonNormal();
    const QPointer<ui::View> bar(m_playbackBar);
    const QPointer<ui::View> top(m_normalTopBar);
    const double height = m_playerView->bounds().size.height;
    ui::Animation::animate(
        kControlsAnimationSeconds,
        [bar, top, height] {
            // Both bars slide just beyond the picture, the lower one to its full height and the
            // upper one to minus its own height. They are hidden only when the movement has ended,
            // so that it can be seen.
            if (bar)
                bar->setFrame(ui::Rect(0, height, bar->frame().size.width, bar->frame().size.height));
            if (top)
                top->setFrame(ui::Rect(0, -top->frame().size.height, top->frame().size.width, top->frame().size.height));
        },
        [this, bar, top](bool) {
            // Shown again meanwhile: the bars stay.
            if (m_showOtherView)
                return;
            if (bar)
                bar->setHidden(true);
            if (top)
                top->setHidden(true);
        });
    if (isFullScreen())
        ui::Application::sharedApplication()->setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
    // The inline bar does not slide, so it is hidden at once.
    m_verticalPlayerControlBar->setHidden(true);
    // Cleared here so that the animation's end finds it false and hides the bars. A call to
    // showOtherViewImmediately in between sets it again and keeps them.
    m_showOtherView = false;
}

void PlayerController::tapGesture()
{
    if (m_showOtherView)
        disMissOtherView();
    else
        showOtherViewImmediately();
}

// --- Gestures ------------------------------------------------------------------------

void PlayerController::attachGestures()
{
    // Both recognizers sit on the picture itself. This should run once for each player view, since
    // a second tap recognizer would toggle the controls twice for one tap.
    auto *tap = new ui::TapGestureRecognizer;
    tap->addTarget(this, [this](ui::GestureRecognizer &) { tapGesture(); });
    m_playerView->addGestureRecognizer(tap);
    auto *pan = new ui::PanGestureRecognizer;
    pan->addTarget(this, [this](ui::GestureRecognizer &recognizer) { handleSwipes(recognizer); });
    m_playerView->addGestureRecognizer(pan);
}

void PlayerController::handleSwipes(ui::GestureRecognizer &pan)
{
    // Pans work only in full screen and only on a recorded video. The test comes before the
    // direction is known, so a live stream gets neither seeking nor volume from a pan.
    if (!isFullScreen() || !m_video || m_video->is_live == kLiveFlag)
        return;
    // While loading there is no position to seek from, so an overlay left from an earlier pan is
    // faded out and the pan is ignored.
    if (m_isLoading) {
        dismissProgressView();
        return;
    }
    const ui::Point at = pan.locationInView(nullptr);
    ui::Slider *first = m_progressSld.front();
    switch (pan.state()) {
    case ui::GestureRecognizer::State::Began:
        // The starting position comes from the slider and the movie's length: 0.25 of 600 seconds
        // gives 150. Without a movie it is 0.
        m_currentPlayTime =
            m_movie ? int(std::lround(m_movie->duration()) * first->value()) : 0;
        m_startPoint = at;
        m_lastPoint = at;
        // Cleared for the length of the pan and set again two seconds after it ends.
        m_isAutoProgress = false;
        m_slidingType = 0;
        return;
    case ui::GestureRecognizer::State::Changed: {
        const double dh = at.x - m_lastPoint.x;
        const double dv = at.y - m_lastPoint.y;
        // The first movement decides between seeking (1) and volume (2), and the choice holds
        // until the next pan begins. A first step of 6 across and 2 down means seeking, and a
        // later drift downwards does not change the volume.
        if (m_slidingType == 0)
            m_slidingType = std::abs(dh) > std::abs(dv) ? 1 : 2;
        if (m_slidingType == 1) {
            // Measured from the start of the pan and not added up step by step, so moving back to
            // the starting point returns exactly to the starting time.
            m_panDuration = (at.x - m_startPoint.x) * kSeekSecondsPerPoint;
            seekPan(dh);
            // An event without sideways movement leaves the reference point where it is, so the
            // next step is still compared with the last real move.
            if (dh != 0)
                m_lastPoint = at;
        } else if (dv != 0) {
            JYSystemVolumeController &volume = JYSystemVolumeController::sharedController();
            // Downwards lowers the volume and upwards raises it, by one hundredth for each event
            // however far the finger has moved.
            volume.setVolumeForAudioVideo(volume.volumeForAudioVideo() + (dv > 0 ? -kVolumeStep : kVolumeStep));
        }
        return;
    }
    case ui::GestureRecognizer::State::Ended:
    // A cancelled pan is finished like a completed one, so a seek interrupted by the system still
    // takes effect at the last shown position.
    case ui::GestureRecognizer::State::Cancelled: {
        const QPointer<PlayerController> self(this);
        // The delay runs after volume pans too, as the flag was cleared for both kinds. The weak
        // pointer covers a player closed within those two seconds.
        fnd::Dispatch::after(kAutoProgressBackMs, [self] {
            if (self)
                self->m_isAutoProgress = true;
        });
        // Only a seeking pan moves the movie. The position is read back from the slider, which
        // seekPan has kept up to date.
        if (m_slidingType == 1) {
            dismissProgressView();
            progressSliderUpAction(first);
        }
        return;
    }
    default:
        return;
    }
}

// Previews the seek without moving the movie. The slider is set to the target as a fraction of the
// length, and the drag handler then refreshes the time labels from it. Starting at 150 seconds, a
// pan of 40 points to the right asks for second 170.
void PlayerController::seekPan(double dh)
{
    showProgressView();
    ui::Slider *first = m_progressSld.front();
    // Until the length is known there is nothing to divide by, so the slider keeps its value.
    if (m_duration > 0)
        first->setValue((m_currentPlayTime + m_panDuration) / m_duration);
    dragProgressSliderAction(first);
    // Without sideways movement there is no new direction, so the picture and text from the last
    // step stay.
    if (dh == 0)
        return;
    m_progressImageView->setImage(ui::imageNamed(dh < 0 ? kBackwardImage : kForwardImage));
    // The text is taken from the first bar's label, which dragProgressSliderAction has just
    // updated, so this call has to come after it.
    showPlayBackInfoWithState(m_playerPosLable.front()->text());
}

// The target's hours, minutes and seconds stand out from the whole length.
void PlayerController::showPlayBackInfoWithState(const QString &position)
{
    const QFont font = ui::Font::systemFont(kSeekStateFontSize);
    ui::AttributedString text(position, {.font = font, .foregroundColor = QColor(Qt::white)});
    // The range is cut to the length of the text, so a position shorter than eight characters is
    // coloured whole and not past its end.
    text.addAttributes({.foregroundColor = kxcolor::kx_colorWithHexString(kSeekStateLeadColor)},
                       {0, std::min(kSeekStateLeadLength, text.length())});
    m_progressText->setAttributedText(text);
}

void PlayerController::showProgressView()
{
    // The overlay is built on the first pan and reused after that; later calls only make it
    // visible again.
    if (!m_progressView) {
        m_progressView = new ui::View(view()->bounds());
        m_progressView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        // The overlay covers the whole view, so it must let touches through to the picture
        // beneath, where the pan is recognized.
        m_progressView->setUserInteractionEnabled(false);
        const ui::Rect bounds = m_progressView->bounds();
        // The box is centred, at 125 and 75 in a view of 400 by 300, and its flexible margins keep
        // it centred when the view turns or grows.
        auto *box = new ui::View(ui::Rect((bounds.size.width - kSeekBoxSize) / 2,
                                          (bounds.size.height - kSeekBoxSize) / 2, kSeekBoxSize, kSeekBoxSize));
        box->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                 | ui::FlexibleBottomMargin);
        box->setBackgroundColor(Qt::black);
        box->setAlpha(kSeekBoxAlpha);
        m_progressView->addSubview(box);
        // Inside the box of 150 the picture stands at 45 from the left and 20 from the top, ending
        // at 80. The text line below starts at 96.
        m_progressImageView = new ui::ImageView(ui::Rect((kSeekBoxSize - kSeekPictureSize) / 2, kSeekPictureSize / 3,
                                                         kSeekPictureSize, kSeekPictureSize));
        m_progressImageView->setImage(ui::imageNamed(kForwardImage));
        box->addSubview(m_progressImageView);
        m_progressText = new ui::Label(ui::Rect(0, kSeekBoxSize - kBarHeight * 1.5, kSeekBoxSize, kBarHeight));
        m_progressText->setTag(kSeekTextTag);
        m_progressText->setFont(ui::Font::systemFont(kSeekTextFontSize));
        m_progressText->setTextColor(kxcolor::kx_colorWithHexString(kSeekTextColor));
        m_progressText->setTextAlignment(ui::TextAlignment::Center);
        box->addSubview(m_progressText);
        view()->addSubview(m_progressView);
    }
    // An earlier dismissal leaves the overlay transparent and hidden, so both have to be undone,
    // and views added since then may lie above it.
    m_progressView->setAlpha(1);
    m_progressView->setHidden(false);
    view()->bringSubviewToFront(m_progressView);
}

void PlayerController::dismissProgressView()
{
    if (!m_progressView)
        return;
    const QPointer<ui::View> overlay(m_progressView);
    // The overlay is hidden once the fade is over, not removed, so the next pan can use it again.
    ui::Animation::animate(
        kSeekFadeSeconds, [overlay] {
            if (overlay)
                overlay->setAlpha(0);
        },
        [overlay](bool) {
            if (overlay)
                overlay->setHidden(true);
        });
}

// --- Sliders and buttons ---------------------------------------------------------------

void PlayerController::showPositions(double value)
{
    // The value is a fraction of the length: 0.25 of 600 seconds shows second 150. The labels of
    // all bars are written, so the inline and full-screen bars agree after a change of form.
    for (const QPointer<ui::Label> &label : m_playerPosLable)
        if (label)
            label->setText(positionText(qint64(value * m_duration), m_duration));
}

void PlayerController::progressSliderDownAction(ui::Slider *slider)
{
    // A tap seeks straight away and restarts the hiding countdown. When a drag is in progress the
    // tap belongs to it, so only the drag mark is cleared and the release does the seeking.
    if (!m_progressDragging) {
        progressSliderUpAction(slider);
        operationViewWillMiss();
    }
    m_progressDragging = false;
}

void PlayerController::dragProgressSliderAction(ui::Slider *slider)
{
    // The mark tells progressSliderDownAction that a drag is under way; progressSliderUpAction
    // clears it.
    m_progressDragging = true;
    showPositions(slider->value());
}

void PlayerController::progressSliderUpAction(ui::Slider *slider)
{
    // Cleared before the movie test, so that a drag ending without a movie does not leave the mark
    // set.
    m_progressDragging = false;
    if (!m_movie)
        return;
    const double value = slider->value();
    int target = int(value * m_duration);
    // The ends are kept off the exact limits. In a video of 600 seconds the far right seeks to
    // 598, leaving a little to play, the far left to 1, and the middle to 300.
    if (value == 1)
        target = m_duration - kSliderStopsBeforeEnd;
    else if (value == 0)
        target = 1;
    m_movie->setCurrentPlaybackTime(target);
}

void PlayerController::PlayInactiveButtonAction()
{
    // Pressing the button counts as use of the controls, so the countdown starts over whichever
    // branch follows.
    operationViewWillMiss();
    if (m_movie && m_movie->isPlaying()) {
        showPlaybackInfoWithPicture(kPausedStatusImage);
        setPlayerPlayback(false);
    } else if (m_movie && m_movie->isPreparedToPlay()) {
        showPlaybackInfoWithPicture(kPlayingStatusImage);
        setPlayerPlayback(true);
    } else {
        // With no movie, or one that is not prepared, the button starts afresh: an address is
        // looked up from the default resolution, with the search through the others allowed, and
        // preparation begins.
        createMovie(getVideoURLBySourceType(PlayerAddressChoice::defautlResolutionType(), true));
        startPreparation();
    }
}

void PlayerController::showPlaybackInfoWithPicture(const QString &picture)
{
    if (!m_playbackInfo) {
        const ui::Rect bounds = view()->bounds();
        m_playbackInfo = new ui::ImageView(ui::Rect((bounds.size.width - kStatusPictureSize) / 2,
                                                    (bounds.size.height - kStatusPictureSize) / 2, kStatusPictureSize,
                                                    kStatusPictureSize));
        // The picture lies over the middle of the player and must not catch the taps and pans
        // meant for it.
        m_playbackInfo->setUserInteractionEnabled(false);
        view()->addSubview(m_playbackInfo);
    }
    m_playbackInfo->setImage(ui::imageNamed(picture));
    m_playbackInfo->setHidden(false);
    const QPointer<ui::ImageView> info(m_playbackInfo);
    fnd::Dispatch::after(kStatusPictureMs, [info] {
        if (info)
            info->removeFromSuperview();
    });
}

bool PlayerController::isSlowMotion() { return slowMotion; }

void PlayerController::playbackSlowAction()
{
    // The switch is shared by all players, so it carries over to the next one opened.
    slowMotion = !slowMotion;
    operationViewWillMiss();
    const QPointer<PlayerController> self(this);
    fnd::Dispatch::after(kSlowPictureMs, [self] {
        // The switch is read when the delay ends, so after two quick presses both pictures show
        // the final setting.
        if (self)
            self->showPlaybackInfoWithPicture(slowMotion ? kSlowStatusImage : kPlayingStatusImage);
    });
}

// Sets the play buttons of all the bars together, so that they do not differ when the player
// changes form.
void PlayerController::setPlayButtonsEnabled(bool enabled)
{
    for (const QPointer<ui::Button> &button : m_playInactive)
        if (button)
            button->setEnabled(enabled);
}

// --- Network ------------------------------------------------------------------------------

void PlayerController::reachabilityChanged()
{
    // Without error views there is nothing to show or hide. This covers local playback and a
    // change that arrives before buildErrorViews has run.
    if (m_isLocalPlay || !m_errorViewFullScreen)
        return;
    switch (fnd::Reachability::shared().status()) {
    case fnd::Reachability::Status::WiFi:
        // Wi-Fi resumes playback only if an error view is up. A video the user paused is therefore
        // not started by a mere network change. Both views are shown and hidden together, so
        // testing one is enough.
        if (!m_errorViewSmallScreen->isHidden()) {
            setPlayerPlayback(true);
            hideErrorViews();
        }
        return;
    case fnd::Reachability::Status::Cellular:
        // Moving to the mobile network stops playback and asks first; it continues when the user
        // presses the button.
        showErrorViews(CellularText, CellularButtonTitle);
        return;
    case fnd::Reachability::Status::NotReachable:
        m_perLoadingImage->stopAnimating();
        showErrorViews(OfflineText, OfflineButtonTitle);
        return;
    case fnd::Reachability::Status::Unknown:
        return;
    }
}

void PlayerController::showErrorViews(const QString &text, const QString &title)
{
    // The controls and the loading signs are cleared before the error views come up, so nothing is
    // left moving around or above them.
    disMissOtherView();
    stopActivity();
    ui::ProgressOverlay::hideAllFor(view(), false);
    for (ui::View *error : {m_errorViewFullScreen.data(), m_errorViewSmallScreen.data()}) {
        error->setHidden(false);
        // The two views have different parents, so each is raised within its own.
        error->superview()->bringSubviewToFront(error);
    }
    m_errorLableFullScreen->setText(text);
    m_errorLableSmallScreen->setText(text);
    m_errorBtnFullScreen->setTitle(title, ui::ControlStateNormal);
    m_errorBtnSmallScreen->setTitle(title, ui::ControlStateNormal);
    // Playback is stopped for both reasons, so a movie still playing from its buffer does not run
    // on behind the error view.
    setPlayerPlayback(false);
}

// Playback is not touched here, so callers that want the movie to go on start it themselves.
void PlayerController::hideErrorViews()
{
    m_errorViewFullScreen->setHidden(true);
    m_errorViewSmallScreen->setHidden(true);
}

// Answers the retry button according to its current title, which serves as the state: the offline
// title means the connection was lost, the cellular one that consent for mobile data is awaited.
// The full-screen button is read for both, because the two titles are always set together.
void PlayerController::errorBtnClick()
{
    ui::ProgressOverlay::showAddedTo(view(), false);
    const fnd::Reachability &network = fnd::Reachability::shared();
    const QString title = m_errorBtnFullScreen->title(ui::ControlStateNormal);
    if (title == OfflineButtonTitle) {
        if (network.isReachableViaWiFi()) {
            setPlayerPlayback(true);
            hideErrorViews();
        } else if (network.isReachableViaCellular()) {
            // Finding only a mobile network does not start the movie. The button changes its
            // title, and a second press is the consent. With no network at all, nothing changes
            // and the error views stay.
            m_errorBtnFullScreen->setTitle(CellularButtonTitle, ui::ControlStateNormal);
            m_errorBtnSmallScreen->setTitle(CellularButtonTitle, ui::ControlStateNormal);
        }
    } else if (title == CellularButtonTitle && network.isReachable()) {
        setPlayerPlayback(true);
        hideErrorViews();
    }
    // The overlay from the start of this method is taken down on all paths, including those where
    // the error views remain.
    stopActivity();
    ui::ProgressOverlay::hideAllFor(view(), false);
}
