// The recommended summoner row: buttons and names filled from the pack's
// summoner table, pictures from the development server, the line along the
// bottom, and a tap that opens the summoner-skill screen on the navigation
// controller up the view chain (and nothing without one).
#include "HeroSummonerFixture.h"

#include "herodb/HeroSummonerDetailVC.h"
#include "herodb/RecommendSummoner.h"

#include "core/QStringPrinter.h"
#include "core/kxviewlayout.h"
#include "support/DevServer.h"
#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <any>
#include <memory>

namespace {

// Checks how the summoner row turns a comma-separated id list into buttons and names, and what a
// tap on a button opens. The row looks up ids in the shared reader and hangs the record found on
// the button as its custom object; a tap takes that record to a new screen, pushed on the
// navigation controller found by going up from the row. Tests read the custom object back to
// compare it with the screen's data. Rows of a test's own must be in the reader before the ids are
// set, and taps need the row laid out on the window.
class RecommendSummonerTest : public HeroSummonerFixture {
protected:
    // Gives null when the button has no custom object and also when the object is of another type,
    // because the pointer form of any_cast returns null instead of throwing.
    static std::shared_ptr<HeroSummonerInfoData> summonerOf(ui::Button *button)
    {
        const std::any *object = kxviewlayout::customObj(button);
        const auto *record = object ? std::any_cast<std::shared_ptr<HeroSummonerInfoData>>(object) : nullptr;
        return record ? *record : nullptr;
    }
    static QStringList summonerNames(const RecommendSummoner &view)
    {
        QStringList names;
        for (const ui::Label *label : view.names())
            names << label->text();
        return names;
    }
};

} // namespace

TEST_F(RecommendSummonerTest, IdsFillTheButtonsInOrderSkippingUnknownOnes)
{
    struct Case {
        const char *name;
        QString ids;
        QStringList names;
        QStringList records;
    };
    // Unknown ids use up no slot: in "999,805,802" the first button gets 805. Ids beyond the two
    // slots are dropped, and slots beyond the ids keep an empty name and no record.
    const Case cases[] = {
        {"two known ids", "801,803", {"闪现", "惩戒"}, {"801", "803"}},
        {"an unknown id is skipped", "999,805,802", {"疾跑", "治疗"}, {"805", "802"}},
        {"more ids than buttons", "806,807,808", {"净化", "晕眩"}, {"806", "807"}},
        {"one id leaves the second slot empty", "804", {"虚弱", ""}, {"804", ""}},
        {"no ids", "", {"", ""}, {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This row is never added to a parent view, so the test owns it and frees it at the end of
        // each case. In the other tests the row goes into a view tree instead.
        std::unique_ptr<RecommendSummoner> view(RecommendSummoner::loadView());
        ASSERT_TRUE(view);
        ASSERT_EQ(view->summoners().size(), RecommendSummoner::SlotCount);
        ASSERT_EQ(view->names().size(), view->summoners().size());
        view->setSummonerId(c.ids);
        // The id list is kept exactly as given, with its unknown and surplus ids, even though the
        // buttons show fewer.
        EXPECT_EQ(view->summonerId(), c.ids);
        EXPECT_EQ(summonerNames(*view), c.names);
        QStringList records;
        for (ui::Button *button : view->summoners())
            records << (summonerOf(button) ? summonerOf(button)->id : QString());
        EXPECT_EQ(records, c.records);
    }
}

TEST_F(RecommendSummonerTest, TheIconsArriveFromTheServerAndTheLineRunsAlongTheBottom)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    // Has to come before setSummonerId(), which looks the ids up at once. The second address names
    // a picture the server does not have.
    useSummoners({summoner("1", "闪现", server.baseUrl() + "/files/images/halves.png"),
                  summoner("2", "治疗", server.baseUrl() + "/files/images/missing.png")});
    RecommendSummoner *view = RecommendSummoner::loadView();
    placeOnPage(view);
    view->setSummonerId("1,2");
    ui::Button *loaded = view->summoners().at(0);
    // The picture comes over the network, so the test waits up to five seconds for it and goes on
    // as soon as it is there.
    EXPECT_TRUE(ui::test::runUntil([&] { return !loaded->image(ui::ControlStateNormal).isNull(); }, 5000));
    // A missing picture leaves its button without one.
    ui::test::runUntil([] { return false; }, 300);
    EXPECT_TRUE(view->summoners().at(1)->image(ui::ControlStateNormal).isNull());

    EXPECT_EQ(view->frame().height(), RecommendSummoner::ViewHeight);
    EXPECT_EQ(view->line()->frame(), ui::Rect(0, view->frame().height() - 0.5, view->frame().width(), 0.5));
    EXPECT_EQ(view->line()->backgroundColor(), tableColor(false, "L2"));
    // Each name sits under its own button.
    for (qsizetype i = 0; i < view->summoners().size(); ++i) {
        const ui::Rect button = view->summoners().at(i)->frame();
        const ui::Rect name = view->names().at(i)->frame();
        EXPECT_GE(name.y(), button.maxY());
        // Compares centres, not left edges, since a name may be wider or narrower than its button.
        EXPECT_DOUBLE_EQ(name.x() + name.width() / 2, button.x() + button.width() / 2);
    }
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(view->line()->backgroundColor(), tableColor(true, "L2"));
    EXPECT_EQ(view->names().at(0)->textColor(), tableColor(true, "T6"));
}

TEST_F(RecommendSummonerTest, ATapPushesTheSummonerScreenOnThatButtonsSkill)
{
    RecommendSummoner *view = RecommendSummoner::loadView();
    // Inside a container, as on the skills page: the chain is walked upwards.
    auto *container = new ui::View(ui::Rect(0, 0, 375, 200));
    container->addSubview(view);
    ui::constraints::make(view, [&](ui::ConstraintMaker &make) { make.top().leading().trailing().equalTo(container); });
    ui::NavigationController *navigation = navigationShowing(container);
    ui::ViewController *root = navigation->topViewController();
    // The search goes from the row through the container and the controller's view to the
    // controller, so a row nested deeper still finds its screen.
    EXPECT_EQ(view->viewController(), root);
    view->setSummonerId("803,801");

    // Slot 1 goes first: a tap that always used the first button's record would fail in the first
    // round.
    for (int slot : {1, 0}) {
        SCOPED_TRACE(slot);
        ui::test::tap(view->summoners().at(slot));
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->viewControllers().size() == 2u; }));
        auto *screen = dynamic_cast<HeroSummonerDetailVC *>(navigation->topViewController());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->data());
        EXPECT_EQ(screen->data()->id, slot == 1 ? "801" : "803");
        // Comparing shared pointers checks for the same record object, which is stricter than the
        // equal id checked above.
        EXPECT_EQ(screen->data(), summonerOf(view->summoners().at(slot))) << "the button's own record";
        // The stack must be back to one controller before the next round, or the wait for a size
        // of 2 would be met by the screen from this round.
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->viewControllers().size() == 1u; }));
    }
    EXPECT_EQ(summonerNames(*view), QStringList({"惩戒", "闪现"})) << "the row is left as it was";
}

TEST_F(RecommendSummonerTest, AnEmptySlotOpensTheScreenOnItsFirstSkill)
{
    RecommendSummoner *view = RecommendSummoner::loadView();
    ui::NavigationController *navigation = navigationShowing(view);
    view->setSummonerId("805");
    // Slot 1 has no record because the single id filled slot 0, yet the button still reacts to a
    // tap.
    ui::test::tap(view->summoners().at(1));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->viewControllers().size() == 2u; }));
    auto *screen = dynamic_cast<HeroSummonerDetailVC *>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    // Asking for the view makes the screen load it before its data is read.
    screen->view();
    ASSERT_TRUE(screen->data());
    // 801 is the first skill of the pack's table. It differs from 805 in the neighbouring slot, so
    // a record borrowed from there would not pass.
    EXPECT_EQ(screen->data()->id, "801");
}

TEST_F(RecommendSummonerTest, WithoutANavigationControllerATapOpensNothing)
{
    // No controller anywhere up the chain.
    RecommendSummoner *loose = RecommendSummoner::loadView();
    // The page sits directly on the window with no root controller, so the search upwards ends
    // without finding one.
    placeOnPage(loose);
    loose->setSummonerId("801,802");
    EXPECT_EQ(loose->viewController(), nullptr);
    ui::test::tap(loose->summoners().at(0));
    EXPECT_EQ(window->rootViewController(), nullptr);

    // A controller that is in no navigation controller.
    auto *screen = new ui::ViewController();
    window->setRootViewController(screen);
    RecommendSummoner *view = RecommendSummoner::loadView();
    // The frame is set by hand because no constraints are made here; without a size the button
    // could not be hit by the tap.
    view->setFrame(ui::Rect(0, 0, 375, RecommendSummoner::ViewHeight));
    screen->view()->addSubview(view);
    view->setSummonerId("801,802");
    EXPECT_EQ(view->viewController(), screen);
    ui::test::tap(view->summoners().at(0));
    // Leaves time for a screen that would appear a little later, so that the two checks below do
    // not pass merely by being early.
    ui::test::runUntil([] { return false; }, 100);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(window->rootViewController(), screen);
}
