/*
 * Shows one picture of the pager and carries its opening, zooming and closing. The viewer fills in
 * the shared values, calls loadScrollView() and then setImageURL(), which queues showImage() on
 * the main loop. That starts the load, runs the opening steps if none has finished in this cell,
 * and sets up the gestures. A single tap at the smallest scale leads to dismissViewController(),
 * which undoes what opening did to the thumbnail and the screen behind and takes the viewer out of
 * its parent. The work is asynchronous, so callbacks hold the cell through a weak pointer.
 */
#include "comment/ZKFacebookImageViewerCell.h"

#include "comment/ZKFacebookImageViewer.h"

#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "image/ImageViewLoading.h"
#include "ui/Animation.h"
#include "ui/ContentMode.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// Scales closer than this count as the same (zoom animations end on floats).
constexpr double kViewerCellScaleTolerance = 1e-6;

} // namespace

ZKFacebookImageViewerCell::ZKFacebookImageViewerCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // Cell and content view are both clear, so that the mask and the screen behind show around the
    // picture.
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
}

ZKFacebookImageViewerCell::~ZKFacebookImageViewerCell()
{
    // The scroll view has this cell as its delegate and must not call it while the cell is being
    // torn down.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

void ZKFacebookImageViewerCell::setViewController(ZKFacebookImageViewer *viewer)
{
    m_viewController = viewer;
}

ZKFacebookImageViewer *ZKFacebookImageViewerCell::viewController() const
{
    return m_viewController;
}

void ZKFacebookImageViewerCell::loadScrollView()
{
    // Called by the viewer and again from showImage(), so a second call has to change nothing.
    if (m_scrollView)
        return;
    m_scrollView = new ui::ScrollView(ui::Screen::bounds());
    m_scrollView->setDelegate(this);
    m_scrollView->setBackgroundColor(Qt::transparent);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    contentView()->addSubview(m_scrollView);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Only queues the work: on return the cell still has the picture and index of its previous row.
// The arguments are captured by value, so the caller's copies may go.
void ZKFacebookImageViewerCell::setImageURL(const QUrl &url, const ui::Image &placeholder, int index)
{
    // After the table has finished placing the cell, so the picture starts
    // from where the cell really is.
    fnd::Dispatch::main([this, url, placeholder, index] { showImage(url, placeholder, index); }, this);
}

ui::Size ZKFacebookImageViewerCell::rootSize() const
{
    // Bounds are read, not the frame, because the view behind is scaled down while the viewer is
    // open and its frame shrinks with it. viewIfLoaded() avoids building a view just to measure
    // it.
    if (m_rootViewController && m_rootViewController->viewIfLoaded())
        return m_rootViewController->viewIfLoaded()->bounds().size;
    return ui::Screen::bounds().size;
}

// Fits the picture to the full width and centres it vertically. On 375 by 667 a picture of 1000 by
// 800 becomes 300 high and starts at y 183.5. No picture, or one without width, gives an empty
// rectangle and avoids dividing by zero.
ui::Rect ZKFacebookImageViewerCell::centeredFrameForImage(const ui::Image &image) const
{
    if (image.isNull())
        return {};
    const ui::Size picture = image.size();
    if (picture.width <= 0)
        return {};
    const ui::Size root = rootSize();
    const double height = root.width * picture.height / picture.width;
    return {0, (root.height - height) / 2, root.width, height};
}

void ZKFacebookImageViewerCell::showImage(const QUrl &url, const ui::Image &placeholder, int index)
{
    loadScrollView();
    m_imageIndex = index;
    // The thumbnail is hidden while its picture is in the viewer; the end of the closing animation
    // shows it again.
    if (m_senderView)
        m_senderView->setAlpha(0);
    // Made once and kept when the cell is reused, so later rows just change the image in it.
    if (!m_imageView) {
        m_imageView = new ui::ImageView();
        m_imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
        m_scrollView->addSubview(m_imageView);
    }

    // The load can end after the cell is gone, so its callback tests this pointer instead of
    // relying on the cell.
    const QPointer<ZKFacebookImageViewerCell> self(this);
    img::ImageViewLoading::setImageWithURL(
        m_imageView, url, placeholder, img::LoadDefault, [self](const img::LoadResult &result) {
            if (!self || !self->m_imageView)
                return;
            // On failure the frame and whatever the view is showing stay as they are; the cause is
            // only logged.
            if (result.image.isNull() || !result.error.isNull()) {
                fnd::log::info(QStringLiteral("viewer picture did not load: %1 %2")
                                   .arg(result.url.toString(), result.error.localizedDescription()));
                return;
            }
            // Only a zoomed picture moves: the opening animation may still be running.
            if (std::abs(self->m_scrollView->zoomScale() - MinimumZoomScale) > kViewerCellScaleTolerance)
                self->m_scrollView->setZoomScale(MinimumZoomScale, true);
            // The loaded picture may have other proportions than the placeholder, so the frame is
            // worked out afresh.
            self->m_imageView->setFrame(self->centeredFrameForImage(self->m_imageView->image()));
        });

    // m_isLoaded is set when the opening steps end, so a cell reused after that goes straight to
    // its new picture without moving the screen behind again.
    if (!m_isLoaded) {
        // Based on the image the view has at this moment, usually the placeholder. With none the
        // target is empty, and the frame comes from the load's callback.
        const ui::Rect target = centeredFrameForImage(m_imageView->image());
        auto opened = [self](bool) {
            if (!self)
                return;
            self->m_isAnimating = false;
            self->m_isLoaded = true;
            if (self->m_openingBlock)
                self->m_openingBlock();
        };
        auto open = [self, target] {
            self->m_imageView->setFrame(target);
            if (self->m_rootViewController && self->m_rootViewController->view())
                self->m_rootViewController->view()->setTransform(
                    ui::AffineTransform::scale(ZKFacebookImageViewer::RootScale, ZKFacebookImageViewer::RootScale));
            if (self->m_blackMask)
                self->m_blackMask->setAlpha(1);
        };
        m_isAnimating = true;
        // Only the page the viewer was opened on flies out of the thumbnail. Others take the same
        // end state at once and also run the opening block.
        if (index == m_initialIndex) {
            // The starting position has to be in place before the animation, which moves from the
            // current state to the one set in its block.
            m_imageView->setFrame(m_originalFrameRelativeToScreen);
            ui::Animation::animate(ZKFacebookImageViewer::OpeningDuration, open, opened);
        } else {
            open();
            opened(true);
        }
        // The opening block is the caller's code and may have led to the cell's destruction, so no
        // member is touched before this test.
        if (!self)
            return;
    }

    m_imageView->setUserInteractionEnabled(true);
    setUpZooming();
}

void ZKFacebookImageViewerCell::setUpZooming()
{
    // showImage() comes here for every picture; this test keeps the recognisers from being added
    // twice, while the scale range and the centring below are renewed each time.
    if (!m_twoFingerTap) {
        m_twoFingerTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { handleTwoFingerTap(); });
        m_twoFingerTap->setNumberOfTapsRequired(1);
        m_twoFingerTap->setNumberOfTouchesRequired(2);
        m_scrollView->addGestureRecognizer(m_twoFingerTap);

        // The point is taken in the picture's own coordinates, which is what zoomToRect() works
        // in.
        m_doubleTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &tap) {
            handleDoubleTapAt(tap.locationInView(m_imageView));
        });
        m_doubleTap->setNumberOfTapsRequired(2);
        m_doubleTap->setNumberOfTouchesRequired(1);
        m_scrollView->addGestureRecognizer(m_doubleTap);

        m_singleTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &tap) {
            handleSingleTapAt(tap.locationInView(m_imageView));
        });
        m_singleTap->setNumberOfTapsRequired(1);
        m_singleTap->setNumberOfTouchesRequired(1);
        // Without this the first tap of a double tap would count as a single tap and close the
        // viewer.
        m_singleTap->requireGestureRecognizerToFail(m_doubleTap);
        m_scrollView->addGestureRecognizer(m_singleTap);
    }
    m_scrollView->setMinimumZoomScale(MinimumZoomScale);
    m_scrollView->setMaximumZoomScale(MaximumZoomScale);
    // Setting the scale it already has would put the picture back at the
    // content's origin, under the opening animation.
    if (std::abs(m_scrollView->zoomScale() - MinimumZoomScale) > kViewerCellScaleTolerance)
        m_scrollView->setZoomScale(MinimumZoomScale);
    centerScrollViewContents();
}

// Treats each axis by itself: a side shorter than the screen is centred, a longer one starts at 0
// so that scrolling can reach all of it. On 375 by 667 a frame of 375 by 300 gets y 183.5; zoomed
// to 750 by 600 it gets x 0 and y 33.5. Setting the centre moves the picture without touching its
// zoomed size.
void ZKFacebookImageViewerCell::centerScrollViewContents()
{
    if (!m_imageView)
        return;
    const ui::Size root = rootSize();
    const ui::Rect frame = m_imageView->frame();
    const double x = frame.width() < root.width ? (root.width - frame.width()) / 2 : 0;
    const double y = frame.height() < root.height ? (root.height - frame.height()) / 2 : 0;
    m_imageView->setCenter({x + frame.width() / 2, y + frame.height() / 2});
}

void ZKFacebookImageViewerCell::handleDoubleTapAt(const ui::Point &point)
{
    if (!m_scrollView)
        return;
    // Above half the largest scale the tap zooms right out, otherwise right in. With a range of 1
    // to 2, for example, scale 1 is not above 1 and goes to 2, and 2 goes back to 1.
    const double scale = m_scrollView->zoomScale() > m_scrollView->maximumZoomScale() / 2
                             ? m_scrollView->minimumZoomScale()
                             : m_scrollView->maximumZoomScale();
    // The part of the picture that fills the screen at the new scale, placed around the tapped
    // point: at scale 2 a view of 375 by 667 shows 187.5 by 333.5.
    const ui::Size size = m_scrollView->bounds().size * (1 / scale);
    m_scrollView->zoomToRect({point.x - size.width / 2, point.y - size.height / 2, size.width, size.height}, true);
}

void ZKFacebookImageViewerCell::handleTwoFingerTap()
{
    if (!m_scrollView)
        return;
    // Zooms out one step, with the smallest scale as the floor.
    const double scale =
        std::max(m_scrollView->zoomScale() / TwoFingerZoomDivisor, m_scrollView->minimumZoomScale());
    m_scrollView->setZoomScale(scale, true);
}

// At the smallest scale the tap closes the viewer; at the largest it zooms back out by way of the
// double tap's handler. Anywhere in between it does nothing.
void ZKFacebookImageViewerCell::handleSingleTapAt(const ui::Point &point)
{
    if (!m_scrollView)
        return;
    const double scale = m_scrollView->zoomScale();
    if (std::abs(scale - m_scrollView->minimumZoomScale()) < kViewerCellScaleTolerance)
        dismissViewController();
    else if (std::abs(scale - m_scrollView->maximumZoomScale()) < kViewerCellScaleTolerance)
        handleDoubleTapAt(point);
}

void ZKFacebookImageViewerCell::dismissViewController()
{
    // Done at once, ahead of the queued part, so that further taps cannot start a second closing.
    setUserInteractionEnabled(false);
    m_isAnimating = true;
    fnd::Dispatch::main(
        [this] {
            const QPointer<ZKFacebookImageViewerCell> self(this);
            const double screenHeight = ui::Screen::bounds().height();
            // The picture fills its frame by cropping; unclipped, it would spill over the sides as
            // the frame shrinks to a thumbnail of another shape.
            if (m_imageView)
                m_imageView->setClipsToBounds(true);
            auto close = [self, screenHeight] {
                if (!self)
                    return;
                if (self->m_imageView) {
                    // The thumbnail belongs to the first page shown, so only that picture flies
                    // back to it.
                    if (self->m_imageIndex == self->m_initialIndex) {
                        self->m_imageView->setFrame(self->m_originalFrameRelativeToScreen);
                    } else {
                        ui::Rect frame = self->m_imageView->frame();
                        // Other pictures leave by the nearer edge: on a screen 667 high a centre
                        // at 300 goes up to -667, while one at exactly 333.5 goes down to 667.
                        frame.origin.y = frame.center().y < screenHeight / 2 ? -screenHeight : screenHeight;
                        self->m_imageView->setFrame(frame);
                    }
                }
                if (self->m_rootViewController && self->m_rootViewController->view())
                    self->m_rootViewController->view()->setTransform(ui::AffineTransform::identity());
            };
            auto closed = [self](bool) {
                if (!self)
                    return;
                // The viewer goes with the next loop turn; keep what runs after it.
                const Block closing = self->m_closingBlock;
                // The view leaves the window first, then the parent lets go of the viewer.
                if (ZKFacebookImageViewer *viewer = self->m_viewController) {
                    if (ui::View *view = viewer->viewIfLoaded())
                        view->removeFromSuperview();
                    viewer->removeFromParentViewController();
                }
                if (self->m_senderView)
                    self->m_senderView->setAlpha(1);
                if (ui::Application *app = ui::Application::sharedApplication()) {
                    // The bar is shown whatever its state was before; only its style is restored
                    // from the value saved at opening.
                    app->setStatusBarHidden(false);
                    app->setStatusBarStyle(self->m_statusBarStyle);
                }
                self->m_isAnimating = false;
                // Run last, when the thumbnail, the status bar and the screen behind are back, so
                // the caller's code finds them restored.
                if (closing)
                    closing();
            };
            ui::Animation::animate(ZKFacebookImageViewer::ClosingDuration, close, closed);
        },
        this);
}

ui::View *ZKFacebookImageViewerCell::viewForZoomingInScrollView(ui::ScrollView &)
{
    return m_imageView;
}

void ZKFacebookImageViewerCell::scrollViewWillBeginZooming(ui::ScrollView &, ui::View *)
{
    m_isAnimating = true;
}

void ZKFacebookImageViewerCell::scrollViewDidZoom(ui::ScrollView &)
{
    m_isAnimating = true;
    // Zooming changes the picture's frame at every step, so it is centred again each time and not
    // just at the end.
    centerScrollViewContents();
}

void ZKFacebookImageViewerCell::scrollViewDidEndZooming(ui::ScrollView &, ui::View *, double)
{
    m_isAnimating = false;
}
