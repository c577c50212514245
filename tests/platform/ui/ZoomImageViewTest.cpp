/*
 * Checks how a zoomable picture is laid out in a 320 by 568 view, how a crop size turns into
 * insets of its scroll view, and that a pinch stays within the zoom range. The picture is set
 * first, and layout and zoom are then read through the inner scroll view and image view.
 */
#include "ControlsTestSupport.h"

#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/scroll/ZoomImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class ZoomImageViewTest : public ::testing::Test {
protected:
    static Image picture(int w, int h)
    {
        QImage pixels(w, h, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        return Image(pixels, 1);
    }

    controls_test::ScreenFixture screen;
    // Built through screen, which must therefore stay declared above it.
    ZoomImageView *zoom = screen.add(new ZoomImageView(Rect(0, 0, 320, 568)));
};

TEST_F(ZoomImageViewTest, APictureIsLaidOutWiderThanTheViewAndStartsAtOnePointPerPixel)
{
    struct Case {
        int w, h;
        double laidOutHeight;
    };
    // The height follows the picture's shape at a width of 384: 384 × 500 / 1000 = 192 and 384 ×
    // 600 / 300 = 768. One view takes all three pictures, so each must start again at the initial
    // zoom.
    for (const Case &c : {Case{1000, 500, 192}, Case{300, 600, 768}, Case{640, 640, 384}}) {
        zoom->setImage(picture(c.w, c.h));
        ScrollView *scroll = zoom->scrollView();
        EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), 0.3);
        EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 2 + 1 / Screen::scale());
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1 / Screen::scale());
        // 1.2 × 320 = 384 wide before the zoom.
        EXPECT_DOUBLE_EQ(zoom->imageView()->bounds().width(), 384);
        EXPECT_DOUBLE_EQ(zoom->imageView()->bounds().height(), c.laidOutHeight);
        EXPECT_DOUBLE_EQ(zoom->imageView()->frame().width(), 384 / Screen::scale());
        EXPECT_DOUBLE_EQ(scroll->contentSize().height, c.laidOutHeight / Screen::scale());
    }
}

TEST_F(ZoomImageViewTest, TheCropSizeBoundsHowFarThePictureMoves)
{
    zoom->setCropSize(Size(150, 150));
    const EdgeInsets inset = zoom->scrollView()->contentInset();
    // Half of what the crop leaves free: (320 - 150) / 2 = 85 across and (568 - 150) / 2 = 209
    // down.
    EXPECT_DOUBLE_EQ(inset.left, 85);
    EXPECT_DOUBLE_EQ(inset.right, 85);
    EXPECT_DOUBLE_EQ(inset.top, 209);
    EXPECT_DOUBLE_EQ(inset.bottom, 209);
}

TEST_F(ZoomImageViewTest, APinchZoomsThePictureWithinItsRange)
{
    zoom->setImage(picture(640, 640));
    const double before = zoom->scrollView()->zoomScale();
    test::pinch(zoom->scrollView(), Point(160, 284), 40, 400, 12);
    // The scale can still change while the zoom bounces back, so it is read only after both have
    // ended.
    ASSERT_TRUE(test::runUntil([&] { return !zoom->scrollView()->isZooming() && !zoom->scrollView()->isZoomBouncing(); }, 10000));
    EXPECT_GT(zoom->scrollView()->zoomScale(), before);
    EXPECT_LE(zoom->scrollView()->zoomScale(), ZoomImageView::maximumZoom() + 1e-9);
}

} // namespace
