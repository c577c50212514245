// The skills page: its three sections in order and where each sits, exactly
// four skill views whatever the hero has, the content's end, the one
// analytics event and no request to the server.

#include "herodb/HeroDetailSkillVC.h"
#include "herodb/RecommendPointCell.h"
#include "herodb/RecommendSummoner.h"
#include "herodb/SkillCell.h"
#include "inscription/DiscountCollectionReusableView.h"

#include "HeroSkillsPageFixture.h"

#include "../account/AccountScreenChecks.h"
#include "../widgets/ThemedWindowFixture.h"

#include "core/kxconfig.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shows one hero's skills page in a themed window and checks its frames, colours, recorded events
// and server requests. Each test calls showPage with a hero id and the number of skills that hero
// gets, then reads everything through the returned page. The page lives in the window of the
// themed fixture, so the window is set up before the page starts and the page is ended before the
// window goes.
class HeroDetailSkillVCTest : public ThemedWindowFixture, public HeroSkillsPageHolder {
protected:
    // An override replaces the base fixture's SetUp for the test runner, so the base version has
    // to be called by hand.
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        startPage();
    }
    void TearDown() override
    {
        endPage();
        ThemedWindowFixture::TearDown();
    }
};

} // namespace

TEST_F(HeroDetailSkillVCTest, ThreeTitledSectionsFifteenApartAndTheContentEndsSixtyBelowTheSummoners)
{
    HeroDetailSkillVC *p = showPage(window, "301", 4);
    ui::ScrollView *scroll = p->bgScrollView();
    ASSERT_EQ(scroll->superview(), p->view());
    EXPECT_EQ(p->view()->subviews().size(), 1u) << "the scroll view is the page's only child";
    EXPECT_EQ(scroll->frame(), p->view()->bounds());
    EXPECT_EQ(kxconfig::configBackground(scroll), "B3");

    ASSERT_EQ(p->titleViews().size(), 3);
    const QStringList titles{"技能描述", "加点推荐", "召唤师技能推荐"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->titleViews().at(i)->title(), titles.at(i));
        EXPECT_EQ(p->titleViews().at(i)->titleLabel()->text(), titles.at(i));
        EXPECT_DOUBLE_EQ(p->titleViews().at(i)->frame().height(), 52);
        EXPECT_DOUBLE_EQ(p->titleViews().at(i)->frame().width(), 375);
        EXPECT_DOUBLE_EQ(p->titleViews().at(i)->frame().minX(), 0);
    }
    // The skills and point blocks take their heights from their content, so positions are checked
    // against the neighbour above instead of as fixed numbers. A title touches its own block, and
    // 15 separate a block from the next title: the container starts at 52, and the second title at
    // 52 plus the container's height plus 15.
    const ui::Rect title1 = p->titleViews().at(0)->frame();
    const ui::Rect container = p->skillsContainer()->frame();
    const ui::Rect points = p->pointCell()->frame();
    const ui::Rect summoners = p->summonerView()->frame();
    EXPECT_DOUBLE_EQ(title1.minY(), 0);
    EXPECT_DOUBLE_EQ(container.minY(), title1.maxY());
    EXPECT_DOUBLE_EQ(p->titleViews().at(1)->frame().minY(), container.maxY() + 15);
    EXPECT_DOUBLE_EQ(points.minY(), p->titleViews().at(1)->frame().maxY());
    EXPECT_DOUBLE_EQ(p->titleViews().at(2)->frame().minY(), points.maxY() + 15);
    EXPECT_DOUBLE_EQ(summoners.minY(), p->titleViews().at(2)->frame().maxY());
    EXPECT_GT(points.height(), 100) << "the point block has its own height";
    EXPECT_DOUBLE_EQ(summoners.height(), RecommendSummoner::ViewHeight);
    EXPECT_DOUBLE_EQ(summoners.width(), 375);
    EXPECT_EQ(kxconfig::configBackground(p->summonerView()), "S2");
    // Both summoner ids reach the view as one comma-separated string.
    EXPECT_EQ(p->summonerView()->summonerId(), "801,802");
    EXPECT_EQ(p->pointCell()->data(), p->data());

    EXPECT_DOUBLE_EQ(scroll->contentSize().height, summoners.maxY() + 60);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 375);
    EXPECT_GT(scroll->contentSize().height, 667) << "taller than the page: it scrolls";
}

TEST_F(HeroDetailSkillVCTest, FourSkillViewsStackedInTheContainerOverItsHalfPointLine)
{
    // Five skills, one more than the page shows, so that the limit of four is put to the test.
    HeroDetailSkillVC *p = showPage(window, "302", 5);
    ASSERT_EQ(p->skillCells().size(), 4);
    ASSERT_EQ(p->skillsContainer()->subviews().size(), 5u) << "four skill views and the line";
    EXPECT_EQ(kxconfig::configBackground(p->skillsContainer()), "S2");
    // Carries the bottom edge of the previous cell: each cell must start exactly there, the first
    // at 0. After the loop it is the sum of the four heights, which the container and line checks
    // use.
    double y = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SkillCell *cell = p->skillCells().at(i);
        ASSERT_TRUE(cell->data());
        EXPECT_EQ(cell->data(), p->allSkills().at(i)) << "skill i, the fifth left out";
        EXPECT_EQ(cell->backgroundColor().alpha(), 0);
        EXPECT_DOUBLE_EQ(cell->frame().minX(), 15);
        // The page's 375 less 15 on either side gives 345.
        EXPECT_DOUBLE_EQ(cell->frame().width(), 375 - 30);
        EXPECT_DOUBLE_EQ(cell->frame().minY(), y);
        EXPECT_GT(cell->frame().height(), SkillCell::IconSide);
        y = cell->frame().maxY();
    }
    const ui::Rect container = p->skillsContainer()->frame();
    // The extra half point is the room for the line. If the cells added up to 400, the line would
    // run from 400 to 400.5 and the container would end with it.
    EXPECT_DOUBLE_EQ(container.height(), y + 0.5);
    const ui::Rect line = p->skillsLine()->frame();
    EXPECT_DOUBLE_EQ(line.height(), 0.5);
    EXPECT_DOUBLE_EQ(line.minY(), y);
    EXPECT_DOUBLE_EQ(line.width(), container.width());
    EXPECT_EQ(kxconfig::configBackground(p->skillsLine()), "L2");
    // The new line has no parent view to delete it, so the test owns it.
    std::unique_ptr<ui::View> another(p->createLine());
    EXPECT_EQ(kxconfig::configBackground(another.get()), "L2");
}

TEST_F(HeroDetailSkillVCTest, AHeroWithoutSkillsStillGetsFourUnfilledViews)
{
    HeroDetailSkillVC *p = showPage(window, "303", 0);
    EXPECT_TRUE(p->allSkills().isEmpty());
    // The number of views is fixed and does not follow the hero's skills; a view without a skill
    // keeps null data.
    ASSERT_EQ(p->skillCells().size(), 4);
    for (SkillCell *cell : p->skillCells())
        EXPECT_EQ(cell->data(), nullptr);
    // The content's end is still measured from the summoner block, so unfilled cells must not
    // upset the layout above it.
    EXPECT_DOUBLE_EQ(p->bgScrollView()->contentSize().height, p->summonerView()->frame().maxY() + 60);
}

TEST_F(HeroDetailSkillVCTest, RecordsItsEventOnceAndAsksTheServerNothing)
{
    HeroDetailSkillVC *p = showPage(window, "304", 4);
    // Another layout pass and another call of the scroll view's getter must not record the event
    // again.
    p->view()->layoutIfNeeded();
    p->bgScrollView();
    // Lets requests that start late reach the server before its log is read.
    ui::test::runFor(300);
    // The whole list is compared, so a repeated event or a different one fails as well.
    EXPECT_EQ(AccountScreenChecks::recordedEvents(), QStringList{"heroWay_skill"});
    // Pictures are exempt because they too come from this server; any other path would mean that
    // the page asks for data.
    for (const QJsonValue &request : testsupport::DevServer::shared().requests()) {
        const QString path = request.toObject().value("path").toString();
        EXPECT_TRUE(path.startsWith("/files/images/")) << "only pictures: " << path.toStdString();
    }
}

TEST_F(HeroDetailSkillVCTest, AThemeSwitchRecoloursThePageButKeepsTheTagColours)
{
    HeroDetailSkillVC *p = showPage(window, "305", 4);
    // No layout or waiting follows the switch, so the views must take their new colours within
    // this call.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(p->bgScrollView()->backgroundColor(), tableColor(true, "B3"));
    EXPECT_EQ(p->skillsContainer()->backgroundColor(), tableColor(true, "S2"));
    EXPECT_EQ(p->skillsLine()->backgroundColor(), tableColor(true, "L2"));
    EXPECT_EQ(p->titleViews().first()->backgroundColor(), tableColor(true, "B2"));
    EXPECT_EQ(p->titleViews().first()->titleLabel()->textColor(), tableColor(true, "T1"));
    SkillCell *cell = p->skillCells().first();
    EXPECT_EQ(cell->skillName()->textColor(), tableColor(true, "T1"));
    EXPECT_EQ(cell->desc()->textColor(), tableColor(true, "T6"));
    EXPECT_EQ(cell->attributeNames().first()->backgroundColor(), QColor("#ed444a")) << "a tag's colour is its own";
    // Switching back shows that the day colours return and that the page is not left in the night
    // ones.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(p->skillsContainer()->backgroundColor(), tableColor(false, "S2"));
}
