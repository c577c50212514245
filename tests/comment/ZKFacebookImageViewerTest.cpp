/*
 * Drives the full-screen picture viewer through opening, paging, zooming, saving and closing, with
 * real touches sent to a themed window and pictures fetched from the local development server. The
 * fixture puts a thumbnail on a root screen and preloads the pictures. Its makeViewer wires the
 * opening and closing blocks to counters, and the closing block copies the visible cells' last
 * state into atClose, because the viewer is gone soon after. Tests present a viewer, wait in
 * openedCell for the cell to settle, act on it, then wait in waitClosed before reading atClose.
 * Loops that open several viewers on one fixture must reset the counters between rounds, or a wait
 * would be satisfied by the previous close.
 */
#include "../core/ThemeFixture.h"
#include "../widgets/ThemeShotFixture.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerCell.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"
#include "core/KXThemeWindow.h"

#include "foundation/Error.h"
#include "foundation/Sandbox.h"
#include "image/ImageViewLoading.h"
#include "photos/AssetsLibrary.h"
#include "support/DevServer.h"
#include "ui/Animation.h"
#include "ui/Animator.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/IndexPath.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

const QColor kViewerTestThumbColor(200, 40, 160);
// The frame has the same 4:3 shape as the thumbnail's picture: 160 x 120 pixels at scale 2 make 80
// x 60 points, so the picture fills it without bars or cropping.
const ui::Rect kViewerTestThumbFrame(40, 300, 80, 60);
// green.jpg is 64 x 48, halves.png 40 x 40.
const QStringList kViewerTestPictures = {"green.jpg", "halves.png", "green.jpg", "halves.png"};

QUrl viewerTestUrl(const QString &name)
{
    return QUrl(testsupport::DevServer::shared().baseUrl() + "/files/images/" + name);
}

// Compares frames to a hundredth of a point on position and size, so that rounding in scaled or
// animated geometry does not fail a check.
bool viewerTestNear(const ui::Rect &a, const ui::Rect &b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01
           && std::abs(a.height() - b.height()) < 0.01;
}

std::string viewerTestText(const ui::Rect &r)
{
    return QString("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A list of addresses, as a comment cell hands its pictures over.
class ViewerTestSource : public QObject, public ZKFacebookImageViewerDatasource {
public:
    explicit ViewerTestSource(QStringList names) : m_names(std::move(names)) {}
    int numberImagesForImageViewer(ZKFacebookImageViewer &) override { return int(m_names.size()); }
    // QStringList::value gives an empty name for an index out of range instead of asserting, so a
    // wrong index shows up as a picture that fails to load and not as a crash.
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &) override { return viewerTestUrl(m_names.value(index)); }
    ui::Image imageDefaultAtIndex(int, ZKFacebookImageViewer &) override { return {}; }

private:
    QStringList m_names;
};

} // namespace

// A plain root screen on the theme window holding a thumbnail, pictures
// served by the development server and already in the loader's memory (so a
// picture is in place before its cell's opening animation starts), and the
// photo library's switches put back after.
class ZKFacebookImageViewerTest : public ThemeFixture {
protected:
    // The fatal assertions here and in preload make the framework skip the test body, so a test
    // starts only with the server running and both pictures loaded.
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
        ui::Toast::setMinimumDisplayTime(0);
        window = KXThemeWindow::shareInstance();
        root = new ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        host.show();
        QImage pixels(160, 120, QImage::Format_RGB32);
        pixels.fill(kViewerTestThumbColor);
        thumb = new ui::ImageView(kViewerTestThumbFrame);
        thumb->setImage(ui::Image(pixels, 2));
        root->view()->addSubview(thumb);
        for (const QString &name : {QStringLiteral("green.jpg"), QStringLiteral("halves.png")})
            preload(name);
    }
    // Process-wide settings are put back first, since the next test shares them. The root is then
    // taken off the window and the loop runs once, so that deferred deletions are done before the
    // unclaimed views are deleted and the base fixture is torn down.
    void TearDown() override
    {
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        photos::AssetsLibrary::setSaveFailure(std::nullopt);
        photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Authorized);
        window->setRootViewController(nullptr);
        ui::test::runFor(1);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // Loads the picture into a throwaway image view. The completion block writes to a local
    // variable, so the loop has to run here until the load has reported back.
    void preload(const QString &name)
    {
        ui::ImageView probe;
        bool done = false;
        img::ImageViewLoading::setImageWithURL(&probe, viewerTestUrl(name), {}, img::LoadDefault,
                                               [&done](const img::LoadResult &) { done = true; });
        ASSERT_TRUE(ui::test::runUntil([&done] { return done; }, 5000)) << name.toStdString();
        // The block sets its flag whatever the result was, so only the image itself shows that the
        // load succeeded.
        ASSERT_FALSE(probe.image().isNull()) << name.toStdString();
    }

    // A viewer of one picture, or of the source's, counting its blocks.
    ZKFacebookImageViewer *makeViewer(ui::ImageView *sender, ZKFacebookImageViewerDatasource *source = nullptr,
                                      int initialIndex = 0)
    {
        // The address of green.jpg is set even when there is a data source. A test that wants
        // another address sets it again before presenting the viewer.
        auto *viewer = new ZKFacebookImageViewer();
        viewer->setImageURL(viewerTestUrl("green.jpg"));
        viewer->setSenderView(sender);
        viewer->setImageDatasource(source);
        viewer->setInitialIndex(initialIndex);
        viewer->setOpeningBlock([this] { ++opened; });
        // The viewer goes at the next loop turn: what the close left is read here.
        viewer->setClosingBlock([this, viewer] {
            // Runs while the viewer still exists, so capturing the raw pointer is enough. Frames
            // are stored by picture index, which lets a test look up its own page when two cells
            // are visible at the close.
            ++closed;
            atClose = {};
            for (ui::TableViewCell *visible : viewer->tableView()->visibleCells())
                if (auto *cell = dynamic_cast<ZKFacebookImageViewerCell *>(visible))
                    atClose.frames[cell->imageIndex()] = cell->imageView()->frame();
            atClose.onScreen = viewer->view()->superview() != nullptr;
            atClose.child = viewer->parentViewController() != nullptr;
            // Starts true and is and-ed over the visible picture cells: one picture that does not
            // clip turns it false.
            atClose.clips = true;
            for (ui::TableViewCell *visible : viewer->tableView()->visibleCells())
                if (auto *cell = dynamic_cast<ZKFacebookImageViewerCell *>(visible))
                    atClose.clips = atClose.clips && cell->imageView()->clipsToBounds();
        });
        return viewer;
    }
    // Gives null both when the row has no cell at the moment and when the cell is of another type,
    // so callers can poll it.
    static ZKFacebookImageViewerCell *cellAt(ZKFacebookImageViewer *viewer, int row)
    {
        return dynamic_cast<ZKFacebookImageViewerCell *>(viewer->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    // The cell of the row once it has run its opening steps.
    static ZKFacebookImageViewerCell *openedCell(ZKFacebookImageViewer *viewer, int row)
    {
        // The cell is looked up again on each turn, because layout may put another one on the row.
        // Layout is forced first, so that a row just scrolled to has its cell made.
        ZKFacebookImageViewerCell *cell = nullptr;
        ui::test::runUntil([&] {
            viewer->tableView()->layoutIfNeeded();
            cell = cellAt(viewer, row);
            return cell && cell->imageIndex() == row && cell->isLoaded() && !cell->isAnimating();
        });
        // runUntil also returns when its time is up. Checking again turns a timeout into null,
        // which the callers assert on.
        return cell && cell->imageIndex() == row && cell->isLoaded() ? cell : nullptr;
    }
    // The picture's frame at scale 1 on the 375 x 667 screen.
    static ui::Rect centred(double pictureWidth, double pictureHeight)
    {
        // The picture takes the full width and keeps its shape. For 64 x 48 the height is 375 * 48
        // / 64 = 281.25 and y is (667 - 281.25) / 2 = 192.875; for 40 x 40 the height is 375 and y
        // is 146.
        const ui::Size screen = ui::Screen::bounds().size;
        const double height = screen.width * pictureHeight / pictureWidth;
        return {0, (screen.height - height) / 2, screen.width, height};
    }
    // Waits for the viewer to have gone from the screen and its root.
    bool waitClosed(ZKFacebookImageViewer *viewer)
    {
        // The viewer may be deleted while the loop runs, so it is followed through a guarded
        // pointer and a null one counts as gone. The closed counter must be 0 before the close
        // under test begins.
        const QPointer<ZKFacebookImageViewer> guard(viewer);
        return ui::test::runUntil([&] { return closed > 0 && (!guard || !guard->parentViewController()); });
    }
    int childrenOfRoot() const { return int(root->childViewControllers().size()); }

    // The flags start at the opposite of what a proper close leaves, so a closing block that never
    // ran fails the checks instead of passing them by default.
    struct Close {
        std::map<int, ui::Rect> frames; // each visible picture's frame, by index
        bool onScreen = true;
        bool child = true;
        bool clips = false;
    };

    KXThemeWindow *window = nullptr;
    ui::ViewController *root = nullptr;
    Close atClose;
    ui::ImageView *thumb = nullptr;
    int opened = 0;
    int closed = 0;
};

// Holds the animation clock by hand to look at the flight at chosen moments, then lets it finish
// and follows the way back. Without a thumbnail the start and the end are an empty rectangle at
// the origin.
TEST_F(ZKFacebookImageViewerTest, APictureFliesInFromItsThumbnailOverFourTenthsAndBack)
{
    const struct {
        const char *desc;
        bool withThumbnail;
        ui::Rect from;
    } cases[] = {
        {"from the thumbnail", true, kViewerTestThumbFrame},
        {"without a thumbnail, from the top-left corner", false, ui::Rect()},
    };
    for (const auto &c : cases) {
        opened = closed = 0;
        ZKFacebookImageViewer *viewer = makeViewer(c.withThumbnail ? thumb : nullptr);
        // Animations must really run here. Completed at once, they would leave no frames between
        // the start and the end to look at.
        ui::Animation::setCompleteImmediately(false);
        ui::Animator &clock = ui::Animator::instance();
        // Begun before the viewer is presented and ended once the cell is animating, so the
        // opening animations started in between belong to this timeline and follow the times set
        // below.
        const quint64 timeline = clock.beginTimeline();
        viewer->presentFromViewController(root);
        ZKFacebookImageViewerCell *cell = nullptr;
        ui::test::runUntil([&] {
            cell = cellAt(viewer, 0);
            return cell && cell->isAnimating();
        });
        clock.endTimeline();
        ASSERT_NE(cell, nullptr) << c.desc;
        EXPECT_EQ(viewer->rowCount(), 1) << c.desc;
        EXPECT_TRUE(viewerTestNear(viewer->originalFrameRelativeToScreen(), c.from)) << c.desc;
        // The view hangs on the window while the controller is a child of the root. The root's
        // view can therefore be shrunk without shrinking the viewer with it.
        EXPECT_EQ(viewer->view()->superview(), window) << c.desc;
        EXPECT_EQ(viewer->parentViewController(), root) << c.desc;
        // The thumbnail is hidden while its picture is in flight, so that the picture is not seen
        // twice. With no sender the thumbnail is left as it was.
        EXPECT_EQ(thumb->alpha(), c.withThumbnail ? 0.0 : 1.0) << c.desc;

        clock.setTimelineTime(timeline, 0);
        EXPECT_TRUE(viewerTestNear(cell->imageView()->presentationFrame(), c.from))
            << c.desc << viewerTestText(cell->imageView()->presentationFrame());
        // Nine tenths of the way the picture is still flying and the mask fading in...
        const ui::Rect target = centred(64, 48);
        // At 0.9 of the 0.4 seconds, 0.36 s in, the picture must not have arrived. This catches an
        // animation that is too short, which a look at the end alone would miss.
        clock.setTimelineTime(timeline, ZKFacebookImageViewer::OpeningDuration * 0.9);
        EXPECT_FALSE(viewerTestNear(cell->imageView()->presentationFrame(), target)) << c.desc;
        EXPECT_GT(viewer->blackMask()->presentationAlpha(), 0.5) << c.desc;
        EXPECT_LT(viewer->blackMask()->presentationAlpha(), 1) << c.desc;
        // ...and at four tenths of a second it is there, the screen behind shrunk.
        clock.setTimelineTime(timeline, ZKFacebookImageViewer::OpeningDuration);
        EXPECT_TRUE(viewerTestNear(cell->imageView()->presentationFrame(), target))
            << c.desc << viewerTestText(cell->imageView()->presentationFrame());
        EXPECT_EQ(viewer->blackMask()->presentationAlpha(), 1) << c.desc;
        EXPECT_EQ(root->view()->presentationTransform(), ui::AffineTransform::scale(0.95, 0.95)) << c.desc;
        // The picture is in place but the animation's completion has not run, since the timeline
        // is still held. The loaded state and the opening block both wait for that completion.
        EXPECT_FALSE(cell->isLoaded()) << c.desc;
        EXPECT_EQ(opened, 0) << c.desc;
        // Set before the timeline is released, so that the animations of the later steps and of
        // the close finish at once.
        ui::Animation::setCompleteImmediately(true);
        clock.resumeTimeline(timeline, 1, false);
        ui::test::runUntil([&] { return cell->isLoaded(); });
        EXPECT_TRUE(cell->isLoaded()) << c.desc;
        EXPECT_EQ(opened, 1) << c.desc;
        // From here the model values are read, not the presentation ones: the end state has to
        // stay once no animation covers it.
        EXPECT_TRUE(viewerTestNear(cell->imageView()->frame(), centred(64, 48)))
            << c.desc << viewerTestText(cell->imageView()->frame());
        EXPECT_EQ(root->view()->transform(), ui::AffineTransform::scale(0.95, 0.95)) << c.desc;
        EXPECT_EQ(viewer->blackMask()->alpha(), 1.0) << c.desc;

        // A drag of the single page counts it as the only one.
        EXPECT_TRUE(viewer->countLbl()->text().isEmpty()) << c.desc;
        ui::test::pan(viewer->tableView(), {300, 100}, {200, 100});
        EXPECT_EQ(viewer->countLbl()->text(), "1/1") << c.desc;

        // The point is about the middle of the 375 x 667 screen. At scale 1 a single tap there
        // closes the viewer.
        ui::test::tap(cell->scrollView(), ui::Point(187, 333));
        ASSERT_TRUE(waitClosed(viewer)) << c.desc;
        EXPECT_TRUE(viewerTestNear(atClose.frames[0], c.from)) << c.desc << viewerTestText(atClose.frames[0]);
        EXPECT_TRUE(root->view()->transform().isIdentity()) << c.desc;
        EXPECT_EQ(thumb->alpha(), 1.0) << c.desc;
        EXPECT_EQ(closed, 1) << c.desc;
        EXPECT_FALSE(atClose.onScreen) << c.desc;
        EXPECT_FALSE(atClose.child) << c.desc;
        EXPECT_EQ(childrenOfRoot(), 0) << c.desc;
        // Gives the loop a turn to delete the closed viewer before the next case opens another one
        // over the same thumbnail.
        ui::test::runFor(1);
    }
}

// Opens on row 2 of four and closes either there or one page further on. Only the initial picture
// belongs to the thumbnail, so a paged one has to leave the screen vertically with its size and x
// unchanged.
TEST_F(ZKFacebookImageViewerTest, ADataSourceOpensOnTheInitialPictureAndPagedPicturesLeaveOffTheScreen)
{
    const double screenHeight = ui::Screen::bounds().height();
    const struct {
        const char *desc;
        int closeRow;
        double lift; // moves the picture up before the close
        double expectedY;
    } cases[] = {
        {"the first picture goes back into the thumbnail", 2, 0, kViewerTestThumbFrame.y()},
        {"a paged picture in the middle leaves off the bottom", 3, 0, screenHeight},
        {"a paged picture above the middle leaves off the top", 3, 40, -screenHeight},
    };
    for (const auto &c : cases) {
        opened = closed = 0;
        // The viewer is given a plain pointer to this source. It stays in scope until the viewer
        // has closed at the end of the round.
        ViewerTestSource source(kViewerTestPictures);
        ZKFacebookImageViewer *viewer = makeViewer(thumb, &source, 2);
        viewer->presentFromViewController(root);
        ZKFacebookImageViewerCell *first = openedCell(viewer, 2);
        ASSERT_NE(first, nullptr) << c.desc;
        EXPECT_EQ(viewer->rowCount(), 4) << c.desc;
        // The table is paged across by one screen width per row: row 2 starts at 2 * 375 = 750.
        EXPECT_EQ(viewer->tableView()->contentOffset().x, 2 * ui::Screen::bounds().width()) << c.desc;
        EXPECT_EQ(viewer->countLbl()->text(), "3/4") << c.desc;
        EXPECT_EQ(first->imageIndex(), 2) << c.desc;
        EXPECT_EQ(first->imageView()->image().size(), ui::Size(64, 48)) << c.desc;

        ZKFacebookImageViewerCell *cell = first;
        if (c.closeRow != 2) {
            ASSERT_EQ(opened, 1) << c.desc;
            // A swipe shows both pages on the way, so the next one gets a cell of its own.
            const ui::Point page = viewer->tableView()->contentOffset();
            // Touch points are in content coordinates, so the page's offset is added to reach a
            // point on the visible page. The finger goes from 300 to 60 in six steps of 40, which
            // is 240 of the 375 points and more than half a page.
            ui::test::press(viewer->tableView(), page + ui::Point(300, 100));
            // A frame is laid out between two moves of the finger, as on screen.
            for (int step = 1; step <= 6; ++step) {
                ui::test::moveTo(viewer->tableView(), page + ui::Point(300 - 40 * step, 100));
                viewer->tableView()->layoutIfNeeded();
            }
            ui::test::release(viewer->tableView(), page + ui::Point(60, 100));
            cell = openedCell(viewer, 3);
            ASSERT_NE(cell, nullptr) << c.desc;
            EXPECT_NE(cell, first) << c.desc;
            EXPECT_EQ(viewer->countLbl()->text(), "4/4") << c.desc;
            EXPECT_EQ(cell->imageIndex(), 3) << c.desc;
            // A cell can count as loaded before its picture has arrived, so the size is waited
            // for. The frame check below depends on it, as the frame follows the picture's shape.
            ui::test::runUntil([&] { return cell->imageView()->image().size() == ui::Size(40, 40); });
            EXPECT_TRUE(viewerTestNear(cell->imageView()->frame(), centred(40, 40))) << c.desc;
            // Every newly made cell runs the opening steps, the block with them.
            EXPECT_EQ(opened, 2) << c.desc;
            // Unmoved, the square picture's middle is at 146 + 187.5 = 333.5, exactly half of 667,
            // and this tie goes to the bottom. Lifted by 40, the middle is at 293.5 and the
            // picture leaves by the top.
            if (c.lift > 0)
                cell->imageView()->setFrame(cell->imageView()->frame().offsetBy(0, -c.lift));
        }
        // The frame and the index are copied before the tap, because the cell may be deleted
        // together with the viewer during the wait.
        const ui::Rect before = cell->imageView()->frame();
        const int index = cell->imageIndex();
        cell->handleSingleTapAt(ui::Point(20, 20));
        ASSERT_TRUE(waitClosed(viewer)) << c.desc;
        const ui::Rect after = atClose.frames[index];
        EXPECT_EQ(after.y(), c.expectedY) << c.desc << viewerTestText(after);
        if (c.closeRow == 2) {
            EXPECT_TRUE(viewerTestNear(after, kViewerTestThumbFrame)) << c.desc;
        } else {
            EXPECT_EQ(after.x(), before.x()) << c.desc;
            EXPECT_EQ(after.size, before.size) << c.desc;
        }
        EXPECT_TRUE(atClose.clips) << c.desc;
        EXPECT_EQ(closed, 1) << c.desc;
        ui::test::runFor(1);
    }
}

// Walks one viewer through the zoom gestures in sequence. Each step starts from the scale the
// previous one left, so the order of the blocks matters.
TEST_F(ZKFacebookImageViewerTest, TapsZoomByTheirRulesAndASingleTapClosesOnlyAtScaleOne)
{
    ZKFacebookImageViewer *viewer = makeViewer(thumb);
    viewer->presentFromViewController(root);
    ZKFacebookImageViewerCell *cell = openedCell(viewer, 0);
    ASSERT_NE(cell, nullptr);
    ui::ScrollView *scroll = cell->scrollView();
    ui::ImageView *picture = cell->imageView();
    const ui::Size viewport = scroll->bounds().size;
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    // A point of the screen in the scroll view's own (content) coordinates.
    auto at = [&](double x, double y) { return scroll->contentOffset() + ui::Point(x, y); };
    // The zoom is waited for because a tap need not take effect in the same loop turn. The result
    // of the wait is the check itself.
    auto waitScale = [&](double scale) { return ui::test::runUntil([&] { return near(scroll->zoomScale(), scale); }); };

    // A double tap zooms to the maximum around the tapped point.
    const ui::Point p(150, 100); // in the picture
    ui::test::tap(scroll, picture->convertPointToView(p, scroll), 2);
    ASSERT_TRUE(waitScale(2.5)) << scroll->zoomScale();
    // The rectangle centred on the point fills the view: the point sits in its
    // middle across (the picture is wide enough there).
    EXPECT_NEAR(scroll->contentOffset().x, p.x * 2.5 - viewport.width / 2, 1e-6);

    // At the maximum a single tap zooms out as a double tap would.
    ui::test::tap(scroll, at(100, 300));
    ASSERT_TRUE(waitScale(1));
    EXPECT_TRUE(viewer->parentViewController()) << "zooming out does not close";
    // Zooms in again, so that the double tap below also starts from the maximum.
    ui::test::tap(scroll, picture->convertPointToView(p, scroll), 2);
    ASSERT_TRUE(waitScale(2.5));
    ui::test::tap(scroll, at(100, 300), 2);
    ASSERT_TRUE(waitScale(1)) << "a double tap at the maximum goes back to 1";

    // Two fingers divide the scale by 1.5, never below 1; a single tap in
    // between does nothing.
    ui::test::tap(scroll, picture->convertPointToView(p, scroll), 2);
    ASSERT_TRUE(waitScale(2.5));
    // The steps are about 1.667 and 1.111. A third division would give 0.741, so the scale stops
    // at the minimum of 1.
    const double steps[] = {2.5 / 1.5, 2.5 / 1.5 / 1.5, 1};
    for (double expected : steps) {
        ui::test::pinch(scroll, at(187, 333), 60, 60, 1);
        ASSERT_TRUE(waitScale(expected)) << scroll->zoomScale() << " instead of " << expected;
        // The last step is left out because at scale 1 a single tap would close the viewer, which
        // is kept for the end of the test.
        if (expected > 1) {
            ui::test::tap(scroll, at(187, 333));
            // Half a second leaves time for a delayed single tap to act, so that finding the scale
            // unchanged means the tap was ignored.
            ui::test::runFor(500);
            EXPECT_TRUE(near(scroll->zoomScale(), expected)) << scroll->zoomScale();
            EXPECT_EQ(closed, 0);
            EXPECT_TRUE(viewer->parentViewController());
        }
    }
    EXPECT_EQ(scroll->minimumZoomScale(), 1);
    EXPECT_EQ(scroll->maximumZoomScale(), 2.5);

    ui::test::tap(scroll, at(187, 333));
    EXPECT_TRUE(waitClosed(viewer));
}

// Saves under four library states and compares the toast and the files written, then tries a save
// with no picture at all.
TEST_F(ZKFacebookImageViewerTest, SavingReportsTheOutcomeAndNeedsAPicture)
{
    // The three failing cases share this one error. What separates the hint about access rights
    // from the plain failure text is the authorization status alone.
    const fnd::Error failure(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::WriteFailedError, "disk full");
    const struct {
        const char *desc;
        photos::AuthorizationStatus status;
        bool fails;
        ui::Toast::Kind kind;
        QString text;
        int written;
    } cases[] = {
        {"saved", photos::AuthorizationStatus::Authorized, false, ui::Toast::Kind::Success, "已保存至手机相册", 1},
        {"restricted", photos::AuthorizationStatus::Restricted, true, ui::Toast::Kind::Info, "保存失败请开启访问权限", 0},
        {"denied", photos::AuthorizationStatus::Denied, true, ui::Toast::Kind::Info, "保存失败请开启访问权限", 0},
        {"another failure", photos::AuthorizationStatus::Authorized, true, ui::Toast::Kind::Error, "保存失败", 0},
    };
    const QString roll = fnd::Sandbox::documents() + "/PhotoLibrary/Camera Roll";
    for (const auto &c : cases) {
        // Emptied for each case, so that the count of files below covers this save only.
        QDir(roll).removeRecursively();
        photos::AssetsLibrary::setAuthorizationStatus(c.status);
        photos::AssetsLibrary::setSaveFailure(c.fails ? std::optional<fnd::Error>(failure) : std::nullopt);
        ZKFacebookImageViewer *viewer = makeViewer(thumb);
        viewer->presentFromViewController(root);
        ZKFacebookImageViewerCell *cell = openedCell(viewer, 0);
        ASSERT_NE(cell, nullptr) << c.desc;
        ui::test::tap(viewer->saveBTN());
        // The outcome arrives through the loop some time after the tap, so the toast is waited for
        // before its kind and text are read.
        ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::isVisible(); })) << c.desc;
        EXPECT_EQ(ui::Toast::kind(), c.kind) << c.desc;
        EXPECT_EQ(ui::Toast::status(), c.text) << c.desc;
        const QStringList files = QDir(roll).entryList(QDir::Files);
        EXPECT_EQ(int(files.size()), c.written) << c.desc;
        // The stored file must have the picture's full 64 x 48 pixels, not the size it is shown
        // at.
        if (c.written)
            EXPECT_EQ(QImage(roll + "/" + files.front()).size(), QSize(64, 48)) << c.desc;
        // A toast left on screen would satisfy the next case's wait before its own save had
        // reported.
        ui::Toast::dismiss();
        cell->dismissViewController();
        ASSERT_TRUE(waitClosed(viewer)) << c.desc;
        // Without this the next waitClosed could take the count of this close for its own.
        closed = 0;
        ui::test::runFor(1);
    }

    // A picture that never loaded, with no thumbnail to stand in: nothing.
    photos::AssetsLibrary::setSaveFailure(std::nullopt);
    photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Authorized);
    ZKFacebookImageViewer *viewer = makeViewer(nullptr);
    // Replaces the address set by makeViewer. The viewer has no sender either, so there is no
    // thumbnail picture to fall back on.
    viewer->setImageURL(viewerTestUrl("broken.png"));
    viewer->presentFromViewController(root);
    // The cell still finishes its opening steps when the picture fails to load, which is why its
    // image is checked separately.
    ASSERT_NE(openedCell(viewer, 0), nullptr);
    ui::test::runFor(300);
    ASSERT_TRUE(openedCell(viewer, 0)->imageView()->image().isNull());
    viewer->onSave();
    // Nothing is expected to appear, so there is no condition to wait for: the loop runs for a
    // fixed time in which a toast could have shown up.
    ui::test::runFor(300);
    EXPECT_FALSE(ui::Toast::isVisible());
    EXPECT_TRUE(QDir(roll).entryList(QDir::Files).isEmpty());
}

// Goes through the helpers that attach the viewer to an image view: opening by a tap with a data
// source, by a preview with nothing attached, and by a preview with an address attached.
TEST_F(ZKFacebookImageViewerTest, AnImageViewOpensWhatItsTapCarries)
{
    namespace category = ImageViewZKFacebookImageViewer;
    ViewerTestSource source(kViewerTestPictures);
    int sourceOpened = 0, sourceClosed = 0;
    category::setupImageViewerWithDatasourceInitialIndexOnOpenOnClose(
        thumb, &source, 1, [&] { ++sourceOpened; }, [&] { ++sourceClosed; });
    // Image views ignore touches by default, so setup has to turn interaction on or the tap would
    // not arrive.
    EXPECT_TRUE(thumb->isUserInteractionEnabled());
    ASSERT_EQ(thumb->gestureRecognizers().size(), 1u);

    ui::test::tap(thumb);
    ASSERT_TRUE(ui::test::runUntil([&] { return childrenOfRoot() == 1; }));
    auto *viewer = dynamic_cast<ZKFacebookImageViewer *>(root->childViewControllers().front());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->senderView(), thumb);
    EXPECT_EQ(viewer->imageDatasource(), &source);
    EXPECT_EQ(viewer->initialIndex(), 1);
    ZKFacebookImageViewerCell *cell = openedCell(viewer, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(sourceOpened, 1);
    EXPECT_EQ(viewer->countLbl()->text(), "2/4");
    cell->dismissViewController();
    // The closing block and the removal from the root are both waited for, as the next part counts
    // the root's children from zero.
    ASSERT_TRUE(ui::test::runUntil([&] { return sourceClosed == 1 && childrenOfRoot() == 0; }));
    ui::test::runFor(1);

    // Once detached, a preview opens the view's own picture.
    category::removeImageViewer(thumb);
    EXPECT_TRUE(thumb->gestureRecognizers().empty());
    // The preview presents the viewer within the call, so the child can be checked without running
    // the loop, unlike after a tap.
    category::showPreview(thumb);
    ASSERT_EQ(childrenOfRoot(), 1);
    viewer = dynamic_cast<ZKFacebookImageViewer *>(root->childViewControllers().front());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->imageDatasource(), nullptr);
    // With neither an address nor a source, the picture can come only from the sender view.
    EXPECT_TRUE(viewer->imageURL().isEmpty());
    cell = openedCell(viewer, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(viewer->rowCount(), 1);
    EXPECT_EQ(cell->imageView()->image(), thumb->image());
    // The thumbnail's 80 x 60 points give 375 * 60 / 80 = 281.25, the same frame as for the 64 x
    // 48 picture.
    EXPECT_TRUE(viewerTestNear(cell->imageView()->frame(), centred(80, 60)));
    cell->dismissViewController();
    ASSERT_TRUE(ui::test::runUntil([&] { return childrenOfRoot() == 0; }));
    ui::test::runFor(1);

    // With several taps attached the last one wins; a source that dies first is let go.
    category::setupImageViewerWithImageURL(thumb, viewerTestUrl("halves.png"));
    {
        // The inner scope destroys the source while its recognizer is still attached. The
        // recognizer must then answer null and not keep a dangling pointer.
        ViewerTestSource shortLived({"green.jpg"});
        category::setupImageViewerWithDatasource(thumb, &shortLived, 0);
        auto *tap = dynamic_cast<ZKFacebookImageViewerTapGestureRecognizer *>(thumb->gestureRecognizers().back());
        ASSERT_NE(tap, nullptr);
        EXPECT_EQ(tap->imageDatasource(), &shortLived);
    }
    auto *last = dynamic_cast<ZKFacebookImageViewerTapGestureRecognizer *>(thumb->gestureRecognizers().back());
    EXPECT_EQ(last->imageDatasource(), nullptr);
    // Takes off the taps attached above, so that the preview below reads the address from the new
    // one.
    category::removeImageViewer(thumb);
    category::setupImageViewerWithImageURL(thumb, viewerTestUrl("halves.png"));
    category::showPreview(thumb);
    ASSERT_EQ(childrenOfRoot(), 1);
    viewer = dynamic_cast<ZKFacebookImageViewer *>(root->childViewControllers().front());
    EXPECT_EQ(viewer->imageURL(), viewerTestUrl("halves.png"));
    cell = openedCell(viewer, 0);
    ASSERT_NE(cell, nullptr);
    ui::test::runUntil([&] { return cell->imageView()->image().size() == ui::Size(40, 40); });
    EXPECT_EQ(cell->imageView()->image().size(), ui::Size(40, 40));
    cell->dismissViewController();
    ASSERT_TRUE(ui::test::runUntil([&] { return childrenOfRoot() == 0; }));
}

// Renders the open viewer and checks both the layout numbers and the pixels. A control with the
// right frame that is hidden or covered would pass the first kind of check and fail the second.
TEST_F(ZKFacebookImageViewerTest, TheOpenViewerShowsThePictureOverBlackWithItsSaveButtonAndCounter)
{
    ViewerTestSource source({"green.jpg", "halves.png"});
    ZKFacebookImageViewer *viewer = makeViewer(thumb, &source, 0);
    viewer->presentFromViewController(root);
    ASSERT_NE(openedCell(viewer, 0), nullptr);
    host.layoutIfNeeded();
    const QImage shot = widgetshots::keepShot(ui::test::renderHost(&host), sandbox.root() + "/shots",
                                              "ZKFacebookImageViewer", false);
    ASSERT_EQ(shot.size(), QSize(375, 667));
    // Metrics on the 750 design width: a 55-point button centred 35 and 27.5
    // points from the corner, the counter on the bottom 55 points.
    EXPECT_TRUE(viewerTestNear(viewer->saveBTN()->frame(), ui::Rect(312.5, 612, 55, 55)))
        << viewerTestText(viewer->saveBTN()->frame());
    // The row starts at 667 - 55 = 612. The button's centre is 312.5 + 27.5 = 340 across, 35 from
    // the right edge, and 639.5 down, 27.5 from the bottom.
    EXPECT_TRUE(viewerTestNear(viewer->countLbl()->frame(), ui::Rect(0, 612, 375, 55)));
    EXPECT_EQ(viewer->countLbl()->text(), "1/2");

    const ui::Rect picture = centred(64, 48);
    const QColor green = shot.pixelColor(187, int(picture.midY()));
    // Loose limits, because JPEG compression shifts colours slightly and an exact match would be
    // fragile.
    EXPECT_GT(green.green(), 150) << green.name().toStdString();
    EXPECT_LT(green.red(), 100) << green.name().toStdString();
    // The picture begins at y 192.875, so the sampled row is 162, well above it. The root screen
    // would show here if the mask were not opaque.
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(187, int(picture.minY()) - 30), Qt::black, 8))
        << "the mask is opaque around the picture";
    auto whiteIn = [&](const ui::Rect &area) {
        return widgetshots::countPixels(shot, area, 1, [](const QColor &c) {
            return c.red() > 200 && c.green() > 200 && c.blue() > 200;
        });
    };
    EXPECT_GT(whiteIn(viewer->saveBTN()->frame()), 20) << "the save picture's arrow";
    // Small text is mostly smoothed edges that never reach full white, so pixels of middling
    // brightness are counted as well.
    EXPECT_GT(whiteIn(ui::Rect(150, 612, 75, 55)) + widgetshots::countPixels(shot, ui::Rect(150, 612, 75, 55), 1,
                                                                              [](const QColor &c) {
                                                                                  return c.value() > 90;
                                                                              }),
              10)
        << "the counter's text";
    EXPECT_EQ(widgetshots::countPixels(shot, ui::Rect(20, 612, 100, 55), 1,
                                       [](const QColor &c) { return c.value() > 90; }),
              0)
        << "nothing but the counter's middle is drawn on the bottom row's left";
}
