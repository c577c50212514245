#include "../core/ThemeFixture.h"

#include "usercenter/KXPersonPhotoViewController.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXThemeWindow.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QVariantList>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QColor kPersonPhotoTestLeft(220, 40, 40);
const QColor kPersonPhotoTestRight(40, 60, 210);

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
        m_token = fnd::NotificationCenter::defaultCenter().addObserver(
            KXPersonPhotoViewController::PersonPhotoNotification, {}, nullptr,
            [this](const fnd::Notification &n) { posts.push_back(n); });
    }
    void TearDown() override
    {
        fnd::NotificationCenter::defaultCenter().removeObserver(m_token);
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
        ASSERT_TRUE(ui::test::runUntil([&shown] { return shown; }));
        host.layoutIfNeeded();
    }
    ui::NavigationController *navigation() const
    {
        return dynamic_cast<ui::NavigationController *>(root->presentedViewController());
    }
    void tapDone()
    {
        ui::View *done = ui::test::findView(navigation()->navigationBar(), [](ui::View *v) {
            return dynamic_cast<ui::Button *>(v) && v->accessibleText() == "完成";
        });
        ASSERT_NE(done, nullptr);
        ui::test::tap(done);
    }
    // The one picture posted, or a null one.
    QImage postedAvatar() const
    {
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
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "initWithImage", Q_ARG(QImage, personPhotoTestPicture())));
    EXPECT_EQ(editor->image().qimage().size(), QSize(800, 400));
}

TEST_F(KXPersonPhotoViewControllerTest, DoneTakesTheFramedSquarePostsItAndClosesTheNavigation)
{
    auto *editor = new KXPersonPhotoViewController(personPhotoTestPicture());
    present(editor);
    EXPECT_EQ(editor->title(), "上传头像");

    const double w = ui::Screen::bounds().width();
    const double h = editor->view()->bounds().height();
    const ui::Rect frame = editor->frameView()->frame();
    EXPECT_EQ(frame, ui::Rect(40, (h - (w - 80)) / 2, w - 80, w - 80));
    EXPECT_EQ(editor->cropFrame(), frame);
    // The picture covers the frame: its 400-pixel height fills it at the least zoom.
    EXPECT_DOUBLE_EQ(editor->cropView()->zoomScale(), (w - 80) / 400);
    EXPECT_DOUBLE_EQ(editor->cropView()->maximumZoomScale(), (w - 80) / KXPersonPhotoViewController::CropSize.width);

    tapDone();
    ASSERT_TRUE(ui::test::runUntil([this] { return root->presentedViewController() == nullptr; }));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(posts.front().object.isValid()) << "no object";
    const QImage avatar = postedAvatar();
    ASSERT_EQ(avatar.size(), QSize(int((w - 80) * 2), int((w - 80) * 2)));
    // The middle of the picture: red on the left, blue on the right.
    EXPECT_TRUE(personPhotoTestNear(avatar.pixelColor(10, avatar.height() / 2), kPersonPhotoTestLeft));
    EXPECT_TRUE(personPhotoTestNear(avatar.pixelColor(avatar.width() - 10, avatar.height() / 2), kPersonPhotoTestRight));
}

TEST_F(KXPersonPhotoViewControllerTest, TheSquareFollowsThePictureTheUserMoved)
{
    auto *editor = new KXPersonPhotoViewController(ui::Image(personPhotoTestPicture()));
    present(editor);
    const ui::Rect frame = editor->frameView()->frame();
    // Dragging the picture to the right brings its left (red) part under the frame.
    ui::test::pan(editor->view(), frame.center(), frame.center() + ui::Point(frame.width(), 0), 0.6, 20);
    ui::test::runUntil([editor] { return !editor->cropView()->isDecelerating() && !editor->cropView()->isDragging(); });
    ui::test::runFor(400);
    tapDone();
    ASSERT_TRUE(ui::test::runUntil([this] { return root->presentedViewController() == nullptr; }));
    const QImage avatar = postedAvatar();
    ASSERT_FALSE(avatar.isNull());
    EXPECT_TRUE(personPhotoTestNear(avatar.pixelColor(10, avatar.height() / 2), kPersonPhotoTestLeft));
    EXPECT_TRUE(personPhotoTestNear(avatar.pixelColor(avatar.width() - 10, avatar.height() / 2), kPersonPhotoTestLeft));
}
