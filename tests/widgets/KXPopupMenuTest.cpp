/*
 * Checks a popup menu that is filled by a callback: the data source block receives an add function
 * and calls it once per row, and the items end up in dataArray() and in the table inside bgView().
 * showFromPoint puts the menu over its owner window. Taps on rows go to the didSelected block and
 * touches outside to the didCanceled block, and these decide whether the menu closes; only without
 * a cancel block does an outside touch close it by itself.
 */
#include "DelegateWindowFixture.h"

#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuCell.h"
#include "widgets/KXPopupMenuItem.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

namespace {

class KXPopupMenuTest : public DelegateWindowFixture {
protected:
    // The overflow menu of a detail screen: four rows, tags 0 to 3.
    KXPopupMenu *overflowMenu()
    {
        auto *menu = new KXPopupMenu();
        // showFromPoint takes no window, so the owner set here is what the menu is added to and
        // covers.
        menu->setOwner(window);
        menu->setDataSources([](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
            add("收藏", "个人中心_右箭头", "个人中心_右箭头-press", 0);
            add("分享", "个人中心_右箭头", "个人中心_右箭头-press", 1);
            add("夜间模式", "", "", 2);
            // This row names a picture that does not exist, while the one above has empty names;
            // both must end up without an icon.
            add("刷新", "no-such-picture", "", 3);
        });
        return menu;
    }
    static KXPopupMenuCell *row(KXPopupMenu *menu, int index)
    {
        const auto cells = ui::test::findViewsOfType<KXPopupMenuCell>(menu->tableView());
        for (KXPopupMenuCell *cell : cells) {
            // Cells are matched by their item, so the order in which the search finds them does
            // not matter. An index out of range gives a null item from value(), and the result is
            // null when no cell holds the wanted item.
            if (cell->item() == menu->dataArray().value(index))
                return cell;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(KXPopupMenuTest, FourItemsMakeABoxOfFourRowsPlacedByThePointAlone)
{
    KXPopupMenu *menu = overflowMenu();
    const double w = ui::Screen::bounds().width();
    menu->showFromPoint(ui::Point(w - 30, 72));
    EXPECT_EQ(menu->superview(), window);
    EXPECT_EQ(menu->frame(), window->bounds()) << "it covers the window";
    const ui::Rect box = menu->bgView()->frame();
    EXPECT_NEAR(box.width(), 120, 0.01);
    // Four rows of 36 make 144, and the frame around them adds 15, which gives 159. The table
    // starts 10 from the top, leaving 5 below it. For a point at w - 30 the box runs from w - 126
    // to w - 6.
    EXPECT_NEAR(box.height(), 159, 0.01);
    EXPECT_NEAR(box.x(), w - 126, 0.01);
    EXPECT_NEAR(box.maxX(), w - 6, 0.01);
    EXPECT_NEAR(box.y(), 72, 0.01);
    ASSERT_NE(row(menu, 0), nullptr);
    EXPECT_NEAR(row(menu, 0)->frame().height(), 36, 0.01);
    EXPECT_NEAR(menu->tableView()->frame().y(), 10, 0.01);

    const auto &items = menu->dataArray();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1]->tag, 1);
    EXPECT_FALSE(items[0]->normalImage.isNull());
    EXPECT_TRUE(items[2]->normalImage.isNull()) << "no name, no icon";
    EXPECT_TRUE(items[3]->normalImage.isNull()) << "an unknown name, no icon";
    EXPECT_EQ(items[0]->normalColor, KXAppEngine::colorForColorKey("T10"));
    EXPECT_EQ(items[0]->highlightedColor, KXAppEngine::colorForColorKey("T7"));
    EXPECT_EQ(row(menu, 2)->button()->title(ui::ControlStateNormal), "夜间模式") << "the title alone";
    EXPECT_TRUE(row(menu, 2)->button()->image(ui::ControlStateNormal).isNull());
    menu->dismiss();
}

TEST_F(KXPopupMenuTest, EveryTapOnARowIsReportedAndTheMenuStaysUntilTheBlockDismissesIt)
{
    KXPopupMenu *menu = overflowMenu();
    QList<qint64> chosen;
    // The blocks hold references to chosen and cancels, so these locals must live as long as the
    // menu can call them.
    menu->setDidSelected([&](KXPopupMenu *, const std::shared_ptr<KXPopupMenuItem> &item) { chosen << item->tag; });
    int cancels = 0;
    menu->setDidCanceled([&](KXPopupMenu *) { ++cancels; });
    menu->showFromPoint(ui::Point(345, 72));
    ui::test::tap(row(menu, 1));
    // Tapping the row that was already chosen must be reported again, so the list holds 1 twice.
    ui::test::tap(row(menu, 1));
    EXPECT_EQ(chosen, (QList<qint64>{1, 1}));
    EXPECT_EQ(menu->superview(), window) << "a choice leaves the menu up";
    EXPECT_EQ(cancels, 0);

    // The box starts at y 72 and is 159 high, so it ends at 231 and a touch at y 400 is well
    // outside.
    ui::test::tap(menu, ui::Point(20, 400));
    EXPECT_EQ(cancels, 1) << "a touch outside the list";
    EXPECT_EQ(menu->superview(), window) << "the block decides";

    // The new block takes the place of the first one, and this one closes the menu itself.
    menu->setDidSelected([&](KXPopupMenu *m, const std::shared_ptr<KXPopupMenuItem> &item) {
        chosen << item->tag;
        m->dismiss();
    });
    ui::test::tap(row(menu, 3));
    EXPECT_EQ(chosen.back(), 3);
    // The menu is still read after dismiss(), so closing must not destroy it at once.
    EXPECT_EQ(menu->superview(), nullptr);
}

TEST_F(KXPopupMenuTest, WithoutACancelBlockATouchOutsideDismisses)
{
    KXPopupMenu *menu = overflowMenu();
    menu->showFromPoint(ui::Point(345, 72));
    ui::test::tap(menu, ui::Point(20, 400));
    EXPECT_EQ(menu->superview(), nullptr);
}

TEST_F(KXPopupMenuTest, WithoutDataSourcesTheFrameShowsAloneAndEarlierRowsStay)
{
    auto *empty = new KXPopupMenu();
    empty->setOwner(window);
    empty->showFromPoint(ui::Point(200, 100));
    // With no rows only the frame's 15 points of height remain.
    EXPECT_NEAR(empty->bgView()->frame().height(), 15, 0.01);
    EXPECT_TRUE(empty->dataArray().isEmpty());
    empty->dismiss();

    KXPopupMenu *menu = overflowMenu();
    menu->reloadData();
    // An empty function removes the data source. Reloading without one must leave dataArray() as
    // it was, not clear it.
    menu->setDataSources({});
    menu->reloadData();
    EXPECT_EQ(menu->dataArray().size(), 4) << "the rows of the earlier fill";
}

TEST_F(KXPopupMenuTest, ATouchedRowShowsItsHighlightedIconAndColour)
{
    KXPopupMenu *menu = overflowMenu();
    menu->showFromPoint(ui::Point(345, 72));
    KXPopupMenuCell *cell = row(menu, 0);
    ASSERT_NE(cell, nullptr);
    // Highlighting the cell has to pass on to its button, which then picks the T7 colour.
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->button()->isHighlighted());
    EXPECT_EQ(cell->button()->currentTitleColor(), KXAppEngine::colorForColorKey("T7"));
    cell->setHighlighted(false);
    EXPECT_FALSE(cell->button()->isHighlighted());
    menu->dismiss();
}
