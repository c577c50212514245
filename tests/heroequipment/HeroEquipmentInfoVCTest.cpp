// The hero equipment page over the test pack: the build sections' rules and
// buttons, the best builds, the inscription rows, and where taps lead.
#include "HeroEquipmentFixture.h"

#include "herodb/EquipmentDetailVC.h"
#include "herodb/model/EquipmentInfoData.h"
#include "herodb/HeroEquipmentInfoVC.h"
#include "herodb/LegendEquipitem.h"
#include "inscription/HeroInscriptionVC.h"
#include "inscription/InscriptionItem.h"

#include "../account/AccountScreenChecks.h"

#include "analytics/AnalyticsClient.h"
#include "layout/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"
#include "inscription/InscriptionScreens.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Adds an on-screen page to the pack fixture. A test fills a hero's comma-separated lists, hands
// the hero to show(), and reads frames, texts and screens from the laid-out result. The navigation
// and window pointers are set by show() and hold only until close(), and so does the page that
// show() returns.
class HeroEquipmentInfoVCTest : public heroequipment::HeroEquipmentPackFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp returns only from that function. The wrapper
        // makes this one stop too, so nothing below runs on a half-started pack.
        ASSERT_NO_FATAL_FAILURE(HeroEquipmentPackFixture::SetUp());
        // The simulator is the inscription library's, made by its name.
        ASSERT_TRUE(InscriptionScreens::registerAll());
        // The tap test reads back a recorded analytics event, so the client is started before any
        // page is shown.
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("heroequipment-test"), 0,
                                                            QStringLiteral("test"));
    }
    void TearDown() override
    {
        // The screens go first, while the pack they were filled from is still set up. Tests that
        // already closed their window can pass through here again, because close() leaves null
        // pointers and deleting null does nothing.
        close();
        HeroEquipmentPackFixture::TearDown();
    }

    // The page as the detail screen shows it, on a navigation stack.
    HeroEquipmentInfoVC *show(const std::shared_ptr<HeroInfoData> &hero)
    {
        auto *page = new HeroEquipmentInfoVC();
        // The data is given before the window loads and lays out the page, so the first layout
        // already has the hero's rows. With a null hero setData is not called at all.
        if (hero)
            page->setData(hero);
        navigation = new ui::NavigationController(page);
        window = new ui::Window(&host);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        host.show();
        // Lays out at once, so callers can read frames as soon as this returns, without running
        // the event loop.
        window->layoutIfNeeded();
        return page;
    }

    // The window owns the stack and its screens.
    void close()
    {
        // Every page, block or item pointer taken from the screens dangles after this line.
        // Clearing both members makes a second call harmless.
        delete window;
        window = nullptr;
        navigation = nullptr;
        ui::View::deleteUnclaimedViews();
    }

    // Scrolls the page until the view is on screen, for a tap.
    static void scrollTo(HeroEquipmentInfoVC *page, ui::View *view)
    {
        // The origin is taken in the coordinates of the scroll view's parent, so the present
        // scroll is already subtracted from it. Adding the offset back gives the place in the
        // content, and the 100 leaves the view that far below the top. With an offset of 200 and a
        // view seen at 700, y is 800 and the view lands at 100. A view near the top would give a
        // negative y, which is held at 0.
        const ui::Point top = view->convertPointToView(ui::Point(), page->scrollView()->superview());
        const double y = page->scrollView()->contentOffset().y + top.y - 100;
        page->scrollView()->setContentOffset(ui::Point(0, std::max(0.0, y)));
        page->view()->layoutIfNeeded();
    }

    ui::NavigationController *navigation = nullptr;
    ui::Window *window = nullptr;
};

std::shared_ptr<HeroInfoData> heroEquipHero()
{
    // Only the id is set. Each test fills the lists it is about, and the others stay at their
    // defaults.
    auto hero = std::make_shared<HeroInfoData>();
    hero->id = QStringLiteral("101");
    return hero;
}

QStringList heroEquipItemIds(const std::vector<InscriptionItem *> &items)
{
    // Empty ids are kept in the result, so an item made from an empty piece shows up as an empty
    // string instead of vanishing from the comparison.
    QStringList ids;
    for (const InscriptionItem *item : items)
        ids << item->inscriptionId();
    return ids;
}

} // namespace

TEST_F(HeroEquipmentInfoVCTest, TheRowRulesRaiseTheirConstraintsByPieceCounts)
{
    struct Case {
        const char *desc;
        // The optional tells "no hero" from "a hero with an empty list", which have different
        // results. Both must be given or neither, since the loop tests only ahead before it reads
        // behind.
        std::optional<QString> ahead, behind; // none: no hero given
        float fwMiddle, awMiddle, awToBottom;
    };
    // The expected numbers follow three rules. The ahead section's middle constraint rises from
    // 250 to 950 when its list has fewer than four pieces, the behind section's likewise, and the
    // behind section's bottom constraint rises when it has more pieces than the ahead one. For 3
    // ahead and 4 behind that gives 950, 250, 950; for 5 ahead and 2 behind it gives 250, 950,
    // 250.
    const Case cases[] = {
        {"no hero: all as designed", std::nullopt, std::nullopt, 250, 250, 250},
        {"3 ahead, 4 behind", "1,2,3", "1,2,3,4", 950, 250, 950},
        {"4 and 4: unchanged", "1,2,3,4", "1,2,3,4", 250, 250, 250},
        {"2 ahead, 4 behind", "1,2", "1,2,3,4", 950, 250, 950},
        {"an empty list is one piece", "", "1,2", 950, 950, 950},
        {"equal lengths", "1,2,3", "4,5,6", 950, 950, 250},
        {"5 ahead, 2 behind", "1,2,3,4,5", "1,2", 250, 950, 250},
        {"unknown ids and empty pieces count", "1,,99,4", "1,2,3", 250, 950, 250},
    };
    for (const Case &c : cases) {
        std::shared_ptr<HeroInfoData> hero;
        if (c.ahead) {
            hero = heroEquipHero();
            hero->fw_middle_equip_list = *c.ahead;
            hero->aw_middle_equip_list = *c.behind;
        }
        auto page = std::make_unique<HeroEquipmentInfoVC>();
        // In the first case this passes a null hero, which must leave the priorities as designed.
        page->setData(hero);
        // Called for its effect: asking for the view loads it, and the constraints are read only
        // after that. No window is needed, because priorities do not depend on a layout.
        page->view();
        EXPECT_EQ(page->fwMidleButtonToSuperViewBottomCS()->priority(), c.fwMiddle) << c.desc;
        EXPECT_EQ(page->awMidleButtonToSuperViewBottomCS()->priority(), c.awMiddle) << c.desc;
        EXPECT_EQ(page->awToSuperViewBottomCS()->priority(), c.awToBottom) << c.desc;
        // QString::split keeps empty parts, so an empty list is one piece and "1,,99,4" is four.
        // The counts are of pieces, not of items the pack knows.
        if (c.ahead)
            EXPECT_EQ(page->fwMidleEps(), c.ahead->split(',')) << c.desc << ": the pieces as split";
    }
}

TEST_F(HeroEquipmentInfoVCTest, ARaisedRowEndsItsSectionAfterTheFirstMiddleRow)
{
    auto hero = heroEquipHero();
    // Three pieces fit the first middle row, so this section drops its second row. The five pieces
    // of the behind list need both rows, which makes the behind section the taller one.
    hero->fw_middle_equip_list = QStringLiteral("1,2,3");
    hero->aw_middle_equip_list = QStringLiteral("1,2,3,4,5");
    HeroEquipmentInfoVC *page = show(hero);
    const ui::Rect ahead = page->shunfengContainer()->frame();
    const ui::Rect behind = page->nifengContainer()->frame();
    const ui::Rect firstRow = page->fwMiddleEquips().first()->frame();
    // Index 3 is the first button of the second row, as a row holds three.
    const ui::Rect secondRow = page->awMiddleEquips().at(3)->frame();
    EXPECT_NEAR(ahead.height(), firstRow.maxY() + 8, 0.5) << "the ahead section ends below its first middle row";
    EXPECT_NEAR(behind.height(), secondRow.maxY() + 8, 0.5) << "the behind section below its second";
    EXPECT_GT(behind.height(), ahead.height());
    EXPECT_NEAR(ahead.width(), behind.width(), 0.01) << "side by side, alike";
    EXPECT_NEAR(behind.maxX(), page->shunfengContainer()->superview()->bounds().width(), 0.01);
    EXPECT_GE(page->shunfengContainer()->superview()->frame().height(), behind.maxY())
        << "the pair encloses the taller section";
    EXPECT_LT(page->legendEpView()->frame().minY() - page->shunfengContainer()->superview()->frame().maxY(), 16);
}

TEST_F(HeroEquipmentInfoVCTest, RowsShowTheItemsTheirListsResolveTo)
{
    auto hero = heroEquipHero();
    // Neither 97 nor 98 resolves to an item, so item 2 moves from the second place to the first
    // button and the two buttons after it are hidden, shown here as "-".
    hero->fw_base_equip_list = QStringLiteral("97,2,98"); // only the middle id is an item
    hero->fw_middle_equip_list = QStringLiteral("1,2,3,4,5,6,7,8");
    hero->aw_base_equip_list = QString();
    // The higher id stands first to show that the row keeps the list's order. Item 9 also brings
    // the picture address that is checked below.
    hero->aw_middle_equip_list = QStringLiteral("9,1");
    HeroEquipmentInfoVC *page = show(hero);
    EXPECT_EQ(heroequipment::shownIds(page->fwPreEquip()), "2,-,-") << "later records move up";
    EXPECT_EQ(heroequipment::shownIds(page->fwMiddleEquips()), "1,2,3,4,5,6") << "surplus items not shown";
    EXPECT_EQ(heroequipment::shownIds(page->awPreEquip()), "-,-,-") << "an empty list hides the row";
    EXPECT_EQ(heroequipment::shownIds(page->awMiddleEquips()), "9,1,-,-,-,-");

    // Pictures are asked for at their escaped addresses (the server decodes
    // the path once).
    EXPECT_TRUE(ui::test::runUntil(
        [] { return heroequipment::requestsForPath("/files/images/green%20.jpg?v=1") > 0; }, 5000))
        << "item 9's whole address escaped, its escape escaped again";
    // The stored address holds a literal "%20". Sent as it stands, the server would decode it to a
    // space and log this path. The zero means something only after the wait above, when the
    // picture has been asked for.
    EXPECT_EQ(heroequipment::requestsForPath("/files/images/green .jpg"), 0);
}

TEST_F(HeroEquipmentInfoVCTest, BestBuildsBecomeBlocksInOrder)
{
    struct Case {
        const char *desc;
        QString name1, ids1, name2, ids2;
        QStringList names;  // blocks, top to bottom
        QStringList shown;  // each block's buttons
    };
    // A build becomes a block only if its ids are not blank, so " " counts like "". Blocks go by
    // name: when both builds share one, a single block remains and it holds the second build's
    // ids. A block has six buttons, so items seven and eight are dropped.
    const Case cases[] = {
        // Build 1's name sorts after build 2's: the order is the builds', not the names'.
        {"two builds, 1 then 2", "稳健", "1,2", "强攻", "3,4,5", {"稳健", "强攻"}, {"1,2,-,-,-,-", "3,4,5,-,-,-"}},
        {"named alike: one block of build 2", "同名", "1,2", "同名", "7,8", {"同名"}, {"7,8,-,-,-,-"}},
        {"build 1 without ids", "强攻", "", "稳健", "6", {"稳健"}, {"6,-,-,-,-,-"}},
        {"neither has ids", "强攻", " ", "稳健", "", {}, {}},
        {"more items than buttons", "满", "1,2,3,4,5,6,7,8", "", "", {"满"}, {"1,2,3,4,5,6"}},
    };
    for (const Case &c : cases) {
        auto hero = heroEquipHero();
        hero->best_equips_1_name = c.name1;
        hero->best_equips_1_eqId = c.ids1;
        hero->best_equips_2_name = c.name2;
        hero->best_equips_2_eqId = c.ids2;
        HeroEquipmentInfoVC *page = show(hero);
        std::vector<LegendEquipitem *> blocks = ui::test::findViewsOfType<LegendEquipitem>(page->legendEpView());
        QStringList names, shown;
        // Zero doubles as the mark for "no block yet": the first block must start at 0, each later
        // one 15 points below the one before.
        double lastBottom = 0;
        for (LegendEquipitem *block : blocks) {
            names << block->name()->text();
            shown << heroequipment::shownIds(block->equips());
            EXPECT_EQ(block->frame().width(), page->legendEpView()->bounds().width()) << c.desc;
            EXPECT_NEAR(block->frame().minY(), lastBottom == 0 ? 0 : lastBottom + 15, 0.01) << c.desc;
            lastBottom = block->frame().maxY();
        }
        EXPECT_EQ(names, c.names) << c.desc;
        EXPECT_EQ(shown, c.shown) << c.desc;
        // The area keeps a 15 point gap below its last block, but without blocks it must collapse
        // to nothing and not keep that gap.
        if (!blocks.empty())
            EXPECT_NEAR(page->legendEpView()->bounds().height(), lastBottom + 15, 0.01) << c.desc;
        else
            EXPECT_NEAR(page->legendEpView()->bounds().height(), 0, 0.01) << c.desc << ": an empty area";
        // The next show() overwrites the window pointer, so each case has to close its own window
        // first.
        close();
    }
}

TEST_F(HeroEquipmentInfoVCTest, InscriptionRowsByLevel)
{
    struct Case {
        const char *desc;
        QString four, five;
        QStringList titles;
        // One list of ids for each row, in the order of the titles.
        QList<QStringList> ids;
    };
    // The levels treat a trailing comma differently. At level four "401,402," gives three items,
    // the last with an empty id; at level five "501,502," gives two. A level whose list is blank
    // gets no row and no title.
    const Case cases[] = {
        {"both levels", "401,402,403", "501,502,", {"主流四级铭文", "主流五级铭文"},
         {{"401", "402", "403"}, {"501", "502"}}},
        {"a trailing comma at level four is an item", "401,402,", "", {"主流四级铭文"}, {{"401", "402", ""}}},
        {"level five alone", "", "501,", {"主流五级铭文"}, {{"501"}}},
        {"neither", "", " ", {}, {}},
    };
    // Three tiles share the screen's width less 10 points at each side. On a screen 375 points
    // wide w is about 118.33, so the third tile starts at about 246.67 and ends at 365.
    const double w = (ui::Screen::bounds().width() - 20) / 3;
    for (const Case &c : cases) {
        auto hero = heroEquipHero();
        hero->pop_inscription_four = c.four;
        hero->pop_inscription_five = c.five;
        HeroEquipmentInfoVC *page = show(hero);
        ui::View *area = page->inscriptionsView();
        const std::vector<ui::View *> rows = area->subviews();
        // Fatal, since the loop uses the row number to index the expected titles and ids. TearDown
        // still closes the window.
        ASSERT_EQ(rows.size(), size_t(c.titles.size())) << c.desc;
        for (size_t r = 0; r < rows.size(); ++r) {
            ui::View *row = rows.at(r);
            EXPECT_NE(ui::test::findViewWithText(row, c.titles.at(int(r))), nullptr) << c.desc;
            const std::vector<InscriptionItem *> items = ui::test::findViewsOfType<InscriptionItem>(row);
            EXPECT_EQ(heroEquipItemIds(items), c.ids.at(int(r))) << c.desc;
            // The title must be the row's first subview; the tiles come after it.
            ui::View *title = row->subviews().front();
            EXPECT_EQ(title->frame(), ui::Rect(10, 0, 110, 24)) << c.desc << ": the row's title";
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(items[i]->isNeedShowLine(), false) << c.desc;
                EXPECT_NEAR(items[i]->frame().minX(), 10 + double(i) * w, 0.01) << c.desc << " item " << i;
                EXPECT_NEAR(items[i]->frame().minY(), 24, 0.01) << c.desc;
                EXPECT_NEAR(items[i]->frame().width(), w, 0.01) << c.desc;
                EXPECT_NEAR(items[i]->frame().height(), 100, 0.01) << c.desc;
            }
            // 24 points of title and 100 of tile make the 124.
            EXPECT_NEAR(row->frame().height(), 124, 0.01) << c.desc << ": the last item ends the row";
            EXPECT_EQ(row->frame().width(), area->bounds().width()) << c.desc;
        }
        // Two rows take 124 + 15 + 124 = 263 points. The gap lies only between rows, so unlike the
        // best builds' area this one ends exactly at its last row.
        if (rows.size() == 2)
            EXPECT_NEAR(rows[1]->frame().minY(), rows[0]->frame().maxY() + 15, 0.01) << c.desc;
        if (!rows.empty())
            EXPECT_NEAR(rows.back()->frame().maxY(), area->bounds().height(), 0.01) << c.desc << ": ends the area";
        if (rows.size() == 1)
            EXPECT_EQ(rows.front()->frame(), area->bounds()) << c.desc << ": one row fills the area";
        close();
    }
}

TEST_F(HeroEquipmentInfoVCTest, TapsOpenTheItemOrTheSimulator)
{
    auto hero = heroEquipHero();
    hero->fw_base_equip_list = QStringLiteral("3");
    hero->best_equips_1_name = QStringLiteral("强攻");
    hero->best_equips_1_eqId = QStringLiteral("5,6");
    hero->pop_inscription_five = QStringLiteral("501");
    HeroEquipmentInfoVC *page = show(hero);
    // Read before the first tap, so no tap can account for the event.
    EXPECT_TRUE(AccountScreenChecks::recordedEvents().contains("heroWay_equipment"));

    scrollTo(page, page->fwPreEquip().first());
    ui::test::tap(page->fwPreEquip().first());
    // The cast gives null both when nothing was pushed and when another screen was, so it is
    // asserted before the data is read.
    auto *detail = dynamic_cast<EquipmentDetailVC *>(navigation->topViewController());
    ASSERT_NE(detail, nullptr) << "a section item opens its detail";
    ASSERT_NE(detail->data(), nullptr);
    EXPECT_EQ(detail->data()->id, "3");
    // Without animation the page is on top again at once, and the layout that follows puts its
    // views in place for the next scroll and tap. The detail pointer is not used again until it is
    // reassigned.
    navigation->popViewControllerAnimated(false);
    window->layoutIfNeeded();

    LegendEquipitem *block = ui::test::findViewOfType<LegendEquipitem>(page->legendEpView());
    ASSERT_NE(block, nullptr);
    scrollTo(page, block);
    // The second button of "5,6" is tapped, so the 6 expected below shows that the tapped button
    // decides, not the block's first item.
    ui::test::tap(block->equips().at(1));
    detail = dynamic_cast<EquipmentDetailVC *>(navigation->topViewController());
    ASSERT_NE(detail, nullptr) << "a best-build item opens its detail";
    EXPECT_EQ(detail->data()->id, "6");
    navigation->popViewControllerAnimated(false);
    window->layoutIfNeeded();

    InscriptionItem *item = ui::test::findViewOfType<InscriptionItem>(page->inscriptionsView());
    ASSERT_NE(item, nullptr);
    scrollTo(page, item);
    ui::test::tap(item, ui::Point(5, 5));
    EXPECT_NE(dynamic_cast<HeroInscriptionVC *>(navigation->topViewController()), nullptr)
        << "an inscription opens the simulator";
    // Just the page and the simulator: both details were popped, and the tap pushed a single
    // screen.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(HeroEquipmentInfoVCTest, TheContentScrollsToItsLastRow)
{
    auto hero = heroEquipHero();
    // Both middle rows, two best builds and both inscription levels are filled, so each part of
    // the page adds height.
    hero->fw_middle_equip_list = QStringLiteral("1,2,3,4");
    hero->best_equips_1_name = QStringLiteral("强攻");
    hero->best_equips_1_eqId = QStringLiteral("5,6");
    hero->best_equips_2_name = QStringLiteral("稳健");
    hero->best_equips_2_eqId = QStringLiteral("7");
    hero->pop_inscription_four = QStringLiteral("401,402,403");
    hero->pop_inscription_five = QStringLiteral("501,502,");
    HeroEquipmentInfoVC *page = show(hero);
    const double last = page->inscriptionsView()->frame().maxY();
    // Guards the next check, which a page collapsed to nothing could also meet.
    EXPECT_GT(last, 500);
    // The inscription area is the last part of the content, and 15 points stay free below it.
    EXPECT_NEAR(page->scrollView()->contentSize().height, last + 15, 0.01);
    EXPECT_EQ(page->scrollView()->frame(), page->view()->bounds());
}
