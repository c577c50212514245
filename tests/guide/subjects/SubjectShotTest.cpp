// The subject page and the guide search at 375 x 667 in the day and the night
// theme, saved and read back: the search bar over the picture header, the
// header's picture darkening under its strip and title bar with the subject's
// name, the post rows on their ground; and the search's rows of four results
// over the table's ground with the search field in the bar.
#include "SubjectPageFixture.h"

#include "../../widgets/ThemeShotFixture.h"

#include "ui/controllers/NavigationBar.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QColor>
#include <QImage>

namespace {

// Renders a live page to an image at two pixels per point and judges it by sampled colours and by
// counts of pixels that differ from a ground colour. The fixture joins the themed screenshot base,
// which holds the window, to the page holder, which opens pages in it, and runs once in each
// theme. Coordinates below are in points; the helpers scale them to pixels. An image is a single
// moment, so each test first waits for its data to arrive, then renders, and only then samples.
constexpr double kSubjectShotScale = 2;

class SubjectShotTest : public ThemeShotFixture, public SubjectPageHolder {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
        // The base's SetUp comes first because startPages takes its window. A fatal failure inside
        // a helper only leaves that helper; the macro makes it end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(startPages(window));
        KXStrategyDataManager::reset();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the pages end before the base takes down what they
        // stood on.
        endPages();
        KXStrategyDataManager::reset();
        ThemeShotFixture::TearDown();
    }
    // The scaled position is truncated to a pixel, so half points matter: (4, 38.5) reads pixel
    // (8, 77), the lower of the two pixel rows of point 38.
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kSubjectShotScale), int(y * kSubjectShotScale));
    }
    // Counts what stands out from `ground` by more than a tolerance of 12, so slight shading of
    // the ground does not pass for content.
    static int drawnPixels(const QImage &shot, const ui::Rect &area, const QColor &ground)
    {
        return widgetshots::countPixels(shot, area, kSubjectShotScale,
                                        [&](const QColor &c) { return !widgetshots::isDrawnAs(c, ground, 12); });
    }
    // The sample picture's green.
    static bool isPicture(const QColor &c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; }
    // Renders afresh on each poll at scale 1, where a point is a pixel and needs no conversion.
    // Gives false if the green has not shown within ten seconds.
    static bool waitForPicture(ui::View *view, const ui::Point &p)
    {
        return ui::test::runUntil(
            [&] { return isPicture(ui::test::render(view, 1).pixelColor(int(p.x), int(p.y))); }, 10000);
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, SubjectShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(SubjectShotTest, TheSearchBarHeaderAndRows)
{
    // With the alias api the id is looked up first and the posts are listed after it; the
    // template's name asks for both the search bar and the picture header.
    VZSubjectsDetailVC *page = openSubject({{"viewTempletName", "AListViewThreeWithSearch_Banner"},
                                            {"itemView", "AlbumDetail_Adapter08"},
                                            {"api", VZSubjectsDetailVC::AliasApi}},
                                           QStringLiteral("subject_guide"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRows(page, 10));
    // In points: a bar of 39, a header of 0.48 * 375 = 180, so the rows start at 219.
    const double bar = 39, header = 0.48 * 375, rows = bar + header;
    // The rows can be in before the picture is. The point, 40 below the header's top, lies above
    // the darkened strip, so it shows the plain green.
    ASSERT_TRUE(waitForPicture(page->view(), {187, bar + 40}));

    const QImage shot = keep(ui::test::render(page->view(), kSubjectShotScale), "subject-header");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, 20), QColor("#2d292a"))) << "the search bar, alike in both themes";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 100, 20), QColor("#ffffff"))) << "its white field";
    EXPECT_GT(drawnPixels(shot, ui::Rect(136, 11, 30, 20), QColor("#ffffff")), 20) << "the field's text";
    // The bar is 78 pixels tall here, and 38.5 points is pixel row 77, its last one.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, 38.5), QColor("#d0d0d1"), 20)) << "the bar's bottom line";

    const QColor picture = at(shot, 187, bar + 40);
    EXPECT_TRUE(isPicture(picture)) << "the subject's picture";
    // At y = 211 this is inside both the strip and the title bar, and x = 300 is well past the
    // name. It is compared with the undarkened sample because no fixed colour is expected.
    const QColor underBar = at(shot, 300, rows - 8);
    EXPECT_LT(underBar.green(), picture.green() - 30) << "the strip and the title bar darken the picture";
    EXPECT_GT(underBar.green(), underBar.red()) << "still the picture below them";
    // The grey name over the darkened green: the only reddish pixels there.
    const auto grey = [](const QColor &c) { return c.red() > 50; };
    EXPECT_GT(widgetshots::countPixels(shot, ui::Rect(15, rows - 29 + 8, 80, 16), kSubjectShotScale, grey), 30)
        << "the subject's name";
    // Zero here also proves the count above: the darkened picture by itself has no pixel this red,
    // so those pixels were the name's.
    EXPECT_EQ(widgetshots::countPixels(shot, ui::Rect(200, rows - 29, 160, 29), kSubjectShotScale, grey), 0)
        << "nothing past the name";

    // Looked up by key, so the same checks hold in the day and the night theme.
    const QColor ground = color("B2");
    EXPECT_GT(drawnPixels(shot, ui::Rect(0, rows, 375, 100), ground), 200) << "the first post row";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 370, rows + 2), ground, 12)) << "the rows' ground";
}

TEST_P(SubjectShotTest, TheSearchsRowsAndField)
{
    QJsonArray results;
    // Six results fill one row of four and leave two for the second, which shows both a full and a
    // partly filled row.
    for (int i = 0; i < 6; ++i) {
        QJsonObject result = post(QString::number(600 + i), "1", QStringLiteral("结果%1").arg(i + 1));
        result.insert("image_urls", QJsonArray{server().baseUrl() + "/files/images/green.jpg"});
        // Replaces the "0" that post() put under this key.
        result.insert("image_count", "1");
        results.append(result);
    }
    // Set before the tap below, which sends the search.
    server().setReply(QStringLiteral("supersubject.searchtopicbysubid"), 200, postsReply(results));
    std::unique_ptr<ui::ViewController> made =
        fnd::ClassRegistry::create<ui::ViewController>(QStringLiteral("KXSearchVC"));
    // A plain view of the object: `made` still owns it, until release() hands it to the navigation
    // controller.
    auto *search = dynamic_cast<KXSearchVC *>(made.get());
    ASSERT_NE(search, nullptr);
    search->initWithID(QString(), QString(),
                       pageTemplate({{"id", "s9"}, {"flag", "1"}, {"itemView", "G1_Adapter03"}}));
    navigation = new ui::NavigationController(made.release());
    navigation->navigationBar()->setTranslucent(false);
    pageWindow->setRootViewController(navigation);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return search->isViewLoaded() && search->view()->window() && search->searchButton()->window(); },
        4000));
    search->textField()->setText(QStringLiteral("结果"));
    ui::test::tap(search->searchButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return search->dataArr().size() == 6 && !ui::Toast::isVisible(); }, 10000));
    // Places the cells for the new results now, so that the image does not catch the table before
    // its layout.
    search->tableView()->layoutIfNeeded();

    // A tile of 83 points and a gap of 15 make a step of 98. Columns are (375 - 15) / 4 = 90
    // apart, so tiles start at 15, 105, 195 and 285.
    const double row = 83 + 15;
    const QImage rows = keep(ui::test::render(search->view(), kSubjectShotScale), "search-rows");
    ASSERT_FALSE(rows.isNull());
    const QColor ground = color("B3");
    const double column = (375 - 15) / 4.0;
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(drawnPixels(rows, ui::Rect(15 + i * column, 15, column - 10, 83), ground), 300)
            << "result " << i + 1 << " of the first row";
    EXPECT_GT(drawnPixels(rows, ui::Rect(15, row + 15, column - 10, 83), ground), 300) << "the second row's first";
    EXPECT_GT(drawnPixels(rows, ui::Rect(15 + column, row + 15, column - 10, 83), ground), 300)
        << "the second row's second";
    // Covers x from 200 to 360 and y from 118 to 188, where a seventh and an eighth result would
    // stand.
    EXPECT_LT(drawnPixels(rows, ui::Rect(15 + 2 * column + 5, row + 20, 2 * column - 20, 70), ground), 20)
        << "nothing in the second row's last two places";
    EXPECT_LT(drawnPixels(rows, ui::Rect(0, 2 * row + 20, 375, 200), ground), 20) << "the table's ground below";

    // The field sits in the navigation bar, outside the search page's own view, so the bar is
    // rendered separately.
    const QImage bar = keep(ui::test::render(navigation->navigationBar(), kSubjectShotScale), "search-bar");
    ASSERT_FALSE(bar.isNull());
    // The image starts at the bar's corner, so the field's place is needed in the bar's
    // coordinates.
    const ui::Rect field = search->searchView()->convertRectToView(search->searchView()->bounds(),
                                                                  navigation->navigationBar());
    EXPECT_TRUE(widgetshots::drawnAs(at(bar, field.x() + 120, field.y() + 4), QColor("#262626"), 12))
        << "the search field's ground";
    EXPECT_GT(drawnPixels(bar, ui::Rect(field.x() + 33, field.y() + 6, 60, 20), QColor("#262626")), 20)
        << "the typed words";
    EXPECT_GT(drawnPixels(bar, ui::Rect(field.x() + 8, field.y() + 8, 16, 16), QColor("#262626")), 10)
        << "the magnifier";
}
