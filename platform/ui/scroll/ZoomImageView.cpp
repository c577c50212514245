#include "ui/scroll/ZoomImageView.h"

#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"

#include <algorithm>

namespace ui {

ZoomImageView::ZoomImageView(const Rect &frame)
    : View(frame)
{
    m_scrollView = new ScrollView(bounds());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView);
    m_imageView = new ImageView();
    m_imageView->setContentMode(ContentMode::ScaleToFill);
    m_scrollView->addSubview(m_imageView);
}

ZoomImageView::~ZoomImageView()
{
    m_scrollView->setDelegate(nullptr);
}

double ZoomImageView::startZoom()
{
    return 1 / Screen::scale();
}

double ZoomImageView::maximumZoom()
{
    return ZoomHeadroom + 1 / Screen::scale();
}

void ZoomImageView::setImage(const Image &image)
{
    m_image = image;
    m_imageView->setImage(image);
    layOutImage();
}

void ZoomImageView::setCropSize(const Size &size)
{
    m_cropSize = size;
    applyCropInset();
}

void ZoomImageView::layoutSubviews()
{
    View::layoutSubviews();
    if (m_scrollView->frame() != bounds()) {
        m_scrollView->setFrame(bounds());
        applyCropInset();
    }
}

void ZoomImageView::layOutImage()
{
    m_scrollView->setMinimumZoomScale(1);
    m_scrollView->setMaximumZoomScale(1);
    m_scrollView->setZoomScale(1);
    const Size pixels = m_image.size();
    const double width = bounds().width() * LayoutWidthFactor;
    const double height = pixels.width > 0 ? width * pixels.height / pixels.width : 0;
    m_imageView->setFrame(Rect(0, 0, width, height));
    m_scrollView->setContentSize(Size(width, height));
    m_scrollView->setMinimumZoomScale(MinimumZoom);
    m_scrollView->setMaximumZoomScale(maximumZoom());
    m_scrollView->setZoomScale(startZoom());
}

void ZoomImageView::applyCropInset()
{
    const Size b = bounds().size;
    const double side = std::max(0.0, (b.width - m_cropSize.width) / 2);
    const double top = std::max(0.0, (b.height - m_cropSize.height) / 2);
    m_scrollView->setContentInset(EdgeInsets(top, side, top, side));
}

View *ZoomImageView::viewForZoomingInScrollView(ScrollView &)
{
    return m_imageView;
}

} // namespace ui
