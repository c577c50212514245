/*
 * Shows an ImageCropper on the theme window and checks its opening layout, zoom limits, scrolling
 * after a zoom and the picture it gives its delegate. The fixture paints a picture of four
 * colours, so a cropped pixel tells by its colour where it came from. show() sets the delegate,
 * makes the cropper the window's root and forces layout, which has to happen before a test reads
 * the geometry. The recording delegate keeps the sender, the image and the call counts that the
 * tests compare.
 */
#include "../core/ThemeFixture.h"

#include "comment/ImageCropper.h"
#include "comment/ImageCropperDelegate.h"
#include "core/KXThemeWindow.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Image.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QColor kCropperTestTopLeft(220, 30, 30);
const QColor kCropperTestTopRight(30, 200, 40);
const QColor kCropperTestBottomLeft(30, 50, 220);
const QColor kCropperTestBottomRight(230, 210, 30);

// What the cropper handed over.
class CropperTestDelegate : public ImageCropperDelegate {
public:
    void imageCropper(ImageCropper &cropper, const ui::Image &image) override
    {
        from = &cropper;
        cropped = image;
        ++finished;
    }
    void imageCropperDidCancel(ImageCropper &cropper) override
    {
        from = &cropper;
        ++cancelled;
    }

    ImageCropper *from = nullptr;
    ui::Image cropped;
    int finished = 0;
    int cancelled = 0;
};

} // namespace

// A cropper on the theme window over a picture twice the screen each way,
// one colour a quadrant, one pixel a point.
class ImageCropperTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        screen = ui::Screen::bounds().size;
        // Twice the screen makes the fitting scale W / 2W = 0.5 whatever the screen measures. The
        // halves are cut to int but quadrantAt compares with the uncut size, so the two agree on
        // screens of whole points.
        QImage pixels(int(2 * screen.width), int(2 * screen.height), QImage::Format_RGB32);
        const int halfWidth = int(screen.width), halfHeight = int(screen.height);
        QPainter painter(&pixels);
        painter.fillRect(0, 0, halfWidth, halfHeight, kCropperTestTopLeft);
        painter.fillRect(halfWidth, 0, halfWidth, halfHeight, kCropperTestTopRight);
        painter.fillRect(0, halfHeight, halfWidth, halfHeight, kCropperTestBottomLeft);
        painter.fillRect(halfWidth, halfHeight, halfWidth, halfHeight, kCropperTestBottomRight);
        painter.end();
        picture = ui::Image(pixels, 1);
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        host.show();
    }
    void TearDown() override
    {
        // Takes the cropper off the window while the delegate it points to still exists, then lets
        // the event loop run. The status bar is reset because showing a cropper turns it to
        // LightContent, which would carry over into later tests.
        window->setRootViewController(nullptr);
        ui::test::runFor(1);
        ui::Application::sharedApplication()->setStatusBarStyle(ui::StatusBarStyle::Default);
        ThemeFixture::TearDown();
    }
    ImageCropper *show(ImageCropper *cropper)
    {
        cropper->setDelegate(&delegate);
        window->setRootViewController(cropper);
        window->layoutIfNeeded();
        return cropper;
    }
    // The quadrant colour a pixel of the picture has.
    QColor quadrantAt(double x, double y) const
    {
        // The dividing lines belong to the right and bottom quadrants, as in SetUp: x = W is
        // already right, W - 1 still left.
        const bool right = x >= screen.width, bottom = y >= screen.height;
        return bottom ? (right ? kCropperTestBottomRight : kCropperTestBottomLeft)
                      : (right ? kCropperTestTopRight : kCropperTestTopLeft);
    }

    ui::Size screen;
    ui::Image picture;
    KXThemeWindow *window = nullptr;
    CropperTestDelegate delegate;
};

TEST_F(ImageCropperTest, AWidePictureOpensAtItsFittingScaleAndZoomsToTwo)
{
    ui::Application::sharedApplication()->setStatusBarStyle(ui::StatusBarStyle::Default);
    ImageCropper *cropper = show(new ImageCropper(picture));
    ui::ScrollView *scroll = cropper->scrollView();
    EXPECT_EQ(ui::Application::sharedApplication()->statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(scroll->frame(), ui::Rect(0, 0, screen.width, screen.height));
    EXPECT_EQ(scroll->minimumZoomScale(), 0.5);
    EXPECT_EQ(scroll->zoomScale(), 0.5);
    // At 0.5 the picture measures W by H. Across, it runs from W/4 to 5W/4 of the 1.5W content,
    // with W/4 free on each side; down, from H/2 to 3H/2, the content's bottom edge. The opening
    // offset therefore shows its full width.
    EXPECT_EQ(scroll->contentSize(), ui::Size(1.5 * screen.width, 1.5 * screen.height));
    EXPECT_EQ(scroll->contentOffset(), ui::Point(screen.width / 4, screen.height / 4));
    EXPECT_EQ(cropper->imageView()->frame(), ui::Rect(screen.width / 4, screen.height / 2, screen.width, screen.height));
    EXPECT_EQ(cropper->imageView()->superview(), scroll);

    scroll->setZoomScale(3);
    EXPECT_EQ(scroll->zoomScale(), 2) << "two at most";
    scroll->setZoomScale(0.1);
    EXPECT_EQ(scroll->zoomScale(), 0.5) << "never below the fitting scale";
}

TEST_F(ImageCropperTest, TheFirstScrollAfterAZoomPutsTheOffsetBack)
{
    ImageCropper *cropper = show(new ImageCropper(picture));
    ui::ScrollView *scroll = cropper->scrollView();
    ui::test::pinch(scroll, ui::Point(screen.width / 2, screen.height / 2), 80, 140);
    // The offset is final only when both the pinch and the bounce are over. The scale check then
    // proves that the pinch really zoomed.
    ASSERT_TRUE(ui::test::runUntil([&] { return !scroll->isZooming() && !scroll->isZoomBouncing(); }));
    ASSERT_GT(scroll->zoomScale(), 0.5);
    const ui::Point atZoomEnd = scroll->contentOffset();

    scroll->setContentOffset(atZoomEnd + ui::Point(30, 40));
    EXPECT_EQ(scroll->contentOffset(), atZoomEnd) << "the first scroll is undone";
    scroll->setContentOffset(atZoomEnd + ui::Point(30, 40));
    EXPECT_EQ(scroll->contentOffset(), atZoomEnd + ui::Point(30, 40)) << "later ones move freely";
}

TEST_F(ImageCropperTest, FinishingHandsOverThePartOfThePictureOnScreen)
{
    const struct {
        const char *desc;
        ui::Point offset; // of the content, at the opening scale 0.5
    } cases[] = {
        // The picture's top edge is a quarter screen below the crop's top:
        // the crop holds the top half and half the bottom half, full width.
        {"as opened", {screen.width / 4, screen.height / 4}},
        // The right half of the picture, its top on the crop's top.
        {"moved to the right half", {screen.width * 3 / 4, screen.height / 2}},
    };
    for (const auto &c : cases) {
        ImageCropper *cropper = show(new ImageCropper(picture));
        cropper->scrollView()->setContentOffset(c.offset);
        // The second x offset, 3W/4, lies past 1.5W - W = W/2, where the content's right edge
        // meets the screen's. The expected rectangle below holds only if the offset was taken
        // unclamped.
        ASSERT_EQ(cropper->scrollView()->contentOffset(), c.offset) << c.desc;
        // Resets the counts in place, so the address show() gave the cropper stays valid and
        // finished is 1 again in each case.
        delegate = CropperTestDelegate();
        cropper->finishCropping();
        ASSERT_EQ(delegate.finished, 1) << c.desc;
        EXPECT_EQ(delegate.from, cropper) << c.desc;

        // The crop's rectangle in the picture's pixels: the picture view sits
        // at (W/4, H/2) of the content, each of its points two pixels.
        const double x0 = std::max(0.0, (c.offset.x - screen.width / 4) * 2);
        // As opened, y0 = (H/4 - H/2) * 2 = -H/2 is raised to 0 and y1 = (H/4 + H - H/2) * 2 =
        // 1.5H, so the crop is 2W by 1.5H. Moved right, x0 = W and x1 = 3W is cut to 2W, which
        // gives W by 2H.
        const double y0 = std::max(0.0, (c.offset.y - screen.height / 2) * 2);
        const double x1 = std::min(2 * screen.width, (c.offset.x + screen.width - screen.width / 4) * 2);
        const double y1 = std::min(2 * screen.height, (c.offset.y + screen.height - screen.height / 2) * 2);
        const QImage got = delegate.cropped.qimage();
        // A fractional edge takes in the whole pixel it cuts: y0 = 0 and y1 = 1000.5 give 1001
        // rows.
        ASSERT_EQ(got.size(), QSize(int(std::ceil(x1) - std::floor(x0)), int(std::ceil(y1) - std::floor(y0))))
            << c.desc;
        // The crop's corners, then pixels on either side of the colour borders, where a shift by
        // one pixel changes the colour. Probes outside the crop are skipped, such as W - 1 when x0
        // = W.
        const struct {
            double x, y;
        } probes[] = {{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}, {x0, screen.height - 1},
                      {x0, screen.height}, {screen.width - 1, y0}, {screen.width, y0}};
        for (const auto &p : probes) {
            if (p.x < x0 || p.x >= x1 || p.y < y0 || p.y >= y1)
                continue;
            const QColor seen = got.pixelColor(int(p.x - std::floor(x0)), int(p.y - std::floor(y0)));
            EXPECT_EQ(seen, quadrantAt(p.x, p.y)) << c.desc << " at " << p.x << ", " << p.y;
        }
    }
}

TEST_F(ImageCropperTest, ACropperMadeByNameCropsAndCancelsThroughItsDelegate)
{
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("ImageCropper");
    auto *cropper = dynamic_cast<ImageCropper *>(made.get());
    ASSERT_NE(cropper, nullptr);
    // A cropper made by the registry got no picture, so it is initialised by hand before it is
    // shown.
    cropper->initWithImage(picture);
    ui::ScrollView *scroll = cropper->scrollView();
    cropper->initWithImage(ui::Image());
    EXPECT_EQ(cropper->scrollView(), scroll) << "built once";
    // The cropper stays the window's root until TearDown, so made must give it up or it would be
    // deleted when the test body ends.
    show(static_cast<ImageCropper *>(made.release()));

    cropper->cancelCropping();
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_EQ(delegate.from, cropper);

    cropper->finishCropping();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(delegate.cropped.isNull());
    cropper->setDelegate(nullptr);
    cropper->cancelCropping();
    cropper->finishCropping();
    EXPECT_EQ(delegate.cancelled, 1) << "without a delegate nobody is told";
    EXPECT_EQ(delegate.finished, 1);
}
