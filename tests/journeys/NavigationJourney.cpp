// Getting about the application: a system-message push and the message
// tab's red point, the back swipe from a pushed screen, and a hero's detail
// opened from the hero hub.
#include "journeys/JourneyFixture.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTableView.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/PropertyView.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"
#include "push/PushCommand.h"

#include "ui/Animation.h"
#include "ui/controllers/Application.h"
#include "ui/testing/TouchInput.h"

namespace {

const QString kNavigationJourneyHeroList = QStringLiteral("英雄列表");
const QString kNavigationJourneyDetailTitle = QStringLiteral("英雄详情");

class NavigationJourney : public JourneyFixture {
protected:
    static YJTabBarViewController *tabs()
    {
        return dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    }
    static BZInteractiveNavigationController *navigation()
    {
        return dynamic_cast<BZInteractiveNavigationController *>(KXAppEngine::shareEngine().navigationController());
    }
    static YJTabBarButton *messageTab() { return tabs()->tableBar()->tabBarItems().at(3); }
    static bool messageDotShown() { return !messageTab()->redPoint()->isHidden(); }
    // The server's message groups, with these unread counts.
    static void serveGroups(int announcements, int reminders)
    {
        const QString body =
            QStringLiteral(R"({"code":200,"data":[)"
                           R"({"title":"系统公告","type":"announcement","max_id":"9","unread":"%1","content":"a"},)"
                           R"({"title":"评论提醒","type":"notification","max_id":"4","unread":"%2","content":"b"}]})")
                .arg(announcements)
                .arg(reminders);
        server().setReply("messagegroup.list", 200, body.toUtf8());
    }
    // The hero hub as the guide tab's heroes entry opens it.
    static bool openHeroHub() { return openHeroHubFromTheGuideTab(); }
    // On the hub's hero list, a tap on the first hero of the pack it shows.
    static bool tapAHero()
    {
        if (!tapText(kNavigationJourneyHeroList))
            return false;
        for (const auto &hero : ModelDataManager::shareManager().getAllHerosInfo()) {
            if (hero && !hero->name.isEmpty() && waitFor(hero->name, 1000))
                return tapText(hero->name);
        }
        return false;
    }
};

TEST_F(NavigationJourney, ASystemMessagePushOpensTheSquareAndTheMessageTabsPointGoesOutOnceAllIsRead)
{
    serveGroups(0, 0);
    tapNotification(R"({"type":1})");
    ASSERT_TRUE(waitUntil([] { return tabs()->selectedIndex() == 2; })) << "the push opens 广场";
    EXPECT_TRUE(messageDotShown()) << "and lights the point on 消息";

    ASSERT_TRUE(tapText("消息"));
    ASSERT_TRUE(waitUntil([] { return tabs()->selectedIndex() == 3; }));
    EXPECT_TRUE(waitUntil([] { return !messageDotShown(); })) << "nothing unread: seeing the messages puts it out";

    // A system message sent to the running application, as the command
    // console sends it: the point follows what the server now counts.
    serveGroups(0, 2);
    push::PushCommand::parse(R"(push-message {"type":1})")->deliver();
    EXPECT_TRUE(waitUntil([] { return messageDotShown(); })) << "two reminders unread";
    ASSERT_TRUE(tapText("推荐"));
    ASSERT_TRUE(tapText("消息"));
    settle(300);
    EXPECT_TRUE(messageDotShown()) << "still unread once seen";
    serveGroups(0, 0);
    push::PushCommand::parse(R"(push-message {"type":0})")->deliver();
    EXPECT_TRUE(waitUntil([] { return !messageDotShown(); }));
}

TEST_F(NavigationJourney, AHerosDetailShowsAnOverlargeDifficultyAsAFullBar)
{
    // The pack's heroes rated far past the scale (and past the integer range).
    for (const auto &hero : ModelDataManager::shareManager().getAllHerosInfo())
        hero->hard_degree = QStringLiteral("99999999999");
    ASSERT_TRUE(openHeroHub());
    ASSERT_TRUE(tapAHero());
    ASSERT_TRUE(waitFor(kNavigationJourneyDetailTitle));
    auto *detail = dynamic_cast<HeroDetailVC *>(topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor("难度"));
    PropertyView *difficulty = detail->allPropertyViews().value(3);
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->number(), -85);
    EXPECT_GE(difficulty->frontView()->frame().width(), difficulty->belowView()->bounds().width()) << "a full bar";
}

TEST_F(NavigationJourney, AScreenSwipedBackSlowlyPastFourFifthsGoesBack)
{
    ASSERT_TRUE(openHeroHub());
    ASSERT_TRUE(tapAHero());
    ASSERT_TRUE(waitFor(kNavigationJourneyDetailTitle));
    ui::ViewController *detail = topViewController();
    const size_t depth = navigation()->viewControllers().size();

    // The pan follows the finger only with animations that take their time.
    ui::Animation::setCompleteImmediately(false);
    ui::View *screen = navigation()->view();
    const double width = screen->bounds().width();
    ui::test::press(screen, {18, 150});
    double x = 30;
    for (; x < 0.82 * width; x += 15)
        ui::test::moveTo(screen, {x, 150}, 0.2);
    ui::test::release(screen, {x - 15, 150}, 0.016);
    const bool settled = waitUntil([] { return !navigation()->isTransitioning() && navigation()->bInteractive(); });
    ui::Animation::setCompleteImmediately(true);
    ASSERT_TRUE(settled);
    EXPECT_EQ(navigation()->viewControllers().size(), depth - 1) << "back on the hub";
    EXPECT_NE(topViewController(), detail);
    EXPECT_TRUE(waitGone(kNavigationJourneyDetailTitle));
}

} // namespace
