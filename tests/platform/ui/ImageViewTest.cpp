#include "ControlsTestSupport.h"
#include "GifBytes.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class ImageViewTest : public ::testing::Test {
protected:
    controls_test::ScreenFixture screen;
    ImageView *view = screen.add(new ImageView(Rect(0, 0, 100, 100)));
};

TEST_F(ImageViewTest, ContentModesPlaceThePicture)
{
    const Image picture = Image::filled(QColor(255, 0, 0), {20, 10}, 1);
    view->setImage(picture);
    const QColor red(255, 0, 0), white(255, 255, 255);
    struct Probe {
        int x, y;
        QColor color;
    };
    struct Case {
        const char *desc;
        ContentMode mode;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"scale to fill", ContentMode::ScaleToFill, {{1, 1, red}, {98, 98, red}}},
        {"aspect fit: 100 x 50 in the middle", ContentMode::ScaleAspectFit,
         {{50, 30, red}, {50, 70, red}, {50, 20, white}, {50, 80, white}}},
        {"aspect fill: 200 x 100 cut to the bounds", ContentMode::ScaleAspectFill, {{1, 1, red}, {98, 98, red}}},
        {"centre", ContentMode::Center, {{50, 50, red}, {35, 50, white}, {50, 40, white}}},
        {"top", ContentMode::Top, {{50, 5, red}, {50, 15, white}}},
        {"bottom right", ContentMode::BottomRight, {{95, 95, red}, {75, 95, white}, {95, 85, white}}},
        {"left", ContentMode::Left, {{5, 50, red}, {25, 50, white}}},
    };
    for (const Case &c : cases) {
        view->setContentMode(c.mode);
        const QImage shot = screen.screen();
        for (const Probe &p : c.probes)
            EXPECT_EQ(shot.pixelColor(p.x, p.y), p.color) << c.desc << " at " << p.x << "," << p.y;
    }
}

TEST_F(ImageViewTest, ItsIntrinsicSizeIsThePicturesPointSize)
{
    EXPECT_EQ(view->intrinsicContentSize(), Size(View::NoIntrinsicMetric, View::NoIntrinsicMetric));
    view->setImage(Image::filled(Qt::red, {20, 10}, 2));
    EXPECT_EQ(view->intrinsicContentSize(), Size(20, 10));
    view->sizeToFit();
    EXPECT_EQ(view->frame().size, Size(20, 10));
    EXPECT_FALSE(view->isUserInteractionEnabled());
}

TEST_F(ImageViewTest, TheHighlightedPictureShowsWhileHighlighted)
{
    const Image normal = Image::filled(Qt::red, {5, 5});
    const Image lit = Image::filled(Qt::green, {5, 5});
    view->setImage(normal);
    view->setHighlightedImage(lit);
    EXPECT_EQ(view->displayedImage(), normal);
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), lit);
}

TEST_F(ImageViewTest, ASequencePlaysItsFramesForTheRepeatCountThenShowsThePicture)
{
    const Image still = Image::filled(Qt::black, {5, 5});
    std::vector<Image> frames{Image::filled(Qt::red, {5, 5}), Image::filled(Qt::green, {5, 5}),
                              Image::filled(Qt::blue, {5, 5})};
    view->setImage(still);
    view->setAnimationImages(frames);
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentFrameIndex(), 0);
    EXPECT_EQ(view->displayedImage(), frames[0]);
    std::vector<int> seen{0};
    EXPECT_TRUE(test::runUntil([&] {
        if (view->currentFrameIndex() >= 0 && view->currentFrameIndex() != seen.back())
            seen.push_back(view->currentFrameIndex());
        return !view->isAnimating();
    }, 3000));
    EXPECT_EQ(seen, std::vector<int>({0, 1, 2}));
    EXPECT_EQ(view->displayedImage(), still);
}

TEST_F(ImageViewTest, AGifPlaysWithItsOwnFrameTimes)
{
    const QColor palette[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
    // 50 ms red, 400 ms green, 50 ms blue, forever.
    const AnimatedImage gif =
        AnimatedImage::decode(controls_test::gifBytes(8, 8, palette, {{0, 5}, {1, 40}, {2, 5}}, true));
    view->setAnimatedImage(gif);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->intrinsicContentSize(), Size(8, 8));
    ASSERT_TRUE(test::runUntil([&] { return view->currentFrameIndex() == 1; }, 1000));
    test::runFor(150);
    // Still green: the second frame lasts 400 ms.
    EXPECT_EQ(view->currentFrameIndex(), 1);
    EXPECT_EQ(screen.screen().pixelColor(50, 50), QColor(0, 255, 0));
    // And it comes round again.
    EXPECT_TRUE(test::runUntil([&] { return view->currentFrameIndex() == 0; }, 1500));
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), gif.frames().front());
}

TEST_F(ImageViewTest, AnAnimatedImagePlaysAsSoonAsItIsSet)
{
    const Image anim = Image::animated({Image::filled(Qt::red, {5, 5}), Image::filled(Qt::green, {5, 5})}, 0.2);
    view->setImage(anim);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_TRUE(test::runUntil([&] { return view->currentFrameIndex() == 1; }, 1000));
    view->setImage(Image::filled(Qt::blue, {5, 5}));
    EXPECT_FALSE(view->isAnimating());
}

} // namespace
