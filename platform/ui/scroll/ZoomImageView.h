#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"
#include "ui/scroll/ScrollViewDelegate.h"

namespace ui {

class ImageView;
class ScrollView;

// A picture to crop: laid out 1.2 times the view's width at its aspect
// ratio in a scroll view that pans it and pinches it between MinimumZoom
// and MaximumZoom, starting at one point per screen pixel. The crop size is
// the centred square the picture may be moved against: its edges can reach
// that square's, no further.
class ZoomImageView : public View, private ScrollViewDelegate {
    Q_OBJECT

public:
    explicit ZoomImageView(const Rect &frame = Rect());
    ~ZoomImageView() override;

    Image image() const { return m_image; }
    void setImage(const Image &image);

    Size cropSize() const { return m_cropSize; }
    void setCropSize(const Size &size);

    ScrollView *scrollView() const { return m_scrollView; }
    ImageView *imageView() const { return m_imageView; }

    static constexpr double LayoutWidthFactor = 1.2;
    static constexpr double MinimumZoom = 0.3;
    // Plus one over the screen scale.
    static constexpr double ZoomHeadroom = 2;
    static double startZoom();
    static double maximumZoom();

protected:
    void layoutSubviews() override;

private:
    View *viewForZoomingInScrollView(ScrollView &scrollView) override;
    void layOutImage();
    void applyCropInset();

    Image m_image;
    Size m_cropSize;
    ScrollView *m_scrollView = nullptr;
    ImageView *m_imageView = nullptr;
};

} // namespace ui
