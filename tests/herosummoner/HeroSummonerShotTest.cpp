// The recommended points with the summoner row, and the summoner-skill
// screen, at 375 x 667 in the day and the night theme, saved and read back:
// the badge squares at each point row's first item, the block's and the
// text's colours, the screen's icon border, the picture's placeholder and
// the marked item's ring and name.
#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroScreens.h"
#include "herodb/HeroSummonerDetailVC.h"
#include "herodb/model/HeroSummonerInfoData.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/RecommendPointCell.h"
#include "herodb/RecommendPointItem.h"
#include "herodb/RecommendSummoner.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/kxconfig.h"
#include "layout/Constraints.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Draws two view trees to images at two pixels per point and checks colours in them. Each test
// builds its views on the theme window, lays them out, renders them through keep(), then reads
// single pixels with at() or counts matching ones with count(). Frames are in points relative to
// the parent view, so a test adds the parents' origins before it samples. Colours that change with
// the theme come from color() or night(); the others are written out. The shared table reader is
// reset around each test, because one test fills it with rows of its own.
constexpr double kSummonerShotScale = 2;

class HeroSummonerShotTest : public ThemeShotFixture {
protected:
    // The base fixture goes first because it prepares the host and window used here. The reader is
    // emptied before the screens are registered, so rows left by an earlier test cannot reach this
    // one.
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
        ModelDataManager::resetSharedManagerForTests();
        ASSERT_TRUE(HeroScreens::registerAll());
    }
    // Only the screen test installs a root controller, hence the check. It is let go before the
    // reader is reset and the base fixture takes the window down.
    void TearDown() override
    {
        if (window->rootViewController())
            window->setRootViewController(nullptr);
        ModelDataManager::resetSharedManagerForTests();
        ThemeShotFixture::TearDown();
    }
    // Counts instead of asserting, because drawn text and rings have blended edges: callers ask
    // for more than a few close pixels, or for exactly 0 where a colour must be absent. The area
    // is in points and the tolerance says how far a pixel may be from the wanted colour.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 30)
    {
        return widgetshots::countPixels(shot, area, kSummonerShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
    // The product is cut to a whole pixel, not rounded: at scale 2, x = 21 reads column 42 and x =
    // 21.25 also reads 42. The point must lie inside the image.
    QColor at(const QImage &shot, double x, double y) const
    {
        return shot.pixelColor(int(x * kSummonerShotScale), int(y * kSummonerShotScale));
    }
};

// Fills four fields and leaves the rest at their defaults. No picture address is given, so the
// screen has only its placeholder to show, and that is the colour the screen test samples.
std::shared_ptr<HeroSummonerInfoData> summonerShotSkill(const QString &id, const QString &name)
{
    auto record = std::make_shared<HeroSummonerInfoData>();
    record->id = id;
    record->skill_name = name;
    record->unlock_degree = QStringLiteral("1");
    record->descs = QStringLiteral("一段技能说明，白色，八成不透明。");
    return record;
}

} // namespace

// The suite's parameter is the theme as an int, so each TEST_P below runs once by day and once by
// night, with themeName supplying the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, HeroSummonerShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroSummonerShotTest, ThePointsAndTheSummonerRow)
{
    // Skills without icons: the items show the badge over the placeholder.
    // On the skills page's "S2" container.
    auto *page = new ui::View(ui::Rect(0, 0, 375, 400));
    kxconfig::setConfigBackground(page, QStringLiteral("S2"));
    window->addSubview(page);
    auto *cell = new RecommendPointCell();
    page->addSubview(cell);
    RecommendSummoner *row = RecommendSummoner::loadView();
    page->addSubview(row);
    ui::constraints::make(cell, [&](ui::ConstraintMaker &make) { make.top().leading().trailing().equalTo(page); });
    ui::constraints::make(row, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(ui::bottomOf(cell));
        make.leading().trailing().equalTo(page);
    });
    auto hero = std::make_shared<HeroInfoData>();
    hero->id = QStringLiteral("101");
    // Fifteen points fill all three rows, so items 0, 6 and 12, whose badges are sampled below,
    // each carry a number.
    hero->recommend_point = QStringLiteral("1,2,1,3,1,2,1,2,3,2,2,3,5,5,5");
    hero->recommend_point_des = QStringLiteral("主一副二，有大点大。");
    cell->setData(hero);
    row->setSummonerId(QStringLiteral("801,802"));
    // The cell's height depends on its text and the row hangs from the cell's bottom, so layout
    // has to run after the data is set and before any frame is read.
    window->layoutIfNeeded();

    const QImage shot = keep(ui::test::render(page, kSummonerShotScale), "recommend-points");
    ASSERT_FALSE(shot.isNull());
    // At width 375 the side is 43, so with gaps of 15 the rows start at y = 0, 58 and 116.
    const double side = RecommendPointItem::sideForScreenWidth(375);
    for (int rowIndex = 0; rowIndex < 3; ++rowIndex) {
        SCOPED_TRACE(rowIndex);
        // The first item of the row where the rows put it: its badge square
        // dark in the corner, the block's colour in the gap before the next.
        const double x = 20, y = rowIndex * (side + 15);
        // The item's frame is relative to the block, so its x is 0, while the image is sampled at
        // x = 20, the block's inset from the page's edge.
        EXPECT_EQ(cell->allImages().at(rowIndex * 6)->frame().origin, ui::Point(0, y));
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, x + 1, y + 1), QColor(0, 0, 0), 30)) << "badge square";
        // The gap runs from x + 43 to x + 58, so x + 50 is near its middle and clear of both
        // items.
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, x + side + 7, y + side / 2), color("S2"))) << "gap";
        EXPECT_GT(count(shot, ui::Rect(x, y, 12, 12), QColor(Qt::white), 60), 2) << "the badge's number";
    }
    EXPECT_GT(count(shot, cell->label()->frame(), color("T6"), 40), 20) << "the text in T6";
    const ui::Rect line = cell->line()->frame();
    // The line is half a point high, which is a single pixel row at scale 2; the extra 0.25 aims
    // at the middle of that row.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 100, line.y() + 0.25), color("L2"), 12)) << "the line";
    const ui::Rect name = row->names().at(0)->frame();
    // The name's frame is relative to the row, so the row's y is added. Its x needs no shift
    // because the row starts at the page's leading edge.
    EXPECT_GT(count(shot, ui::Rect(name.x(), row->frame().y() + name.y(), name.width(), name.height()), color("T6"), 40),
              10)
        << "the summoner's name";
}

TEST_P(HeroSummonerShotTest, TheSummonerScreenWithTheSecondSkillMarked)
{
    ModelDataManager &reader = ModelDataManager::shareManager();
    ModelDataManager::SummonerList rows;
    ModelDataManager::SummonerMap index;
    // Ids run from "1" to "6", so rows.at(1) below is the skill with id "2" and the item at index
    // 1 is the one that should be marked.
    for (int i = 1; i <= 6; ++i) {
        rows << summonerShotSkill(QString::number(i), QStringLiteral("技能%1").arg(i));
        index.insert(rows.last()->id, rows.last());
    }
    // The reader keeps the rows twice, as an ordered list and as an index by id. Both are set here
    // and share the same records.
    reader.setAllSummoners(rows);
    reader.setSummonerDic(index);

    auto *root = new ui::ViewController();
    auto *navigation = new ui::NavigationController(root);
    window->setRootViewController(navigation);
    auto *screen = new HeroSummonerDetailVC();
    screen->setData(rows.at(1));
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }));
    window->layoutIfNeeded();
    // The condition is never true, so this simply runs the event loop for 100 ms and lets pending
    // work finish before the image is taken.
    ui::test::runUntil([] { return false; }, 100);

    const QImage shot = keep(ui::test::render(screen->view(), kSummonerShotScale), "summoner-screen");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect icon = screen->icon()->frame();
    // The border ring: its top and left edges, inside the 2-point width.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, icon.x() + 25, icon.y() + 1), QColor("#30546d"), 12)) << "ring top";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, icon.x() + 1, icon.y() + 25), QColor("#30546d"), 12)) << "ring left";
    const ui::Rect picture = screen->backgroundImageView()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, picture.x() + picture.width() / 2, picture.y() + picture.height() / 2),
                                     QColor("#0f2440"), 8))
        << "the picture's placeholder";
    // The marked item: its name in T5, its ring drawn; the next item's name in T6.
    auto inItem = [&](int item, ui::View *part) {
        const ui::Rect frame = part->frame();
        const ui::Rect itemFrame = screen->views().at(item)->frame();
        return ui::Rect(itemFrame.x() + frame.x(), itemFrame.y() + frame.y(), frame.width(), frame.height());
    };
    EXPECT_GT(count(shot, inItem(1, screen->allLables().at(1)), color("T5"), 40), 10) << "marked name";
    // A count of 0 would also pass if the name were not drawn at all, so the next check asks for
    // the same label in T6.
    EXPECT_EQ(count(shot, inItem(2, screen->allLables().at(2)), color("T5"), 40), 0) << "unmarked name";
    EXPECT_GT(count(shot, inItem(2, screen->allLables().at(2)), color("T6"), 40), 10) << "unmarked name";
    // The ring's colour is written out for each theme, so a ring left in the other theme's colour
    // is not simply accepted by a lookup.
    const QColor ring = night() ? QColor("#c99a2e") : QColor("#f2b632");
    EXPECT_GT(count(shot, inItem(1, screen->allImageViews().at(1)), ring, 30), 40) << "the selection ring";
    EXPECT_EQ(count(shot, inItem(2, screen->allImageViews().at(2)), ring, 30), 0) << "no ring on another item";
}
