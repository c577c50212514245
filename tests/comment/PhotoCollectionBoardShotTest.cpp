#include "../widgets/ThemeShotFixture.h"
#include "PhotoPickerFixture.h"

#include "core/BaseLabel.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

#include <cstdlib>

namespace {

const QColor kPhotoShotColors[] = {QColor(150, 150, 150), QColor(40, 190, 60), QColor(40, 60, 210),
                                   QColor(230, 210, 40), QColor(200, 60, 200), QColor(40, 200, 210)};

} // namespace

// The grid of the camera roll in both themes, two pictures ticked: saved as
// PNG (copied to WIDGET_SHOTS when set) and read back for the colours of the
// tiles, ticks and bar.
class PhotoCollectionBoardShotTest : public PhotoPickerFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        PhotoPickerFixture::SetUp();
        manager->switchToTheme(GetParam());
    }
    bool night() const { return GetParam() == KXThemeTypeNight; }
    // What the screen shows of a colour under the night cover.
    QColor onScreen(const QColor &c) const { return night() ? widgetshots::mix(c, Qt::black, 0.5) : c; }
    // The picture's colour where a point of the view shows.
    QColor colorAt(const QImage &shot, ui::View *view, const ui::Point &point) const
    {
        const ui::Point p = view->convertPointToView(point, window);
        return shot.pixelColor(int(p.x), int(p.y));
    }
    // The pixels of a view's bounds that show this colour.
    int pixelsOf(const QImage &shot, ui::View *view, const QColor &color, int tolerance = 24) const
    {
        const ui::Rect area = view->convertRectToView(view->bounds(), window);
        return widgetshots::countPixels(shot, area, 1, [&](const QColor &seen) { return near(seen, color, tolerance); });
    }
};

TEST_P(PhotoCollectionBoardShotTest, TheRollShowsItsTilesTicksAndBar)
{
    for (int i = 0; i < 6; ++i)
        writeSolid("Camera Roll", QString("p%1.jpg").arg(i + 1), kPhotoShotColors[i], i + 1);
    PhotoCollection_Board *roll = openRoll(new PhotoTableViewController(3));
    ASSERT_NE(roll, nullptr);
    tapTile(roll, 1);
    tapTile(roll, 3);
    ui::Toast::dismiss();
    host.layoutIfNeeded();
    const QImage shot = widgetshots::keepShot(ui::test::renderHost(&host), sandbox.root() + "/shots",
                                              "PhotoCollection_Board", night());
    ASSERT_EQ(shot.size(), QSize(375, 667));

    // Tiles newest first: item i + 1 shows picture 6 - i, in its middle.
    for (int item = 1; item <= 6; ++item) {
        PhotoCollectionViewCell *view = tile(roll, item);
        ASSERT_NE(view, nullptr) << item;
        const QColor seen = colorAt(shot, view->image(), view->image()->bounds().center());
        EXPECT_TRUE(widgetshots::drawnAs(seen, onScreen(kPhotoShotColors[6 - item]), 24)) << item;
    }
    // The camera tile shows the theme's camera picture.
    PhotoCollectionViewCell *camera = tile(roll, 0);
    const QColor cameraFill = ui::imageNamed("动态-照相").qimage().pixelColor(4, 4);
    EXPECT_TRUE(widgetshots::drawnAs(colorAt(shot, camera->image(), ui::Point(3, 3)), onScreen(cameraFill), 10));

    // The theme's tick colour fills the ticked tiles' marks only.
    const QImage tick = ui::imageNamed(PhotoCollectionViewCell::CheckedImage).qimage();
    const QColor tickFill = tick.pixelColor(tick.width() / 2, tick.height() * 4 / 5);
    for (int item = 1; item <= 6; ++item) {
        const int marked = pixelsOf(shot, tile(roll, item)->selectBtn(), onScreen(tickFill), 20);
        if (item == 1 || item == 3)
            EXPECT_GT(marked, 60) << item;
        else
            EXPECT_LT(marked, 5) << item;
    }

    // The bar in B2 under the grid, the counter in T2 on it.
    ui::View *bar = roll->bottomBar();
    EXPECT_TRUE(widgetshots::drawnAs(colorAt(shot, bar, ui::Point(4, 4)), onScreen(tableColor(night(), "B2")), 8));
    EXPECT_EQ(roll->photoLabel()->text(), "2/3");
    EXPECT_GT(pixelsOf(shot, roll->photoLabel(), onScreen(tableColor(night(), "T2")), 40), 20);
    EXPECT_GT(pixelsOf(shot, roll->preview(), onScreen(tableColor(night(), "T1")), 40), 20) << "完成";
}

INSTANTIATE_TEST_SUITE_P(Themes, PhotoCollectionBoardShotTest, ::testing::Values(KXThemeTypeDay, KXThemeTypeNight),
                         widgetshots::themeName);
