// The favourite button against the development server: the state read at
// every appearance, adds and deletes, their messages and failures, and taps
// while a request runs.
#include "HeroDetailFixture.h"

#include "herodb/model/KXRequestManager+krov.h"

#include "account/KXLoginVC.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"

namespace {

// Has to be an id the bundle's pack holds, since packHero fails the test for an unknown one.
const QString kFavouritesHero = QStringLiteral("107");

} // namespace

// The helpers talk to the server without going through the button, so a test can compare what the
// screen shows with what the server holds. Each of them runs the event loop until its callback or
// condition arrives, because replies come in only while the loop turns.
class HeroDetailFavouritesTest : public HeroDetailFixture {
protected:
    // The server's favourites of the signed-in user, by hero id.
    QStringList serverFavourites()
    {
        QStringList ids;
        bool done = false;
        KXRequestManagerTemp::getHeroFavListSuccess(
            [&](const KXResponse &response, int) {
                for (const QVariant &item : response.map().value("data").toList())
                    ids << item.toMap().value("target_id").toString();
                done = true;
            },
            [&](const fnd::Error &, int) { done = true; });
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A failed request also sets done, so it ends the wait early and yields
        // an empty list.
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, 5000));
        return ids;
    }
    void addOnServer(const QString &id)
    {
        bool done = false;
        KXRequestManagerTemp::addHeroToFavListOrDeleteHeroFromFavListByHeroId(
            id, [&](const KXResponse &, int) { done = true; }, [&](const fnd::Error &, int) { done = true; }, 0);
        ASSERT_TRUE(ui::test::runUntil([&] { return done; }, 5000));
    }
    void waitIdle(HeroDetailVC *screen)
    {
        // The handle rests at -1. After a tap it differs from that until the reply has been
        // handled, so the button's state should be read only after this wait.
        ASSERT_TRUE(ui::test::runUntil([screen] { return screen->favouriteHandle() == -1; }, 5000));
    }
    // Back to the screen from a pushed one: it appears again.
    void reappear(HeroDetailVC *screen)
    {
        navigation->pushViewController(new ui::ViewController(), false);
        // One turn of the loop lets the push take effect before the pop, so the pop counts as a
        // new appearance.
        ui::test::runFor(0);
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    }
};

TEST_F(HeroDetailFavouritesTest, SignedOutNothingIsAskedAndTheButtonOpensTheLoginScreen)
{
    HeroDetailVC *screen = openDetail(packHero(kFavouritesHero));
    // An absence can only be checked after giving a request time to arrive.
    ui::test::runFor(200);
    EXPECT_TRUE(server().requestsFor("itemfav.list").isEmpty());

    ui::test::tap(screen->savebtn());
    // The login screen is presented inside a navigation controller of its own, so the check has to
    // look through that to its top screen.
    ASSERT_TRUE(ui::test::runUntil([&] {
        ui::ViewController *shown = navigation->presentedViewController();
        auto *nav = dynamic_cast<ui::NavigationController *>(shown);
        return nav && dynamic_cast<KXLoginVC *>(nav->topViewController());
    }));
    EXPECT_FALSE(screen->savebtn()->isSelected());
    ui::test::runFor(100);
    EXPECT_TRUE(server().requestsFor("itemfav.add").isEmpty());
    EXPECT_TRUE(server().requestsFor("itemfav.delete").isEmpty());
}

TEST_F(HeroDetailFavouritesTest, EveryAppearanceOnlySelectsAHeroTheServerLists)
{
    logIn();
    HeroDetailVC *screen = openDetail(packHero(kFavouritesHero));
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor("itemfav.list").size() == 1; }));
    // The wait above ends when the request reaches the server. This one leaves time for the reply
    // to be applied.
    ui::test::runFor(200);
    EXPECT_FALSE(screen->savebtn()->isSelected()) << "not listed";

    // Selected by hand, so the button now disagrees with the server, which still lists nothing.
    screen->savebtn()->setSelected(true);
    reappear(screen);
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor("itemfav.list").size() == 2; }));
    ui::test::runFor(200);
    EXPECT_TRUE(screen->savebtn()->isSelected()) << "a list without the hero never clears";

    // Cleared by hand first, so that only the next list can select it again. The second hero makes
    // the match one entry among several.
    screen->savebtn()->setSelected(false);
    addOnServer(kFavouritesHero);
    addOnServer("101");
    reappear(screen);
    EXPECT_TRUE(ui::test::runUntil([&] { return screen->savebtn()->isSelected(); }, 5000));
}

TEST_F(HeroDetailFavouritesTest, AddsAndDeletesTellTheUserAndTheFirstAddIsRemembered)
{
    logIn();
    HeroDetailVC *screen = openDetail(packHero(kFavouritesHero));
    waitIdle(screen);
    // The three taps go add, delete, add. Only the first add gets the long hint, and the second
    // gets the short message because the device remembers the first.
    const struct {
        bool selectedAfter;
        QString message;
    } steps[] = {
        {true, "收藏的英雄可以在我的收藏中查询哦~"},
        {false, "已取消收藏"},
        {true, "收藏成功"},
    };
    for (const auto &step : steps) {
        // Clears the previous step's toast so that it can't be taken for this one's.
        ui::Toast::dismiss();
        ui::test::tap(screen->savebtn());
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, step.message));
        waitIdle(screen);
        EXPECT_EQ(screen->savebtn()->isSelected(), step.selectedAfter) << step.message.toStdString();
        EXPECT_EQ(serverFavourites().contains(kFavouritesHero), step.selectedAfter);
        // Holds after the delete too: removing a favourite doesn't make the next add a first one
        // again.
        EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("isFirst"), "1");
    }
    EXPECT_EQ(server().requestsFor("itemfav.add").size(), 2);
    EXPECT_EQ(server().requestsFor("itemfav.delete").size(), 1);
}

// Two taps that both reached the server used to invert the button twice,
// leaving it unselected while the server held the hero.
TEST_F(HeroDetailFavouritesTest, TapsWhileAnAddOrDeleteRunsSendNothing)
{
    logIn();
    HeroDetailVC *screen = openDetail(packHero(kFavouritesHero));
    waitIdle(screen);
    // The order matters: the delete pass starts from the selected button that the add pass leaves
    // behind.
    for (const char *action : {"itemfav.add", "itemfav.delete"}) {
        SCOPED_TRACE(action);
        // Keeps the request open long enough for the two further taps to land while it runs.
        server().setDelay(action, 300);
        const bool wasSelected = screen->savebtn()->isSelected();
        ui::test::tap(screen->savebtn());
        EXPECT_NE(screen->favouriteHandle(), -1);
        ui::test::tap(screen->savebtn());
        ui::test::tap(screen->savebtn());
        waitIdle(screen);
        // Longer than the 300 ms delay, so a second request would have shown up by now. The count
        // below is needed because three inversions would leave the button as one does.
        ui::test::runFor(400);
        EXPECT_EQ(server().requestsFor(action).size(), 1);
        EXPECT_EQ(screen->savebtn()->isSelected(), !wasSelected);
        EXPECT_EQ(serverFavourites().contains(kFavouritesHero), !wasSelected) << "the button agrees with the server";
        server().setDelay(action, 0);
    }
}

TEST_F(HeroDetailFavouritesTest, AFailedAddShowsTheServersMessageAndKeepsTheState)
{
    logIn();
    HeroDetailVC *screen = openDetail(packHero(kFavouritesHero));
    waitIdle(screen);
    // The HTTP status is a success and only the code in the body reports the failure, so the
    // message has to come from the body.
    server().setReply("itemfav.add", 200, R"({"code":1,"message":"收藏数量已达上限"})");
    ui::test::tap(screen->savebtn());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "收藏数量已达上限"));
    waitIdle(screen);
    EXPECT_FALSE(screen->savebtn()->isSelected());
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey("isFirst").isValid()) << "nothing was added";

    // The failing reply is still set, so this add fails as well. Only its arrival at the server
    // matters.
    ui::test::tap(screen->savebtn());
    EXPECT_TRUE(ui::test::runUntil([&] { return server().requestsFor("itemfav.add").size() == 2; }))
        << "a failure frees the button";
    waitIdle(screen);
}

TEST_F(HeroDetailFavouritesTest, AFailedListOnlyLeavesTheOverlaysStatus)
{
    logIn();
    server().setReply("itemfav.list", 500, "<html>busy</html>", "text/html");
    // Listed before the screen opens, so a list that worked would select the button. Its staying
    // unselected shows that the failed reply was not used.
    addOnServer(kFavouritesHero);
    HeroDetailVC *screen = openDetail(packHero(kFavouritesHero));
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "获取数据失败"; }, 5000));
    EXPECT_FALSE(ui::Toast::isVisible()) << "a background refresh shows nothing";
    EXPECT_FALSE(screen->savebtn()->isSelected());
}
