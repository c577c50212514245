// The 3D skin viewer in the day and the night theme, saved and read back:
// the download tip over the screen, then the cube drawn over it, the same in
// both themes.
#include "../widgets/ThemeShotFixture.h"

#include "guide/ThreeDimensionSkinController.h"

#include "ServedSkin.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "foundation/ArchiveExtractor.h"
#include "model3d/ModelView.h"
#include "support/DevServer.h"
#include "support/ResidentLibraries.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Each test runs once per theme and reads pixels back from shots of the whole window. A test puts
// the viewer under a navigation controller, takes the first shot while no model is loaded, then
// puts the model file in place, calls showModel and takes the second. Expected colours pass
// through seen(), so one set of checks serves day and night.
class ThreeDimensionSkinShotTest : public ThemeShotFixture {
protected:
    // A colour as the window shows it: under the night theme's cover at night.
    QColor seen(const QColor &wanted) const
    {
        ui::View *cover = window->nightCoverView();
        if (!night() || !cover || cover->isHidden())
            return wanted;
        // The cover's real opacity is its colour's alpha times the view's own alpha: 0.5 and 0.8
        // give 0.4.
        const QColor c = cover->backgroundColor();
        return widgetshots::mix(c, wanted, c.alphaF() * cover->alpha());
    }
};

// The viewer with no download step: the download tip stays for the picture.
class WaitingSkinController : public ThreeDimensionSkinController {
public:
    using ThreeDimensionSkinController::ThreeDimensionSkinController;
    // Doing nothing here leaves it to the test to supply the model file and call showModel itself.
    void customGet3DSkinWithTextPath(const QString &, const QString &) override {}
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, ThreeDimensionSkinShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(ThreeDimensionSkinShotTest, TheDownloadTipThenTheCube)
{
    const QString base = testsupport::DevServer::shared().baseUrl() + "/files/skin3d/";
    auto *viewer = new WaitingSkinController(base + "skin101.jpg", base + "skin101.obj");
    window->setRootViewController(new ui::NavigationController(viewer));
    window->layoutIfNeeded();
    const QImage waiting = keep(ui::test::renderHost(window->host(), 2), "skin3d-downloading");
    ASSERT_FALSE(waiting.isNull());
    const ui::Rect tip = viewer->lblTips()->convertRectToView(viewer->lblTips()->bounds(), nullptr);
    const QColor white = seen(Qt::white);
    const QColor black = seen(Qt::black);
    // The shot has two pixels per point, so this is 10 points from the left and 20 above the tip:
    // a tip at y 300 is probed at row 560.
    EXPECT_TRUE(widgetshots::drawnAs(waiting.pixelColor(20, int(tip.y() * 2) - 40), black, 12))
        << "the screen is black in both themes";
    // Glyph edges blend into the black, so the tolerance is wider than the 12 used on flat areas.
    const int whitePixels = widgetshots::countPixels(waiting, tip, 2, [white](const QColor &c) {
        return widgetshots::isDrawnAs(c, white, 40);
    });
    EXPECT_GT(whitePixels, 200) << "the tip's white text";

    fnd::Error error;
    // The file must lie at the library path before showModel is given its bare name.
    ASSERT_TRUE(fnd::ArchiveExtractor::extractEntrySync(servedSkinFile("skin101.obj"), "skin101.obj",
                                                        KXCommons::getLibraryOtherFilePathByFileName("skin101.obj"),
                                                        &error));
    viewer->showModel("skin101.obj");
    ASSERT_NE(viewer->glView(), nullptr);
    viewer->glView()->grabFrame();
    testsupport::keepLoadedLibrariesResident();
    const QImage drawn = keep(ui::test::renderHost(window->host(), 2), "skin3d-model");
    ASSERT_FALSE(drawn.isNull());
    const ui::Rect model = viewer->glView()->convertRectToView(viewer->glView()->bounds(), nullptr);
    // The middle in points is doubled to pixels: a view at x 0 and 320 wide is read at column 320.
    const QColor middle = drawn.pixelColor(int((model.x() + model.width() / 2) * 2),
                                           int((model.y() + model.height() / 2) * 2));
    EXPECT_TRUE(widgetshots::drawnAs(middle, seen(ui::ModelView::UntexturedColor), 12))
        << "the cube without its picture, in both themes";
    const QColor corner = drawn.pixelColor(int((model.x() + 10) * 2), int((model.y() + model.height() - 10) * 2));
    EXPECT_TRUE(widgetshots::drawnAs(corner, black, 12)) << "black around the model";
    window->setRootViewController(nullptr);
}
