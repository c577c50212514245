#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <numbers>

using namespace ui;

namespace {

const QColor kRenderWhite(255, 255, 255), kRenderRed(255, 0, 0), kRenderBlue(0, 0, 255), kRenderGreen(0, 160, 0), kRenderBlack(0, 0, 0);

View *box(View *parent, const Rect &frame, const QColor &color)
{
    auto *v = new View(frame);
    v->setBackgroundColor(color);
    if (parent)
        parent->addSubview(v);
    return v;
}

// Colours agree within a little antialiasing and rounding.
::testing::AssertionResult nearColor(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

class Cross : public View {
public:
    using View::View;

protected:
    // Draws past its bounds on purpose: the bounds must clip it.
    void drawRect(QPainter &painter, const Rect &) override
    {
        painter.setPen(QPen(kRenderGreen, 4));
        painter.drawLine(QPointF(-20, bounds().height() / 2), QPointF(bounds().width() + 20, bounds().height() / 2));
    }
};

// One screen with a sample of every way a view paints; each check looks at
// the pixels where that sample must (or must not) show.
class ViewRenderingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_unique<View>(Rect(0, 0, 375, 667));
        screen->setBackgroundColor(kRenderWhite);
    }
    // UI_SHOTS=<folder> keeps the pictures for a look.
    QImage shoot()
    {
        const QImage image = test::render(screen.get());
        if (qEnvironmentVariableIsSet("UI_SHOTS"))
            test::savePng(image, qEnvironmentVariable("UI_SHOTS") + "/"
                                     + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
        return image;
    }
    std::unique_ptr<View> screen;
};

TEST_F(ViewRenderingTest, HiddenViewsDrawNothing)
{
    View *hidden = box(screen.get(), Rect(10, 10, 50, 50), kRenderRed);
    box(hidden, Rect(0, 0, 20, 20), kRenderBlue);
    hidden->setHidden(true);
    View *shown = box(screen.get(), Rect(100, 10, 50, 50), kRenderRed);
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(15, 15), kRenderWhite)) << "nor do their subviews";
    EXPECT_TRUE(nearColor(image.pixelColor(40, 40), kRenderWhite));
    EXPECT_TRUE(nearColor(image.pixelColor(120, 30), kRenderRed));
    hidden->setHidden(false);
    shown->setHidden(true);
    const QImage again = shoot();
    EXPECT_TRUE(nearColor(again.pixelColor(15, 15), kRenderBlue));
    EXPECT_TRUE(nearColor(again.pixelColor(120, 30), kRenderWhite));
}

TEST_F(ViewRenderingTest, CornerRadiusRoundsTheBackgroundAndClipsSubviewsWhenClipping)
{
    View *clipping = box(screen.get(), Rect(10, 10, 100, 100), kRenderRed);
    clipping->setCornerRadius(30);
    clipping->setClipsToBounds(true);
    box(clipping, Rect(0, 0, 100, 100), kRenderBlue);
    View *open = box(screen.get(), Rect(150, 10, 100, 100), kRenderRed);
    open->setCornerRadius(30);
    box(open, Rect(0, 50, 100, 50), kRenderBlue);
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(12, 12), kRenderWhite)) << "the corner is cut, subview included";
    EXPECT_TRUE(nearColor(image.pixelColor(60, 60), kRenderBlue));
    EXPECT_TRUE(nearColor(image.pixelColor(12, 60), kRenderBlue)) << "the straight edge is not cut";
    EXPECT_TRUE(nearColor(image.pixelColor(152, 12), kRenderWhite)) << "the background is rounded without clipping too";
    EXPECT_TRUE(nearColor(image.pixelColor(152, 107), kRenderBlue)) << "but subviews are not clipped";
}

TEST_F(ViewRenderingTest, AlphaBlendsTheViewWithItsSubviewsAsOneImage)
{
    View *leaf = box(screen.get(), Rect(10, 10, 40, 40), kRenderRed);
    leaf->setAlpha(0.5);
    View *group = new View(Rect(100, 10, 100, 40));
    screen->addSubview(group);
    box(group, Rect(0, 0, 60, 40), kRenderRed);
    box(group, Rect(40, 0, 60, 40), kRenderBlue);
    group->setAlpha(0.5);
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(30, 30), QColor(255, 128, 128)));
    EXPECT_TRUE(nearColor(image.pixelColor(110, 30), QColor(255, 128, 128)));
    EXPECT_TRUE(nearColor(image.pixelColor(150, 30), QColor(128, 128, 255))) << "the red below does not show through";
    EXPECT_TRUE(nearColor(image.pixelColor(190, 30), QColor(128, 128, 255)));
}

TEST_F(ViewRenderingTest, ATransformTurnsAndScalesTheViewAroundItsCentre)
{
    View *bar = box(screen.get(), Rect(10, 95, 180, 10), kRenderBlue);
    box(bar, Rect(0, 0, 10, 10), kRenderRed); // marks the bar's left end
    bar->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    View *grown = box(screen.get(), Rect(250, 50, 20, 20), kRenderGreen);
    grown->setTransform(AffineTransform::scale(3, 3));
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(100, 30), kRenderBlue)) << "the bar stands upright";
    EXPECT_TRUE(nearColor(image.pixelColor(100, 15), kRenderRed)) << "its left end turned to the top";
    EXPECT_TRUE(nearColor(image.pixelColor(30, 100), kRenderWhite)) << "nothing left where it lay";
    EXPECT_TRUE(nearColor(image.pixelColor(232, 32), kRenderGreen)) << "three times the size around the centre";
    EXPECT_TRUE(nearColor(image.pixelColor(228, 60), kRenderWhite));
}

TEST_F(ViewRenderingTest, ABorderIsDrawnInsideTheBoundsAboveTheSubviews)
{
    View *framed = box(screen.get(), Rect(10, 10, 100, 60), kRenderWhite);
    framed->setBorderWidth(4);
    framed->setBorderColor(kRenderBlack);
    box(framed, Rect(0, 0, 100, 60), kRenderBlue);
    View *alone = box(screen.get(), Rect(150, 10, 100, 60), kRenderRed);
    alone->setBorderWidth(2);
    alone->setBorderColor(kRenderGreen);
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(11, 40), kRenderBlack)) << "over the subview that covers the view";
    EXPECT_TRUE(nearColor(image.pixelColor(60, 67), kRenderBlack));
    EXPECT_TRUE(nearColor(image.pixelColor(60, 40), kRenderBlue));
    EXPECT_TRUE(nearColor(image.pixelColor(8, 40), kRenderWhite)) << "not outside";
    EXPECT_TRUE(nearColor(image.pixelColor(150, 40), kRenderGreen));
    EXPECT_TRUE(nearColor(image.pixelColor(160, 40), kRenderRed));
}

TEST_F(ViewRenderingTest, SubviewsAndShadowsOverhangAViewThatDoesNotClip)
{
    View *open = box(screen.get(), Rect(10, 10, 50, 50), kRenderRed);
    box(open, Rect(40, 40, 30, 30), kRenderBlue);
    View *clipped = box(screen.get(), Rect(100, 10, 50, 50), kRenderRed);
    clipped->setClipsToBounds(true);
    box(clipped, Rect(40, 40, 30, 30), kRenderBlue);
    View *empty = new View(Rect(200, 10, 0, 0)); // a zero-size holder, as screens build them
    screen->addSubview(empty);
    box(empty, Rect(0, 0, 20, 20), kRenderGreen);
    View *shadowed = box(screen.get(), Rect(10, 200, 100, 50), kRenderRed);
    shadowed->setShadowOpacity(0.6);
    shadowed->setShadowOffset(Size(0, 6));
    shadowed->setShadowRadius(3);
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(75, 75), kRenderBlue));
    EXPECT_TRUE(nearColor(image.pixelColor(165, 75), kRenderWhite));
    EXPECT_TRUE(nearColor(image.pixelColor(145, 55), kRenderBlue));
    EXPECT_TRUE(nearColor(image.pixelColor(210, 20), kRenderGreen));
    const QColor below = image.pixelColor(60, 253);
    EXPECT_LT(below.red(), 200) << "the shadow darkens below the view";
    EXPECT_TRUE(nearColor(image.pixelColor(60, 230), kRenderRed));
    EXPECT_TRUE(nearColor(image.pixelColor(60, 275), kRenderWhite)) << "and fades out";
}

TEST_F(ViewRenderingTest, FractionalFramesPaintAtTheirFraction)
{
    box(screen.get(), Rect(10, 10.5, 40, 10), kRenderBlack);
    View *scroller = new View(Rect(100, 0, 100, 100));
    scroller->setClipsToBounds(true);
    scroller->setBounds(Rect(0, 119.2, 100, 100));
    screen->addSubview(scroller);
    box(scroller, Rect(0, 119.2, 100, 20), kRenderBlue);
    box(scroller, Rect(0, 0, 100, 20), kRenderRed); // scrolled out of sight
    const QImage image = shoot();
    const int top = image.pixelColor(30, 10).red(), full = image.pixelColor(30, 15).red(),
              bottom = image.pixelColor(30, 20).red();
    EXPECT_NEAR(top, 128, 12) << "the first row is half covered";
    EXPECT_EQ(full, 0);
    EXPECT_NEAR(bottom, 128, 12) << "so is the last";
    EXPECT_TRUE(nearColor(image.pixelColor(150, 5), kRenderBlue)) << "the bounds origin scrolls the content";
    EXPECT_TRUE(nearColor(image.pixelColor(150, 50), kRenderWhite));
}

TEST_F(ViewRenderingTest, CustomDrawingStaysInsideTheBounds)
{
    auto *cross = new Cross(Rect(50, 50, 60, 20));
    screen->addSubview(cross);
    View *cover = box(screen.get(), Rect(80, 40, 10, 40), kRenderRed);
    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(60, 60), kRenderGreen));
    EXPECT_TRUE(nearColor(image.pixelColor(45, 60), kRenderWhite)) << "clipped at the bounds";
    EXPECT_TRUE(nearColor(image.pixelColor(85, 60), kRenderRed)) << "a later sibling paints above";
    screen->sendSubviewToBack(cover);
    EXPECT_TRUE(nearColor(shoot().pixelColor(85, 60), kRenderGreen));
}

TEST_F(ViewRenderingTest, TheHostComposesItsWindowsByLevel)
{
    HostWindow host(Size(100, 100));
    Window alert(&host), normal(&host);
    alert.setWindowLevel(Window::LevelAlert);
    alert.setBackgroundColor(QColor(0, 0, 0, 0));
    box(&alert, Rect(0, 0, 50, 50), kRenderRed);
    normal.setBackgroundColor(kRenderBlue);
    alert.setHidden(false);
    normal.makeKeyAndVisible(); // shown last, but on a lower level
    const QImage image = test::renderHost(&host);
    EXPECT_EQ(image.size(), QSize(100, 100));
    EXPECT_TRUE(nearColor(image.pixelColor(10, 10), kRenderRed));
    EXPECT_TRUE(nearColor(image.pixelColor(80, 80), kRenderBlue));
    normal.setHidden(true);
    EXPECT_TRUE(nearColor(test::renderHost(&host).pixelColor(80, 80), kRenderBlack)) << "the screen behind is black";
    const QString path = QDir(QDir::tempPath()).filePath("ui-host-shot.png");
    ASSERT_TRUE(host.saveScreenshot(path));
    EXPECT_EQ(QImage(path).size(), QSize(100, 100));
    QFile::remove(path);
}

} // namespace

// A view that clips to rounded corners is composed offscreen; it must land
// where it belongs at every scale, whether the whole screen or only a part of
// the tree is rendered, and whatever sits around it.
TEST(ViewRenderingScaleTest, RoundedClippingViewsRenderInPlaceAtEveryScaleAndInAnySubtree)
{
    HostWindow host(Size(240, 240));
    Window window(&host);
    window.setBackgroundColor(kRenderWhite);
    View *card = box(&window, Rect(20, 40, 200, 160), kRenderWhite);
    box(card, Rect(-10, -10, 20, 20), kRenderGreen); // overhangs: the card's pixels start above and left of its bounds
    View *clipping = box(card, Rect(30, 20, 100, 80), kRenderRed);
    clipping->setCornerRadius(20);
    clipping->setClipsToBounds(true);
    box(clipping, Rect(0, 40, 100, 40), kRenderBlue);
    window.makeKeyAndVisible();
    struct Case {
        const char *desc;
        View *target; // null: the whole host
        double scale;
    };
    const Case cases[] = {
        {"the host at scale 1", nullptr, 1},        {"the host at scale 2", nullptr, 2},
        {"the window at scale 1", &window, 1},      {"the window at scale 2", &window, 2},
        {"the window at scale 3", &window, 3},      {"the card at scale 1", card, 1},
        {"the card at scale 2", card, 2},           {"the clipping view at scale 1", clipping, 1},
        {"the clipping view at scale 2", clipping, 2},
    };
    for (const Case &c : cases) {
        const QImage image = c.target ? test::render(c.target, c.scale) : test::renderHost(&host, c.scale);
        const Size size = c.target ? c.target->bounds().size : host.screenSize();
        EXPECT_EQ(image.size(), QSize(int(size.width * c.scale), int(size.height * c.scale))) << c.desc;
        // Points of the clipping view's own space, found in the target's image.
        const Point at = clipping->convertPointToView(Point(), c.target ? c.target : &window);
        const auto pixel = [&](double x, double y) {
            return image.pixelColor(int((at.x + x) * c.scale), int((at.y + y) * c.scale));
        };
        const QColor around = c.target == clipping ? QColor(0, 0, 0, 0) : kRenderWhite;
        EXPECT_TRUE(nearColor(pixel(50, 20), kRenderRed)) << c.desc << ": the background";
        EXPECT_TRUE(nearColor(pixel(50, 60), kRenderBlue)) << c.desc << ": the subview";
        EXPECT_TRUE(nearColor(pixel(98, 45), kRenderBlue)) << c.desc << ": the subview's right end";
        EXPECT_TRUE(nearColor(pixel(50, 78), kRenderBlue)) << c.desc << ": the subview's bottom";
        EXPECT_TRUE(nearColor(pixel(1, 1), around)) << c.desc << ": the corner is cut";
        EXPECT_TRUE(nearColor(pixel(1, 79), around)) << c.desc << ": subview included";
        EXPECT_TRUE(nearColor(pixel(20, 20), kRenderRed)) << c.desc << ": the corner is round, not square";
        if (c.target != clipping) {
            EXPECT_TRUE(nearColor(pixel(-5, 50), kRenderWhite)) << c.desc << ": nothing left of it";
            EXPECT_TRUE(nearColor(pixel(105, 50), kRenderWhite)) << c.desc << ": nor right of it";
            EXPECT_TRUE(nearColor(pixel(50, 85), kRenderWhite)) << c.desc << ": nor below it";
        }
    }
}

// Views with nothing of their own to draw are left out of painting; the
// rest of what a view shows must not go with them.
TEST_F(ViewRenderingTest, AViewWithNothingOfItsOwnStillShowsItsSubviewsAndDecoration)
{
    box(screen.get(), Rect(0, 0, 375, 100), kRenderRed);
    auto *bare = new View(Rect(0, 0, 375, 100));
    screen->addSubview(bare);
    auto *cross = new Cross(Rect(10, 10, 60, 20));
    bare->addSubview(cross);
    auto *bordered = new View(Rect(100, 10, 40, 40));
    bordered->setBorderWidth(4);
    bordered->setBorderColor(kRenderBlue);
    bare->addSubview(bordered);
    auto *shaded = new View(Rect(200, 10, 40, 40));
    shaded->setShadowColor(kRenderBlack);
    shaded->setShadowOpacity(1);
    shaded->setShadowOffset(Size(0, 6));
    shaded->setShadowRadius(3);
    bare->addSubview(shaded);
    auto *later = new View(Rect(300, 10, 40, 40));
    bare->addSubview(later);

    const QImage image = shoot();
    EXPECT_TRUE(nearColor(image.pixelColor(5, 60), kRenderRed)) << "the bare view covers nothing";
    EXPECT_TRUE(nearColor(image.pixelColor(40, 20), kRenderGreen)) << "a drawing subclass draws without a background";
    EXPECT_TRUE(nearColor(image.pixelColor(101, 30), kRenderBlue)) << "a border alone is painted";
    EXPECT_TRUE(nearColor(image.pixelColor(120, 30), kRenderRed));
    EXPECT_LT(image.pixelColor(220, 53).red(), 200) << "a shadow alone is painted";
    EXPECT_TRUE(nearColor(image.pixelColor(320, 30), kRenderRed));

    later->setBackgroundColor(kRenderGreen);
    bordered->setBorderWidth(0);
    const QImage again = shoot();
    EXPECT_TRUE(nearColor(again.pixelColor(320, 30), kRenderGreen)) << "a background given later shows";
    EXPECT_TRUE(nearColor(again.pixelColor(101, 30), kRenderRed)) << "a border taken away goes";
}
