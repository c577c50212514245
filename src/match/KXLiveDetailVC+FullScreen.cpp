/*
 * Turns the room between the small player and full screen by rotating the whole window. Buttons
 * and device rotation both lead to rolateTo, which works out transform and size, has
 * changeVidoUIwith rearrange the views, then animates the window. For landscape the player view is
 * lifted out of the screen into the window; for portrait it returns to the screen's view. There is
 * no separate full-screen flag: the overlay having a superview is the state, so
 * showFullScreenControl is what switches it. While the player is small, scrolling moves it between
 * the list's header and the screen's view.
 */
#include "match/KXLiveDetailVC.h"

#include "comment/YJCommentView.h"
#include "core/KXModelTableViewController.h"

#include "foundation/Device.h"
#include "media/MoviePlayer.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/DeviceOrientation.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <numbers>

namespace {

// The same numbers serve device and status bar orientation, which lets videoRolation compare the
// two directly. Face up and face down occur for the device only.
constexpr int kPortrait = 1;
constexpr int kUpsideDown = 2;
constexpr int kLandscapeRight = 3;
constexpr int kLandscapeLeft = 4;
constexpr int kDeviceFaceUp = 5;
constexpr int kDeviceFaceDown = 6;
// The system release whose rotations the room leaves alone.
constexpr int kIgnoredSystemMajor = 8;
constexpr double kTurnSeconds = 0.33;
const QString kOverlayOn = QStringLiteral("1");
const QString kOverlayOff = QStringLiteral("0");

bool isLandscape(int orientation)
{
    return orientation == kLandscapeRight || orientation == kLandscapeLeft;
}

int systemMajorVersion()
{
    // "8.4.1" gives 8. Text that is not a number gives 0.
    return fnd::Device::current().systemVersion().section(QLatin1Char('.'), 0, 0).toInt();
}

} // namespace

bool KXLiveDetailVC::isFullScreen() const
{
    // The overlay is attached and detached in showFullScreenControl only.
    return m_fsBGView && m_fsBGView->superview();
}

void KXLiveDetailVC::onFullScreen()
{
    rolateTo(kLandscapeRight);
}

void KXLiveDetailVC::onDissmissFullScreen()
{
    // showNONetVideoUI may have put its full-screen wording in this label, so the text is replaced
    // on the way out.
    m_activeLbl->setText(LeaveFullScreenText);
    rolateTo(kPortrait);
}

void KXLiveDetailVC::rolateTo(int orientation)
{
    ui::Application *application = ui::Application::sharedApplication();
    application->setStatusBarOrientation(ui::InterfaceOrientation(orientation), true);
    const ui::Rect screen = ui::Screen::bounds();
    // Sorting the sides makes the result independent of how the screen reports itself. For 375 by
    // 667, portrait gives 375 by 667 and both landscapes 667 by 375.
    const double shorter = std::min(screen.width(), screen.height());
    const double longer = std::max(screen.width(), screen.height());
    ui::AffineTransform turn = ui::AffineTransform::identity();
    ui::Size size(shorter, longer);
    if (orientation == kLandscapeLeft) {
        turn = ui::AffineTransform::rotation(-std::numbers::pi / 2);
        size = ui::Size(longer, shorter);
    } else if (orientation == kLandscapeRight) {
        turn = ui::AffineTransform::rotation(std::numbers::pi / 2);
        size = ui::Size(longer, shorter);
    }
    const ui::Rect bounds(0, 0, size.width, size.height);
    // Comes before the window turns, so that the player already sits in the window and turns with
    // it. If the view is in no window the views are still rearranged, but nothing rotates.
    changeVidoUIwith(orientation, bounds);
    const QPointer<ui::Window> window(view()->window());
    if (!window)
        return;
    ui::Animation::animate(kTurnSeconds, [window, turn, bounds] {
        if (!window)
            return;
        window->setTransform(turn);
        window->setBounds(bounds);
    });
}

void KXLiveDetailVC::changeVidoUIwith(int orientation, const ui::Rect &rect)
{
    ui::Application *application = ui::Application::sharedApplication();
    ui::NavigationController *navigation = navigationController();
    if (!isLandscape(orientation)) {
        application->setStatusBarHidden(false);
        showFullScreenControl(kOverlayOff);
        if (navigation)
            navigation->setNavigationBarHidden(false, false);
        // The player goes to the screen's view even when the list is at its top. The next scroll
        // report there moves it on into the header.
        layPlayerInto(view());
        if (YJCommentView *bar = yjCommentView())
            bar->setHidden(false);
        return;
    }
    // Alpha 0 means the controls have faded out, and in full screen the status bar goes with them.
    if (m_fsBGView->alpha() == 0)
        application->setStatusBarHidden(true);
    showFullScreenControl(kOverlayOn);
    if (navigation)
        navigation->setNavigationBarHidden(true, false);
    // Playback rests while the view changes parents and resumes after the animation, but only if
    // it was running before.
    const bool wasPlaying = m_livePlayer && m_livePlayer->isPlaying();
    if (wasPlaying)
        m_livePlayer->pause();
    if (ui::Window *window = view()->window()) {
        // The frame must be converted while the old superview is still there. The player then
        // starts in the window exactly where it was seen and grows from that place.
        const ui::Rect onScreen = m_playerView->superview()
                                      ? m_playerView->superview()->convertRectToView(m_playerView->frame(), window)
                                      : m_playerView->frame();
        m_playerView->removeFromSuperview();
        window->addSubview(m_playerView);
        // Without this the window's own change of bounds would resize the player while its frame
        // is being animated.
        m_playerView->setAutoresizingMask(ui::AutoresizingNone);
        m_playerView->setFrame(onScreen);
    }
    const QPointer<KXLiveDetailVC> self(this);
    const QPointer<ui::View> player(m_playerView);
    ui::Animation::animate(
        kTurnSeconds,
        [player, rect] {
            if (player)
                player->setFrame(rect);
        },
        [self, wasPlaying](bool) {
            if (self && wasPlaying && self->m_livePlayer)
                self->m_livePlayer->play();
        });
    if (YJCommentView *bar = yjCommentView())
        bar->setHidden(true);
}

void KXLiveDetailVC::showFullScreenControl(const QString &show)
{
    const bool on = show == kOverlayOn;
    if (on) {
        m_fsBGView->removeFromSuperview();
        // As a child of the player view the overlay moves and grows with it.
        m_playerView->addSubview(m_fsBGView);
        m_fsBGView->setFrame(m_playerView->bounds());
        m_fsBGView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    } else {
        m_fsBGView->removeFromSuperview();
    }
    for (ui::View *control : smallScreenControls())
        control->setHidden(on);
}

void KXLiveDetailVC::videoRolation()
{
    // m_needChangeRotation is off while the application is inactive.
    if (!m_livePlayer || !m_needChangeRotation)
        return;
    if (systemMajorVersion() == kIgnoredSystemMajor)
        return;
    const int device = int(ui::DeviceOrientationState::current());
    // A device lying flat, or one not yet measured, says nothing about which way to turn.
    if (device == int(ui::DeviceOrientation::Unknown) || device == kDeviceFaceUp || device == kDeviceFaceDown)
        return;
    const int shown = int(ui::Application::sharedApplication()->statusBarOrientation());
    // Upside down is shown as portrait, while portrait and both landscapes pass through unchanged.
    // No turn is made when the status bar already matches.
    if (device != shown)
        rolateTo(device == kUpsideDown ? kPortrait : device);
}

void KXLiveDetailVC::tableVCScrollViewDidScroll(KXModelTableViewController &tableVC)
{
    // In full screen the picture belongs to the window; a scroll underneath
    // (the list resizes as the comment bar hides) must not take it back.
    if (isFullScreen())
        return;
    const double y = tableVC.tableView()->contentOffset().y;
    // At the top, or pulled below it, the player sits in the header and moves with the list. Once
    // scrolled it sits on the screen's view and stays in place. The superview checks keep each
    // scroll step from laying it out again.
    if (y <= 0) {
        if (m_playerView->superview() != m_headBGView)
            layPlayerInto(m_headBGView);
    } else if (m_playerView->superview() != view()) {
        layPlayerInto(view());
    }
}

void KXLiveDetailVC::layPlayerInto(ui::View *container)
{
    if (!container)
        return;
    if (m_playerView->superview() != container) {
        m_playerView->removeFromSuperview();
        container->addSubview(m_playerView);
    }
    // The frame is set even when the parent stays the same, so a size left from full screen is
    // undone.
    m_playerView->setFrame(ui::Rect(0, 0, container->bounds().width(), PlayerHeight));
    m_playerView->setAutoresizingMask(ui::FlexibleWidth);
}
