// The guide tab at 375 x 667 in the day and the night theme, with the banner
// open and a mark on an entry, saved as a PNG and read back: the banner's
// picture above the grid, the cells in B2, the lines in L1 where the layout
// puts them, the icons and captions drawn, and the mark's picture in its
// cell's corner.
#include "GuideRootFixture.h"

#include "../../widgets/ThemeShotFixture.h"

#include "widgets/YJBannerView.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

#include <QImage>

namespace {

// Renders the guide once per theme and compares single pixels, or counts of pixels in a rectangle,
// with the theme's colour table and the served picture. SetUp switches the theme before the screen
// is opened, so the views are built in it. The test then waits for the banner and the mark,
// settles the layout and renders once; later checks read that one image. Positions are kept in
// points from the grid's origin and become pixels only in at().
constexpr double kRootShotScale = 2;
// The banner's height in points for a width of 375: 375 * 0.392 = 147.
constexpr double kRootBanner = 375 * 0.392;

class VZStrategyRootShotTest : public GuideRootFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        GuideRootFixture::SetUp();
        manager->switchToTheme(GetParam());
        KXAppEngine::loadColorConfigDic();
    }
    void TearDown() override
    {
        // Puts the day theme back, so that the night run does not pass its theme on to later
        // tests.
        manager->switchToTheme(KXThemeTypeDay);
        GuideRootFixture::TearDown();
    }
    bool night() const { return GetParam() == KXThemeTypeNight; }
    QColor color(const QString &key) const { return tableColor(night(), key); }
    QColor shown(const QString &key) const { return color(key); }
    static QColor at(const QImage &shot, double x, double y)
    {
        // Points to pixels, cut down to whole numbers: at scale 2, x = 8 reads pixel 16 and y =
        // 0.5 reads pixel 1. QImage gives an invalid colour for a position outside the picture.
        return shot.pixelColor(int(x * kRootShotScale), int(y * kRootShotScale));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, VZStrategyRootShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(VZStrategyRootShotTest, TheBannerTheCellsTheLinesAndAMarkAreDrawnWhereTheLayoutPutsThem)
{
    const QString picture = server().baseUrl() + "/files/images/green.jpg";
    // Only entry "5" gets a mark, which leaves entry "4" as the plain cell to compare with at the
    // end.
    server().setReply("guidedata.taglist", 200,
                      QJsonDocument(QJsonObject{{"code", 200},
                                                {"data", QJsonArray{QJsonObject{{"guide_id", "5"},
                                                                                {"tagtype", "2"},
                                                                                {"version", "3"},
                                                                                {"icon_ossdata", picture}}}}})
                          .toJson());
    openRoot();
    // The open banner pushes the grid down, so nothing may be measured before it shows.
    ASSERT_TRUE(ui::test::runUntil([&] { return !root->bannerView()->isHidden(); }, 10000));
    MoreCell *marked = cellWithId("5");
    ASSERT_NE(marked, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return !marked->latestOrHotLabelImageView()->image().isNull(); }, 10000));
    // A visible banner may still be loading its pictures, and a fixed run gives them time.
    ui::test::runFor(1500); // the banner's pictures
    // Applies any pending layout, so that the rectangles converted below match the rendered
    // picture.
    root->view()->layoutIfNeeded();

    // The expected green is taken from the decoded file, since JPEG compression can shift a colour
    // away from its nominal value.
    const QImage loaded = QImage::fromData(server().get("/files/images/green.jpg"));
    ASSERT_FALSE(loaded.isNull());
    const QColor green = loaded.pixelColor(loaded.width() / 2, loaded.height() / 2);

    ui::View *page = root->view();
    const QImage shot = widgetshots::keepShot(ui::test::render(page, kRootShotScale), sandbox.root() + "/shots",
                                              "guide-root", night());
    ASSERT_FALSE(shot.isNull());
    const ui::Point origin = root->moreView()->convertPointToView(ui::Point(0, 0), page);
    EXPECT_NEAR(origin.y - root->view()->convertPointToView(ui::Point(0, 0), page).y, kRootBanner, 0.01)
        << "the grid starts under the banner";
    // A cell's size in points; three columns of 125 fill the width of 375.
    const double w = 125, h = 121;
    auto grid = [&](double x, double y) { return at(shot, origin.x + x, origin.y + y); };

    // The banner's picture, across its width.
    const double bannerMiddle = origin.y - kRootBanner / 2;
    // The sample lies half the banner's height, 73.5 points, above the grid. The tolerance of 12
    // allows for scaling the picture.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 40, bannerMiddle), green, 12)) << "the banner";

    // Walks the nine places of three rows, whether an entry or a filler stands there. For i = 5
    // the column is 2 and the row 1, so x = 250 and y = 121.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const double x = w * (i % 3), y = h * (i / 3);
        EXPECT_TRUE(widgetshots::drawnAs(grid(x + 8, y + h - 8), shown("B2"), 4)) << "cell or filler in B2";
        EXPECT_TRUE(widgetshots::drawnAs(grid(x + w / 2, y + 0.5), shown("L1"), 4)) << "the line above";
    }
    // The two inner lines, at x = 125 and x = 250, sampled 80.5 points down the first row.
    for (int k = 1; k < 3; ++k)
        EXPECT_TRUE(widgetshots::drawnAs(grid(w * k + 0.5, h / 2 + 20), shown("L1"), 4)) << "column line " << k;
    // Under the third row, at y = 363, in the middle column.
    EXPECT_TRUE(widgetshots::drawnAs(grid(w * 1.5, 3 * h + 0.5), shown("L1"), 4)) << "the closing line";

    // Each cell's icon and caption: pixels other than the cell's background.
    for (MoreCell *cell : root->allCells()) {
        SCOPED_TRACE(cell->cellTitle().toStdString());
        const ui::Rect icon = cell->iconView()->convertRectToView(cell->iconView()->bounds(), page);
        const int iconPixels = widgetshots::countPixels(shot, icon, kRootShotScale, [&](const QColor &c) {
            return !widgetshots::isDrawnAs(c, shown("B2"), 10);
        });
        // At scale 2 the rectangle covers four pixels per square point, so this asks for more than
        // a quarter of them to differ from the background. An icon of 40 x 40 points would need
        // over 1600 of its 6400 pixels.
        EXPECT_GT(iconPixels, int(icon.width() * icon.height())) << "the icon";
        const ui::Rect caption = cell->titleLabel()->convertRectToView(cell->titleLabel()->bounds(), page);
        // The wider tolerance of 30 leaves out the faint edge pixels of smoothed text.
        const int captionPixels = widgetshots::countPixels(shot, caption, kRootShotScale, [&](const QColor &c) {
            return !widgetshots::isDrawnAs(c, shown("B2"), 30);
        });
        // An entry may have an empty name, and then there is no caption to count.
        if (!cell->cellTitle().isEmpty())
            EXPECT_GT(captionPixels, 20) << "the caption";
    }

    // The mark: the server's picture in the corner of its cell only.
    const ui::Rect mark = marked->latestOrHotLabelImageView()->convertRectToView(
        marked->latestOrHotLabelImageView()->bounds(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, mark.midX(), mark.midY()), green, 12)) << "the mark";
    // The same spot in an unmarked cell has to show the bare background, so an empty image view
    // must paint nothing of its own.
    MoreCell *plain = cellWithId("4");
    const ui::Rect none = plain->latestOrHotLabelImageView()->convertRectToView(
        plain->latestOrHotLabelImageView()->bounds(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, none.midX(), none.midY()), shown("B2"), 4)) << "no mark";
}
