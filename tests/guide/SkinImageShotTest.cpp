// The HD picture pager in the day and the night theme, saved and read back:
// the shown page over the dark bar, the same in both themes.
#include "../widgets/ThemeShotFixture.h"

#include "guide/SkinImageViewController.h"

#include "core/kxcolor.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Adds nothing to the shared fixture; the name of its own gives the suite its theme parameter and
// its prefix in the test names.
class SkinImageShotTest : public ThemeShotFixture {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, SkinImageShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(SkinImageShotTest, ThePagerOverItsBar)
{
    // A disk cache folder of its own keeps these pictures apart from those of the default loader.
    auto loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath() + "-hdshots");
    img::ImageLoader::setShared(loader);
    // The time in the query makes the address new on each run, so an earlier run's cached picture
    // cannot stand in for a load.
    const QString address = testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg?hd=" +
                            QString::number(QDateTime::currentMSecsSinceEpoch());
    auto *pager = new SkinImageViewController({address, address}, 1);
    auto *navigation = new ui::NavigationController(pager);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    ASSERT_TRUE(ui::test::runUntil([&] { return !pager->pageImageView(1)->image().isNull(); }, 5000));
    // Rendered at two pixels a point, hence the doubled coordinates below.
    const QImage shot = keep(ui::test::render(pager->view(), 2), "hd-pager");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect bar = pager->bottomBar()->frame();
    // Sampled ten points from the left edge, halfway down the bar and clear of the reload control
    // at the right.
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(10 * 2), int((bar.y() + bar.height() / 2) * 2)),
                                     kxcolor::kx_colorWithHexString("221f1f"), 3))
        << "the bar in both themes";
    const QColor page = shot.pixelColor(int(187 * 2), int(bar.y() / 2 * 2));
    // JPEG colours are not exact, so a clearly green pixel passes too.
    EXPECT_TRUE(widgetshots::drawnAs(page, QColor("#00ff00"), 60) || page.green() > page.red() + 60)
        << "the shown page's green picture above the bar";
    // The pager leaves the window before its loader is taken away.
    window->setRootViewController(nullptr);
    img::ImageLoader::setShared(nullptr);
}
