// The hero grid against the bundle's pack and the development server: the
// columns a width fits, the all-heroes page and its filter bar, the
// favourites with the login before them, their failures and the overlay, and
// a tap opening the hero.

#include "HeroListScreenFixture.h"

#include "herodb/HeroDetailVC.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroListCell.h"
#include "herodb/HeroListVC.h"
#include "herodb/JVSelector.h"
#include "herodb/model/ModelDataManager.h"

#include "account/KXLoginVC.h"
#include "core/QStringPrinter.h"

#include "ui/collection/CollectionView.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace {

// Pushes a hero grid screen onto the phone's navigation controller, works it by taps or by asking
// it for the favourites, and reads the outcome from its list, its cells, its overlay and the
// server's request log. openList must come before any helper that reads the screen member. A
// favourites test prepares the server first, and logs in again after storeFavourites if it wants
// to skip the login dialog, because that helper leaves nobody logged in. Replies arrive through
// the event loop, so tests wait for a visible change before they check the rest.
class HeroListVCTest : public HeroListScreenFixture {
protected:
    // With the selector this is the all-heroes page, without it the favourites page, which starts
    // empty. The flag is set before the push, so it is in place when the screen first appears.
    HeroListVC *openList(bool withSelector)
    {
        screen = new HeroListVC();
        screen->setIsShowSelector(withSelector);
        push(screen);
        settle();
        return screen;
    }
    // Two layout passes around a short run of the event loop: the first places what the last
    // action changed, the run lets queued work happen, and the second places what that work
    // changed in turn.
    void settle()
    {
        window->layoutIfNeeded();
        ui::test::runFor(20);
        window->layoutIfNeeded();
    }
    static QStringList ids(const ModelDataManager::HeroList &heroes)
    {
        QStringList out;
        for (const auto &hero : heroes)
            out << hero->id;
        return out;
    }
    // The ids of the cells the grid shows, in item order.
    QStringList shownIds()
    {
        QStringList out;
        ui::CollectionView *grid = screen->collectionView();
        for (int i = 0; i < grid->numberOfItems(0); ++i) {
            // An item without a cell, or with a cell not yet filled, is skipped, so the result can
            // be shorter than the list. Callers with many heroes therefore compare it with the
            // start of the expected order.
            auto *cell = dynamic_cast<HeroListCell *>(grid->cellForItem(ui::IndexPath::forItem(i, 0)));
            if (cell && cell->data())
                out << cell->data()->id;
        }
        return out;
    }
    // Group 0 is the type and group 1 the sort. The group's button is tapped first and the options
    // are read only after settling; the loop is left right after the option's tap, so the buttons
    // are not walked further once the bar has reacted.
    void choose(int group, const QString &option)
    {
        JVSelector *bar = screen->selector();
        ui::test::tap(bar->allParrentBtns().at(size_t(group)));
        settle();
        for (ui::Button *button : bar->optionButtons())
            if (button->title(ui::ControlStateNormal) == option) {
                ui::test::tap(button);
                settle();
                return;
            }
        // This failure does not stop the test: the caller carries on with the previous filter
        // still in force, so its next checks may fail too.
        ADD_FAILURE() << "no option " << option.toStdString();
    }
    // Both conditions are needed. Hiding the overlay need not clear its label, so the text alone
    // could still match an earlier showing.
    bool tipsShow(const QString &text) const
    {
        return !screen->tipsView()->isHidden() && screen->tipTextLabel()->text() == text;
    }
    // The login is the top screen of a navigation controller that is itself presented. With
    // nothing presented, or another kind of dialog, the casts give null, so this can be polled
    // while waiting.
    KXLoginVC *presentedLogin() const
    {
        auto *dialog = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
        return dialog ? dynamic_cast<KXLoginVC *>(dialog->topViewController()) : nullptr;
    }
    // Counts the list requests the server has logged so far. Most callers take the count
    // beforehand and check the difference.
    qsizetype favouriteLists() const { return server().requestsFor("itemfav.list").size(); }

    // Turns null by itself when the screen is destroyed, which the test of the late reply depends
    // on.
    QPointer<HeroListVC> screen;
};

} // namespace

// Cells are 76 wide and start at 15. At 320 a fourth would end at 319 even without gaps, so three
// fit; at 375 a fifth would need 395. At 414 those 395 would leave 19 for four gaps and the right
// edge, and the row still stays at four.
TEST_F(HeroListVCTest, TheGridFitsThreeColumnsAt320AndFourAt375And414)
{
    for (const auto &[width, columns] : {std::pair{320.0, 3}, {375.0, 4}, {414.0, 4}}) {
        // Replaces the phone of the previous round, whose window is deleted, so views fetched in
        // that round must not be used after this call.
        openPhone(width);
        openList(true);
        ui::CollectionView *grid = screen->collectionView();
        // The loop below reads items 0 to 5, so six must exist. Six also reach past a full row of
        // three or four, which makes the row break visible.
        ASSERT_GT(grid->numberOfItems(0), 5);
        const double firstRow = grid->layoutAttributesForItem(ui::IndexPath::forItem(0, 0))->frame.y();
        int inRow = 0;
        for (int i = 0; i < 6; ++i)
            inRow += grid->layoutAttributesForItem(ui::IndexPath::forItem(i, 0))->frame.y() == firstRow;
        EXPECT_EQ(inRow, columns) << width;
        const auto first = grid->layoutAttributesForItem(ui::IndexPath::forItem(0, 0))->frame;
        EXPECT_EQ(first.x(), 15) << width;
        EXPECT_EQ(first.y(), 15) << width;
        EXPECT_EQ(first.width(), 76);
        EXPECT_EQ(first.height(), 97);
    }
}

TEST_F(HeroListVCTest, AFreshAllHeroesPageShowsEveryHeroNewestFirstUnderTheBar)
{
    openList(true);
    EXPECT_EQ(ids(screen->allHeros()),
              (QStringList{"112", "111", "110", "109", "108", "107", "106", "105", "104", "103", "102", "101"}));
    // Four cells are one full row at this phone's width of 375.
    EXPECT_EQ(shownIds().mid(0, 4), (QStringList{"112", "111", "110", "109"}));
    JVSelector *bar = screen->selector();
    ASSERT_EQ(bar->allParrentBtns().size(), 2u);
    EXPECT_EQ(bar->allParrentBtns().at(0)->title(ui::ControlStateNormal), "类型");
    EXPECT_EQ(bar->allParrentBtns().at(1)->title(ui::ControlStateNormal), "排序");
    EXPECT_EQ(bar->frame().y(), 0);
    EXPECT_EQ(bar->frame().width(), screen->view()->bounds().width());
    EXPECT_EQ(screen->collectionView()->frame().y(), bar->frame().maxY()) << "the grid starts under the bar";
    EXPECT_EQ(screen->collectionView()->frame().maxY(), screen->view()->bounds().height());
    const auto &order = screen->view()->subviews();
    // The view may hold other children too; just the relative order of these three is checked.
    ASSERT_GE(order.size(), 3u);
    const auto at = [&](ui::View *v) { return std::find(order.begin(), order.end(), v) - order.begin(); };
    EXPECT_LT(at(screen->collectionView()), at(screen->tipsView()));
    EXPECT_LT(at(screen->tipsView()), at(bar)) << "grid, overlay, bar";
    EXPECT_TRUE(screen->tipsView()->isHidden());
    EXPECT_EQ(server().requestsFor("itemfav.list").size(), 0) << "the all-heroes page asks the server nothing";
}

TEST_F(HeroListVCTest, BarChoicesFilterSortAndScrollBackToTheTop)
{
    openList(true);
    struct Step {
        int group;
        const char *option;
        QStringList wanted;
    };
    // The steps run in order on one screen and each changes a single group, so a result rests on
    // the steps before it. 钻石 in the second step orders four heroes, not twelve, because 法师 is
    // still chosen from the first.
    const Step steps[] = {
        {0, "法师", {"111", "109", "105", "102"}},
        {1, "钻石", {"109", "111", "105", "102"}},
        // "全部" again keeps the sort: the 588s and 388s in source order, then the unpriced
        {0, "全部", {"110", "107", "104", "101", "112", "109", "106", "103", "111", "108", "105", "102"}},
        {1, "点券", {"112", "109", "106", "103", "111", "110", "108", "107", "105", "104", "102", "101"}},
        {0, "坦克", {"103", "110", "107"}}, // the coupon sort kept
        {1, "金币", {"110", "107", "103"}}, // 110 and 107 both 13888
        {1, "上架时间", {"110", "107", "103"}},
    };
    for (const Step &step : steps) {
        // Scrolls away from the top first; otherwise the offset check below would hold even if the
        // choice did not scroll at all.
        screen->collectionView()->setContentOffset(ui::Point(0, 120));
        choose(step.group, QString::fromUtf8(step.option));
        EXPECT_EQ(ids(screen->allHeros()), step.wanted) << step.option;
        EXPECT_EQ(shownIds(), step.wanted.mid(0, shownIds().size())) << step.option;
        EXPECT_EQ(screen->collectionView()->contentOffset(), ui::Point(0, 0)) << step.option;
        // The current choices are stored under the group's title, not its index.
        EXPECT_EQ(screen->filterDic().value(step.group == 0 ? "类型" : "排序").toString(), step.option);
    }
    EXPECT_EQ(ModelDataManager::shareManager().getAllHerosInfo().first()->id, "112") << "the reader's list untouched";
}

TEST_F(HeroListVCTest, WithoutHeroTypesTheTypeGroupOffersOnlyAll)
{
    // Emptied before the screen opens, so the bar never sees a type. The heroes stay loaded, which
    // is why 全部 still lists twelve.
    ModelDataManager::shareManager().setAllHeroTypes(ModelDataManager::HeroTypeMap{});
    openList(true);
    JVSelector *bar = screen->selector();
    ui::test::tap(bar->allParrentBtns().at(0));
    settle();
    QStringList options;
    for (ui::Button *button : bar->optionButtons())
        options << button->title(ui::ControlStateNormal);
    EXPECT_EQ(options, QStringList{"全部"});
    EXPECT_EQ(screen->allHeros().size(), 12);
}

TEST_F(HeroListVCTest, SignedOutTheLoginComesFirstAndASuccessfulLoginLoadsTheServersOrder)
{
    // 999 lies outside the pack's 101 to 112, so the server returns an id that has no hero to
    // show.
    storeFavourites({"112", "999", "107"});
    openList(false);
    EXPECT_EQ(screen->collectionView()->numberOfItems(0), 0) << "empty until asked";
    EXPECT_TRUE(screen->tipsView()->isHidden());
    const qsizetype before = favouriteLists();

    // Opening the page loads nothing; this call does. With nobody logged in it presents the login,
    // and the list is requested only once that has succeeded.
    screen->getMyFavoriteHeroData();
    ASSERT_TRUE(ui::test::runUntil([this] { return presentedLogin() != nullptr; }));
    EXPECT_EQ(favouriteLists(), before) << "nothing asked before the login";

    KXLoginVC *login = presentedLogin();
    type(login->nameTextView(), "sample");
    type(login->secretTextView(), "kx123456");
    ui::test::tap(login->loginBTN());
    // The wait spans the login and the list request that follows it. It looks for two heroes, not
    // three, since 999 is dropped.
    ASSERT_TRUE(ui::test::runUntil([this] { return screen->allHeros().size() == 2; }, 10000));
    EXPECT_EQ(favouriteLists(), before + 1);
    EXPECT_EQ(ids(screen->allHeros()), (QStringList{"112", "107"})) << "server order, the unknown id dropped";
    settle();
    EXPECT_EQ(shownIds(), (QStringList{"112", "107"}));
    EXPECT_TRUE(screen->tipsView()->isHidden());
}

TEST_F(HeroListVCTest, AFailedLoginShowsItsToastAndADismissedOneNothing)
{
    openList(false);
    const qsizetype before = favouriteLists();

    screen->getMyFavoriteHeroData();
    ASSERT_TRUE(ui::test::runUntil([this] { return presentedLogin() != nullptr; }));
    ASSERT_TRUE(presentedLogin()->result());
    // Calling the callback by hand leaves the dialog up, so the same dialog can be cancelled
    // below.
    presentedLogin()->result()(false); // what the dialog reports after a failed platform login
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "登录失败"));
    // Clears the failure's toast, so that one seen later could come only from the cancelling.
    ui::Toast::dismiss();

    presentedLogin()->onCancel();
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() == nullptr; }));
    // Gives a late toast or request time to appear before the checks that there is none.
    ui::test::runFor(100);
    EXPECT_FALSE(ui::Toast::isVisible()) << "a dismissed login shows nothing";
    EXPECT_EQ(favouriteLists(), before);
    EXPECT_EQ(screen->collectionView()->numberOfItems(0), 0);
    EXPECT_TRUE(screen->tipsView()->isHidden());
}

TEST_F(HeroListVCTest, AnEmptyListAndFailuresShowTheOverlayOverWhatWasShown)
{
    // 103 before 110 is the reverse of newest first, so a grid sorted by the pack's order would be
    // noticed.
    storeFavourites({"103", "110"});
    logInSample();
    openList(false);

    screen->getMyFavoriteHeroData();
    ASSERT_TRUE(ui::test::runUntil([this] { return screen->allHeros().size() == 2; }, 5000));
    EXPECT_TRUE(screen->tipsView()->isHidden());

    struct Failure {
        const char *what;
        int status;
        QByteArray body;
        QByteArray type;
    };
    // The first fails at the HTTP level with a body that is not JSON. The second is a proper HTTP
    // 200 whose own code field is not 200. Both must end in the same overlay and keep the grid.
    const Failure failures[] = {
        {"an HTML 500", 500, "<html>busy</html>", "text/html"},
        {"a business error", 200, R"({"code":801,"message":"请先登录"})", "application/json; charset=utf-8"},
    };
    for (const Failure &f : failures) {
        const qsizetype before = favouriteLists();
        server().setReply("itemfav.list", f.status, f.body, f.type);
        screen->tipsView()->setHidden(true); // so that each failure shows it anew
        screen->getMyFavoriteHeroData();
        ASSERT_TRUE(ui::test::runUntil([&] { return tipsShow("数据获取失败~"); }, 5000)) << f.what;
        EXPECT_EQ(favouriteLists(), before + 1) << f.what;
        EXPECT_EQ(ids(screen->allHeros()), (QStringList{"103", "110"})) << f.what << ": the old grid stays under it";
        EXPECT_EQ(screen->collectionView()->numberOfItems(0), 2) << f.what;
    }

    // Neither entry yields a hero: 999 is not in the pack and the other has no target_id. That
    // counts as a successful empty list, so unlike a failure it clears the grid and shows a
    // different text.
    server().setReply("itemfav.list", 200, R"({"code":200,"message":"","list_size":2,"data":[{"target_id":"999"},{"note":"x"}]})");
    screen->getMyFavoriteHeroData();
    ASSERT_TRUE(ui::test::runUntil([this] { return tipsShow("你还没有收藏哦~"); }, 5000));
    EXPECT_TRUE(screen->allHeros().isEmpty()) << "no id of the pack: the grid empties";
    EXPECT_EQ(screen->collectionView()->numberOfItems(0), 0);

    server().setReply("itemfav.list", 200, R"({"code":200,"message":"","list_size":1,"data":[{"target_id":"105"}]})");
    screen->getMyFavoriteHeroData();
    ASSERT_TRUE(ui::test::runUntil([this] { return screen->tipsView()->isHidden(); }, 5000)) << "a later success hides it";
    EXPECT_EQ(ids(screen->allHeros()), QStringList{"105"});

    // A string in place of the array is read as an empty list, not as a failure. The step before
    // left the overlay hidden, so this wait can be met only by a new showing.
    server().setReply("itemfav.list", 200, R"({"code":200,"message":"","list_size":0,"data":"none"})");
    screen->getMyFavoriteHeroData();
    ASSERT_TRUE(ui::test::runUntil([this] { return tipsShow("你还没有收藏哦~"); }, 5000)) << "a data that is no list";
}

TEST_F(HeroListVCTest, AReplyAfterTheScreenIsGoneChangesNothing)
{
    logInSample();
    openList(false);
    // Holds the reply back long enough for the screen to be removed while the request is under
    // way.
    server().setDelay("itemfav.list", 300);
    screen->getMyFavoriteHeroData();
    // The request must have reached the server before the pop, or there would be no pending reply
    // to test.
    ASSERT_TRUE(ui::test::runUntil([this] { return favouriteLists() == 1; }, 5000));
    navigation->popViewControllerAnimated(false);
    ui::test::runUntil([this] { return screen.isNull(); }, 2000);
    // Does nothing if the pop has already destroyed the screen, since the pointer is null by then.
    delete screen.data();
    ui::test::runFor(600); // the reply arrives and finds no screen
    EXPECT_TRUE(screen.isNull());
}

TEST_F(HeroListVCTest, ATapPushesTheHerosDetailScreen)
{
    openList(true);
    // After sorting, item 1 is a position in the screen's own list, which the tap must use rather
    // than the reader's.
    choose(1, "金币");
    const auto wanted = screen->allHeros().at(1);
    ui::CollectionViewCell *cell = screen->collectionView()->cellForItem(ui::IndexPath::forItem(1, 0));
    ASSERT_NE(cell, nullptr);
    ui::test::tap(cell);
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<HeroDetailVC *>(navigation->topViewController()); }));
    auto *detail = dynamic_cast<HeroDetailVC *>(navigation->topViewController());
    // Compares shared pointers: the detail screen must hold the very same hero object, not an
    // equal copy.
    EXPECT_EQ(detail->data(), wanted);
}
