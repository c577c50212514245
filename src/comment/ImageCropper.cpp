/*
 * Builds a zoomable cropping area round one picture and cuts out the part the screen shows.
 * initWithImage() lays out a scroll view holding the image view and makes this object its
 * delegate. A finished zoom stores its offset in m_lastPoint and sets m_change, and the next
 * scroll puts that offset back. finishCropping() takes the shown area from visiblePixelRect(),
 * trims it to the picture and hands the copy to the delegate.
 */
#include "comment/ImageCropper.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cmath>

namespace {

[[maybe_unused]] const bool kImageCropperRegistered =
    fnd::ClassRegistry::registerClass<ImageCropper, ui::ViewController>(QStringLiteral("ImageCropper"));

// The platform's system green.
const QColor kImageCropperBackground(0, 255, 0);
// The content area is half a screen larger than the screen each way, so the
// picture can be moved to any edge of the crop.
constexpr double kImageCropperContentFactor = 1.5;

} // namespace

ImageCropper::ImageCropper() = default;

ImageCropper::ImageCropper(const ui::Image &image)
{
    initWithImage(image);
}

ImageCropper::~ImageCropper()
{
    // The scroll view points to this object as its delegate, so the link is cut in case the view
    // lives longer.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

void ImageCropper::initWithImage(const ui::Image &image)
{
    if (m_scrollView)
        return;
    const ui::Rect screen = ui::Screen::bounds();
    const double width = screen.width();
    const double height = screen.height();
    ui::Application::sharedApplication()->setStatusBarStyle(ui::StatusBarStyle::LightContent, true);

    m_scrollView = new ui::ScrollView(ui::Rect(0, 0, width, height));
    m_scrollView->setBackgroundColor(kImageCropperBackground);
    m_scrollView->setDelegate(this);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setMaximumZoomScale(MaximumZoomScale);

    const ui::Size picture = image.size();
    m_imageView = new ui::ImageView(ui::Rect(picture.width, picture.height, picture.width, picture.height));
    m_imageView->setImage(image);

    // Fits the picture's width to the screen: 1600 points on a 400-point screen give 400 / 1600 =
    // 0.25. The test keeps an empty picture from dividing by zero.
    if (m_imageView->frame().width() > 0)
        m_scrollView->setMinimumZoomScale(m_scrollView->frame().width() / m_imageView->frame().width());
    m_scrollView->setContentOffset(ui::Point(0, 0));
    m_scrollView->addSubview(m_imageView);
    m_scrollView->setZoomScale(m_scrollView->minimumZoomScale());
    m_scrollView->setContentSize(ui::Size(kImageCropperContentFactor * width, kImageCropperContentFactor * height));
    // Leaves a quarter screen on either side: at width 400 the content is 600 wide and 100 to 500
    // shows.
    m_scrollView->setContentOffset(ui::Point(width / 4, height / 4));

    view()->addSubview(m_scrollView);
    const ui::Rect frame = m_imageView->frame();
    // The frame is read after zooming. The left edge moves to width / 4, flush with the visible
    // left, and the top to height / 2, a quarter screen below the visible top.
    m_imageView->setCenter(m_imageView->center() + ui::Point(width / 4 - frame.x(), height / 2 - frame.y()));
}

ui::Rect ImageCropper::visiblePixelRect() const
{
    if (!m_scrollView || !m_imageView)
        return {};
    // What the crop area shows, in the picture view's own (unzoomed) points,
    // wherever the picture sits in the content.
    const ui::Rect visible = m_scrollView->convertRectToView(m_scrollView->bounds(), m_imageView);
    const double pixelsPerPoint = m_imageView->image().scale();
    return {visible.x() * pixelsPerPoint, visible.y() * pixelsPerPoint, visible.width() * pixelsPerPoint,
            visible.height() * pixelsPerPoint};
}

void ImageCropper::finishCropping()
{
    ui::Image cropped;
    if (m_imageView && !m_imageView->image().isNull()) {
        const ui::Image picture = m_imageView->image();
        const QImage &pixels = picture.qimage();
        const ui::Rect wanted = visiblePixelRect();
        // Rounds outwards to keep partly shown pixels: 10.4 to 50.2 becomes 10 to 51, a width of
        // 41.
        const QRect cut = QRect(int(std::floor(wanted.minX())), int(std::floor(wanted.minY())),
                                int(std::ceil(wanted.maxX()) - std::floor(wanted.minX())),
                                int(std::ceil(wanted.maxY()) - std::floor(wanted.minY())))
                              .intersected(pixels.rect());
        if (!cut.isEmpty())
            cropped = ui::Image(pixels.copy(cut), picture.scale());
    }
    // Called even when nothing of the picture was in view; the image is then empty.
    if (m_delegate)
        m_delegate->imageCropper(*this, cropped);
}

void ImageCropper::cancelCropping()
{
    if (m_delegate)
        m_delegate->imageCropperDidCancel(*this);
}

ui::View *ImageCropper::viewForZoomingInScrollView(ui::ScrollView &)
{
    return m_imageView;
}

void ImageCropper::scrollViewDidEndZooming(ui::ScrollView &scrollView, ui::View *, double)
{
    m_lastPoint = scrollView.contentOffset();
    m_change = true;
}

void ImageCropper::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // Only the first scroll after a zoom is undone. The flag is cleared before the offset is set,
    // so a scroll callback raised by that call returns here.
    if (!m_change)
        return;
    // The zoom's settling motion would otherwise carry the picture away from
    // where the zoom left it.
    m_change = false;
    scrollView.setContentOffset(m_lastPoint);
}
