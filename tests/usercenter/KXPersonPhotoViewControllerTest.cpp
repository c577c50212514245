/*
 * Drives the avatar editor from presentation to the posted picture and checks the result by its
 * colours. The fixture presents the editor in a navigation controller over a plain root and
 * collects the notifications it posts. A test calls present(), reads or changes the layout, calls
 * tapDone(), and waits for the presented controller to go before it looks at postedAvatar().
 * Because the test picture has two differently coloured halves on a black surround, a pixel's
 * colour tells which part of the picture ended up there.
 */
#include "../core/ThemeFixture.h"

#include "usercenter/KXPersonPhotoView.h"
#include "usercenter/KXPersonPhotoViewController.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXThemeWindow.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ZoomImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QVariantList>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QColor kPersonPhotoTestLeft(220, 40, 40);
const QColor kPersonPhotoTestRight(40, 60, 210);

// Allows 12 steps per channel for the blending that scaling and drawing bring. The two test
// colours differ by 180 in red alone, so the slack cannot confuse them.
bool personPhotoTestNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
        && std::abs(a.blue() - b.blue()) <= 12;
}

// 800 x 400: the left half red, the right half blue.
QImage personPhotoTestPicture()
{
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(kPersonPhotoTestLeft);
    // The painter is a temporary and finishes at the end of this statement, so it is no longer
    // active on the image when that is returned.
    QPainter(&image).fillRect(400, 0, 400, 400, kPersonPhotoTestRight);
    return image;
}

} // namespace

// The editor as the picture picker shows it: pushed in the application's
// navigation controller presented over a plain root, "personPhoto" written
// down as it arrives.
class KXPersonPhotoViewControllerTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        window = KXThemeWindow::shareInstance();
        root = new ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        host.show();
        // The callback holds this, so the token must be kept and the observer removed before the
        // fixture goes away. Whole notifications are stored, so tests can check their number and
        // object as well as the picture.
        m_token = fnd::NotificationCenter::defaultCenter().addObserver(
            KXPersonPhotoViewController::PersonPhotoNotification, {}, nullptr,
            [this](const fnd::Notification &n) { posts.push_back(n); });
    }
    void TearDown() override
    {
        // Comes first, so nothing posted while the screens are taken down can still reach posts.
        fnd::NotificationCenter::defaultCenter().removeObserver(m_token);
        // A test may end with its editor still presented, after a failed check or because it never
        // taps the button. The dismissal is awaited so that the root is not replaced halfway
        // through it.
        if (root->presentedViewController()) {
            bool gone = false;
            root->dismissViewControllerAnimated(false, [&gone] { gone = true; });
            ui::test::runUntil([&gone] { return gone; });
        }
        window->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // Shows the editor as the navigation controller's root, presented.
    void present(KXPersonPhotoViewController *editor)
    {
        bool shown = false;
        root->presentViewController(new BZInteractiveNavigationController(editor), false, [&shown] { shown = true; });
        // A failed ASSERT leaves just this helper, not the test that called it. The layout pass
        // after it settles the frames that tests read straight away.
        ASSERT_TRUE(ui::test::runUntil([&shown] { return shown; }));
        host.layoutIfNeeded();
    }
    // Null when nothing is presented. tapDone() uses the result unchecked and so has to be called
    // while the editor is still up.
    ui::NavigationController *navigation() const
    {
        return dynamic_cast<ui::NavigationController *>(root->presentedViewController());
    }
    void tapDone()
    {
        // The button is looked up by its visible text and tapped like a user would, so its wiring
        // in the navigation bar is tested along with the crop.
        ui::View *done = ui::test::findView(navigation()->navigationBar(), [](ui::View *v) {
            return dynamic_cast<ui::Button *>(v) && v->accessibleText() == "完成";
        });
        ASSERT_NE(done, nullptr);
        ui::test::tap(done);
    }
    // The one picture posted, or a null one.
    QImage postedAvatar() const
    {
        // Two posts give a null picture just as none does, so a repeated notification fails the
        // size checks. The picture itself travels as the single entry of a list.
        if (posts.size() != 1)
            return {};
        const QVariantList list = posts.front().userInfo.value("headerImage").toList();
        return list.size() == 1 ? list.front().value<QImage>() : QImage();
    }

    KXThemeWindow *window = nullptr;
    ui::ViewController *root = nullptr;
    std::vector<fnd::Notification> posts;

private:
    fnd::NotificationCenter::Token m_token;
};

TEST_F(KXPersonPhotoViewControllerTest, ScreensOutsideTheUserCentreMakeItByNameAndHandItThePicture)
{
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("KXPersonPhotoViewController");
    auto *editor = dynamic_cast<KXPersonPhotoViewController *>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->image().isNull());
    // Called by name through the meta-object, as code without the class's header has to do.
    // invokeMethod returns false if no invokable method matches the name and a QImage argument.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "initWithImage", Q_ARG(QImage, personPhotoTestPicture())));
    EXPECT_EQ(editor->image().qimage().size(), QSize(800, 400));
}

TEST_F(KXPersonPhotoViewControllerTest, DoneTakesTheSquareAroundTheWindowPostsItAndClosesTheNavigation)
{
    auto *editor = new KXPersonPhotoViewController(personPhotoTestPicture());
    present(editor);
    EXPECT_EQ(editor->title(), "上传头像");

    const double w = ui::Screen::bounds().width();
    const double h = editor->coverView()->bounds().height();
    // The square leaves 40 points on either side and is centred in height. With w = 375 and h =
    // 600 it is 295 wide and starts at y = (600 - 295) / 2 = 152.5.
    const ui::Rect square(40, (h - (w - 80)) / 2, w - 80, w - 80);
    EXPECT_EQ(editor->coverView()->frameRect(), square);
    EXPECT_EQ(editor->cropFrame(), square);
    // The cover lies over the crop view, so it has to leave touches alone for the picture beneath
    // to be dragged.
    EXPECT_FALSE(editor->coverView()->isUserInteractionEnabled());
    // Laid out 1.2 screens wide, shown at one point per screen pixel.
    EXPECT_DOUBLE_EQ(editor->cropView()->zoomScale(), 1 / ui::Screen::scale());
    EXPECT_DOUBLE_EQ(editor->cropView()->minimumZoomScale(), 0.3);
    // At a screen scale of 2 the picture starts at 0.5 and can grow to 2.5.
    EXPECT_DOUBLE_EQ(editor->cropView()->maximumZoomScale(), 2 + 1 / ui::Screen::scale());
    // This is the width before zooming. On a 375-point screen it is 450, shown as 225 at half
    // size. That is narrower than the 295-point square, which is why black remains on the right.
    EXPECT_DOUBLE_EQ(editor->imageView()->bounds().width(), 1.2 * w);
    EXPECT_DOUBLE_EQ(editor->zoomView()->cropSize().width, 150);

    // The low picture starts centred on the window.
    const ui::Rect picture = editor->imageView()->convertRectToView(editor->imageView()->bounds(), editor->view());
    EXPECT_NEAR(picture.midY(), square.midY(), 0.5);

    tapDone();
    ASSERT_TRUE(ui::test::runUntil([this] { return root->presentedViewController() == nullptr; }));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(posts.front().object.isValid()) << "no object";
    const QImage avatar = postedAvatar();
    // One pixel per point, whatever the screen's scale.
    ASSERT_EQ(avatar.size(), QSize(int(w - 80), int(w - 80)));
    // The picture's red half, its blue half, then the black beyond it, in
    // the square's middle row; the window's darkening is not in the avatar.
    const int row = avatar.height() / 2;
    // Turns an x in the view into an avatar column. Subtracting the square's left edge is enough,
    // because the avatar has one pixel per point.
    const auto at = [&](double viewX) { return avatar.pixelColor(int(viewX - square.x()), row); };
    // The picture may start left of the square or inside it; the larger of the two edges is where
    // red first appears in the avatar. The 5 points keep the sample off the blended edge.
    EXPECT_TRUE(personPhotoTestNear(at(std::max(square.x(), picture.x()) + 5), kPersonPhotoTestLeft));
    // Three quarters along is the middle of the blue half, well away from the border between the
    // colours.
    EXPECT_TRUE(personPhotoTestNear(at(picture.x() + picture.width() * 3 / 4), kPersonPhotoTestRight));
    EXPECT_TRUE(personPhotoTestNear(at(square.maxX() - 5), Qt::black));
}

TEST_F(KXPersonPhotoViewControllerTest, OnANarrowPhoneTheAvatarIs240PixelsSquare)
{
    // Set before the editor is made, so that its layout works with the narrow width: 320 - 80 =
    // 240.
    host.setScreenSize(ui::Size(320, 568));
    auto *editor = new KXPersonPhotoViewController(personPhotoTestPicture());
    present(editor);
    EXPECT_EQ(editor->cropFrame(), ui::Rect(40, (editor->coverView()->bounds().height() - 240) / 2, 240, 240));
    tapDone();
    ASSERT_TRUE(ui::test::runUntil([this] { return root->presentedViewController() == nullptr; }));
    EXPECT_EQ(postedAvatar().size(), QSize(240, 240));
}

TEST_F(KXPersonPhotoViewControllerTest, ATallPictureStartsWhereTheCropViewPutsIt)
{
    QImage tall(300, 1200, QImage::Format_RGB32);
    tall.fill(kPersonPhotoTestLeft);
    auto *editor = new KXPersonPhotoViewController(tall);
    present(editor);
    // 1.2 × w wide, four times as high, at half: taller than the view.
    ASSERT_GT(editor->imageView()->frame().height(), editor->cropView()->bounds().height());
    // An offset of minus the top inset shows the content's very top. Anything smaller would leave
    // a gap above the picture; half a point is allowed for rounding.
    EXPECT_GE(editor->cropView()->contentOffset().y, -editor->cropView()->contentInset().top - 0.5);
}

TEST_F(KXPersonPhotoViewControllerTest, TheWindowDarkensAllButTheCircleUnderAWhiteRing)
{
    // A tall white picture at the largest zoom puts white behind the sampled points, so whatever
    // darkness is found there comes from the window.
    QImage white(800, 3200, QImage::Format_RGB32);
    white.fill(Qt::white);
    auto *editor = new KXPersonPhotoViewController(white);
    present(editor);
    editor->cropView()->setZoomScale(editor->cropView()->maximumZoomScale());
    host.layoutIfNeeded();
    ui::test::runFor(0);
    const QImage shot = editor->view()->snapshot(1.0);
    const ui::Rect square = editor->cropFrame();
    ui::test::savePng(shot, sandbox.root() + "/crop-window.png");
    const auto pixel = [&](double x, double y) { return shot.pixelColor(int(x), int(y)); };
    // Over white: the circle clear, the corner of the square 60 % black, the
    // ring 80 % white over the darkening at its edge.
    EXPECT_TRUE(personPhotoTestNear(pixel(square.midX(), square.midY()), Qt::white));
    // White under 60 % black keeps 40 % of its light: 255 × 0.4 = 102. Three points in from the
    // corner is inside the square yet outside the circle, so it has to be dark.
    EXPECT_TRUE(personPhotoTestNear(pixel(square.x() + 3, square.y() + 3), QColor(102, 102, 102)));
    EXPECT_TRUE(personPhotoTestNear(pixel(square.midX(), square.y() - 20), QColor(102, 102, 102)));
    // The window alone: 60 % black outside, clear inside, the ring white at 80 %.
    const QImage cover = editor->coverView()->snapshot(4.0);
    const auto coverPixel = [&](double x, double y) { return cover.pixelColor(int(x * 4), int(y * 4)); };
    EXPECT_NEAR(coverPixel(square.midX(), square.midY()).alphaF(), 0, 0.02);
    EXPECT_NEAR(coverPixel(5, 5).alphaF(), 0.6, 0.02);
    EXPECT_EQ(coverPixel(5, 5).red(), 0);
    // The circle touches the square's left side at mid-height, so the ring is found there. White
    // at 80 % over black at 60 % gives an alpha of 0.8 + 0.2 × 0.6 = 0.92 and a red of about 222,
    // above both limits.
    const QColor ring = cover.pixelColor(int(square.x() * 4), int(square.midY() * 4));
    EXPECT_GT(ring.red(), 200);
    EXPECT_GT(ring.alphaF(), 0.6);
}

TEST_F(KXPersonPhotoViewControllerTest, TheSquareFollowsThePictureTheUserMoved)
{
    auto *editor = new KXPersonPhotoViewController(ui::Image(personPhotoTestPicture()));
    present(editor);
    const ui::Rect square = editor->cropFrame();
    ui::test::pan(editor->view(), square.center(), square.center() + ui::Point(60, 0), 0.6, 20);
    // The crop view may glide on after the finger lifts, so the test waits for that and then a
    // little longer. The frame read next must be the one the button will crop.
    ui::test::runUntil([editor] { return !editor->cropView()->isDecelerating() && !editor->cropView()->isDragging(); });
    ui::test::runFor(400);
    const ui::Rect picture = editor->imageView()->convertRectToView(editor->imageView()->bounds(), editor->view());
    tapDone();
    ASSERT_TRUE(ui::test::runUntil([this] { return root->presentedViewController() == nullptr; }));
    const QImage avatar = postedAvatar();
    ASSERT_FALSE(avatar.isNull());
    // Taken from the picture's own middle, not the square's, because after the drag the two need
    // not be level.
    const int row = int(picture.midY() - square.y());
    const auto at = [&](double viewX) { return avatar.pixelColor(int(viewX - square.x()), row); };
    // Wherever the picture ended, the avatar shows it there.
    if (picture.x() - 5 > square.x())
        EXPECT_TRUE(personPhotoTestNear(at(picture.x() - 5), Qt::black));
    EXPECT_TRUE(personPhotoTestNear(at(std::max(picture.x(), square.x()) + 5), kPersonPhotoTestLeft));
    // Red at the left end and blue at the right show that the avatar holds the picture at the
    // place and size it had on screen, not where it started.
    EXPECT_TRUE(personPhotoTestNear(at(picture.maxX() - 5), kPersonPhotoTestRight));
}
