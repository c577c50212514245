// The equipment list: its titles and pages from the reader's tables, the
// order of the items, which page shows an item, the grid's geometry on three
// phone sizes, the bar following the pages and the pages following the bar,
// and both kinds of taps on an item opening its detail.

#include "EquipmentScreenFixture.h"

#include "herodb/EquipmentDetailVC.h"
#include "herodb/EquipmentListCell.h"
#include "herodb/EquipmentListVC.h"
#include "herodb/HeroAndEquipmentCommonVC.h"
#include "herodb/HeroScreens.h"
#include "herodb/SegmentView.h"

#include "../core/QStringPrinter.h"

#include "foundation/ClassRegistry.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using equipmenttest::item;

// Turns records into their ids so that a failed comparison prints readable lists. A null record
// becomes "null" instead of being dereferenced.
QStringList equipmentListIds(const QList<HeroAndEquipmentCommonVC::Item> &items)
{
    QStringList ids;
    for (const auto &record : items)
        ids << (record ? record->id : QStringLiteral("null"));
    return ids;
}

class EquipmentListVCTest : public equipmenttest::EquipmentScreenFixture {
protected:
    // Opens a new list at the root of a new host. Opening again closes the host before it, so a
    // list returned earlier must not be used after the next call.
    EquipmentListVC *openList(const ui::Size &size = ui::Size(375, 667))
    {
        auto *list = new EquipmentListVC();
        openWith(list, size);
        return list;
    }
};

} // namespace

TEST_F(EquipmentListVCTest, MadeByItsRegisteredNameFromThePackOnePagePerType)
{
    // The classes have to be registered before one can be made by its name on the next line.
    ASSERT_TRUE(HeroScreens::registerAll());
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("EquipmentListVC");
    // The navigation controller takes a plain pointer, so the unique_ptr gives up its hold here.
    auto *list = dynamic_cast<EquipmentListVC *>(made.release());
    ASSERT_NE(list, nullptr);
    openWith(list);

    HeroAndEquipmentCommonVC *grid = list->commonVC();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(list->title().isEmpty()) << "the list sets no title of its own";
    EXPECT_EQ(grid->type(), 1);
    EXPECT_EQ(grid->segmentTitles(), QStringList({"攻击", "法术", "防御", "移动", "打野"}));
    // Both sizes are asserted, not just expected, because the lines below index into the pages.
    ASSERT_EQ(grid->pages().size(), 5);
    ASSERT_EQ(grid->segmentView()->buttonArray().size(), 5u);
    EXPECT_EQ(grid->parentViewController(), list);
    // The pack's attack items 1101..1104 at 250, 300, 900, 2100.
    EXPECT_EQ(equipmentListIds(grid->itemsOfPage(0)), QStringList({"1101", "1102", "1103", "1104"}));
    // The fifth page, index 4, belongs to the last title, and its items come from a different type
    // than those of page 0, so the pages do not all show one list.
    EXPECT_EQ(equipmentListIds(grid->itemsOfPage(4)), QStringList({"1501", "1502", "1503", "1504"}));
    // The collection view's own count has to agree with the four ids that itemsOfPage gave for the
    // same page.
    EXPECT_EQ(grid->pages().at(0)->numberOfItems(0), 4);
}

TEST_F(EquipmentListVCTest, ItemsGoByPriceThenIdAndATextWithoutANumberCountsZero)
{
    // The tables are replaced before the list is opened. The rows are deliberately out of order,
    // and three of them cost 300, so the id has to break the tie as a number: 9, 12, 30. Compared
    // as text it would be "12", "30", "9".
    equipmenttest::useTables({"攻击"}, {
                                           item("30", "1", "300"),
                                           item("12", "1", "300"),
                                           item("7", "1", "abc"),
                                           item("2", "1", " 250"),
                                           item("5", "1", "-5"),
                                           item("9", "1", "300元"),
                                           item("abc", "1", "0"),
                                           item("1", "1", "0"),
                                       });
    EquipmentListVC *list = openList();
    // "abc" and "0" are both 0; id "abc" is 0 too and so comes before id 1;
    // "-5" is the smallest; " 250" reads as 250; "300元" as 300.
    EXPECT_EQ(equipmentListIds(list->commonVC()->dataArray()),
              QStringList({"5", "abc", "1", "7", "2", "9", "12", "30"}));
    // Every item here has type 1 and there is one title, so the page filters nothing out and must
    // keep the order of the whole list.
    EXPECT_EQ(equipmentListIds(list->commonVC()->itemsOfPage(0)), equipmentListIds(list->commonVC()->dataArray()));
}

TEST_F(EquipmentListVCTest, AnItemShowsOnThePagesWhoseTitleSitsAtItsTypesPosition)
{
    // A type as the record's text, with the indexes of the pages that must show it; an empty list
    // means that it shows on none.
    struct Case {
        const char *type;
        QList<int> pages;
    };
    // Titles by type id 1..4; types 1 and 3 share a name.
    const Case cases[] = {
        {"1", {0, 2}}, {"3", {0, 2}}, {"2", {1}}, {"4", {3}}, {"0", {}},
        {"5", {}},     {"", {}},      {"x", {}},  {"-1", {}}, {" 4", {3}},
    };
    // Ids start at 100 and prices at 10, both rising with the case, so sorting keeps the order of
    // the cases: the first is id 100, type "1", price 10.
    QList<std::shared_ptr<EquipmentInfoData>> items;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        items << item(QString::number(100 + i), cases[i].type, QString::number(10 + i));
    // A type id picks the title at its position, counted from 1, and the item shows on each page
    // bearing that title. Type 3 picks the third title, "攻击", which is also the first, so it shows
    // on pages 0 and 2. Type 5 lies past the four titles and shows nowhere, while " 4" reads as 4
    // and shows on page 3.
    equipmenttest::useTables({"攻击", "法术", "攻击", "移动"}, items);
    EquipmentListVC *list = openList();
    HeroAndEquipmentCommonVC *grid = list->commonVC();
    ASSERT_EQ(grid->pages().size(), 4);
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(::testing::Message() << "equip_type \"" << cases[i].type << "\"");
        const QString id = QString::number(100 + i);
        // Each page is checked for absence as well as presence, so an item that turns up on a page
        // too many fails too.
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(equipmentListIds(grid->itemsOfPage(page)).contains(id), cases[i].pages.contains(page))
                << "page " << page;
    }
    // The page's dictionary holds its title alone.
    const auto attack = grid->rangeArrayWithTitle("攻击");
    // The ids are those of the first two cases, types 1 and 3, which reach this title through
    // different positions.
    ASSERT_EQ(attack.size(), 1);
    EXPECT_EQ(equipmentListIds(attack.value("攻击")), QStringList({"100", "101"}));
}

TEST_F(EquipmentListVCTest, AnotherKindKeepsTheGivenOrderAndShowsEveryItemOnEveryPage)
{
    // The grid is used on its own here, without a window, since only its data methods are called.
    HeroAndEquipmentCommonVC grid;
    grid.setType(0);
    grid.setSegmentTitles({"攻击", "法术"});
    grid.setDataArray({item("30", "2", "900"), item("1", "9", "10"), item("12", "", "abc")});
    // Sorted by price the ids would read 12, 1, 30 (0, 10 and 900), so this order can only come
    // from leaving the list as given.
    const QStringList given({"30", "1", "12"});
    EXPECT_EQ(equipmentListIds(grid.dataArray()), given) << "not sorted";
    // The third title is not among the segments, and still gives an entry with every item, which
    // shows that the title is not looked up for this kind.
    for (const QString &title : {QStringLiteral("攻击"), QStringLiteral("法术"), QStringLiteral("无")}) {
        const auto page = grid.rangeArrayWithTitle(title);
        ASSERT_EQ(page.size(), 1) << title.toStdString();
        EXPECT_EQ(equipmentListIds(page.value(title)), given) << title.toStdString() << ": no type filter";
    }
}

TEST_F(EquipmentListVCTest, NoTypesNoPagesAndATypeWithoutItemsAnEmptyPage)
{
    // The item has type 1, but without any types there is no title for it to match, so neither a
    // page nor a button may appear.
    equipmenttest::useTables({}, {item("1", "1", "10")});
    EquipmentListVC *empty = openList();
    EXPECT_TRUE(empty->commonVC()->pages().isEmpty());
    EXPECT_TRUE(empty->commonVC()->segmentView()->buttonArray().empty());

    // Opening the second list closes the first one's host, so the checks on the first are finished
    // before this point.
    equipmenttest::useTables({"攻击", "法术"}, {item("1", "1", "10")});
    EquipmentListVC *list = openList();
    ASSERT_EQ(list->commonVC()->pages().size(), 2);
    // The page exists because its title does; having no items only leaves it empty.
    EXPECT_EQ(list->commonVC()->pages().at(1)->numberOfItems(0), 0);
}

TEST_F(EquipmentListVCTest, TheGridScalesToThePhone)
{
    struct Case {
        ui::Size screen;
        double barHeight, top, side, itemWidth, itemHeight, rowSpacing, pagingHeight;
    };
    // Horizontal measures scale with the width over 375: 24 * 320 / 375 = 20.48 and 60 * 320 / 375
    // = 51.2. The item keeps its 60 to 107 shape, so it is about 91.3 high. The bar, the top inset
    // and the row spacing scale with the height over 667: 41 * 568 / 667 is about 34.9. The paging
    // area is what remains of the screen after the bar and a fixed 64 points.
    const Case cases[] = {
        {ui::Size(375, 667), 41, 19, 24, 60, 107, 19, 667 - 41 - 64},
        {ui::Size(320, 568), 41 * 568.0 / 667, 19 * 568.0 / 667, 20.48, 51.2, 51.2 * 107 / 60, 19 * 568.0 / 667,
         568 - 41 * 568.0 / 667 - 64},
        // 480 tall: bar and insets as on a 568-point phone, the paging area on the real 480.
        {ui::Size(320, 480), 41 * 568.0 / 667, 19 * 568.0 / 667, 20.48, 51.2, 51.2 * 107 / 60, 19 * 568.0 / 667,
         480 - 41 * 568.0 / 667 - 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.width << "x" << c.screen.height);
        EquipmentListVC *list = openList(c.screen);
        HeroAndEquipmentCommonVC *grid = list->commonVC();
        const double w = c.screen.width;
        EXPECT_NEAR(grid->segmentView()->frame().height(), c.barHeight, 1e-4);
        EXPECT_NEAR(grid->segmentView()->frame().width(), w, 1e-4);
        const ui::Rect paging = grid->bgScrollView()->frame();
        EXPECT_NEAR(paging.y(), c.barHeight, 1e-4);
        EXPECT_NEAR(paging.height(), c.pagingHeight, 1e-4);
        // The bundle's five types lie side by side, each page as wide as the screen.
        EXPECT_NEAR(grid->bgScrollView()->contentSize().width, w * 5, 1e-4);
        EXPECT_TRUE(grid->bgScrollView()->isPagingEnabled());
        EXPECT_NEAR(grid->itemSize().width, c.itemWidth, 1e-4);
        EXPECT_NEAR(grid->itemSize().height, c.itemHeight, 1e-4);
        EXPECT_NEAR(grid->sectionInsets().top, c.top, 1e-4);
        EXPECT_NEAR(grid->sectionInsets().left, c.side, 1e-4);
        EXPECT_NEAR(grid->sectionInsets().right, c.side, 1e-4);
        EXPECT_EQ(grid->sectionInsets().bottom, 0);
        EXPECT_NEAR(grid->minimumLineSpacing(), c.rowSpacing, 1e-4);
        // The minimum gap is not scaled. On the 375-point phone four items and three gaps need 270
        // of the 327 points between the insets; a fifth would need 340, hence four in a row.
        EXPECT_EQ(grid->minimumItemSpacing(), 10);

        // The laid-out cells of the second page where the insets put them.
        ui::CollectionView *page = grid->pages().at(1);
        EXPECT_NEAR(page->frame().x(), w, 1e-4);
        EXPECT_NEAR(page->frame().height(), c.pagingHeight, 1e-4);
        // The cells exist only once the page has been laid out, so this comes before asking for
        // them.
        page->layoutIfNeeded();
        ui::CollectionViewCell *first = page->cellForItem(ui::IndexPath::forItem(0, 0));
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->frame().x(), c.side, 1e-6);
        EXPECT_NEAR(first->frame().y(), c.top, 1e-6);
        EXPECT_NEAR(first->frame().width(), c.itemWidth, 1e-6);
        EXPECT_NEAR(first->frame().height(), c.itemHeight, 1e-6);
        ui::CollectionViewCell *fourth = page->cellForItem(ui::IndexPath::forItem(3, 0));
        ASSERT_NE(fourth, nullptr);
        EXPECT_NEAR(fourth->frame().y(), c.top, 1e-6) << "four items share the first row";
        // The page ends 20 points below its last row.
        EXPECT_NEAR(page->contentSize().height, c.top + c.itemHeight + 20, 1e-6);
    }
}

TEST_F(EquipmentListVCTest, HalfAPageSwipedSwitchesTheSegment)
{
    EquipmentListVC *list = openList();
    HeroAndEquipmentCommonVC *grid = list->commonVC();
    ui::ScrollView *paging = grid->bgScrollView();
    EXPECT_EQ(grid->segmentView()->selectedIndex(), 0);

    // Under the finger, step by step across half a page: the bar switches
    // exactly when half of the next page shows. Points on the grid's view,
    // which does not scroll with the pages.
    ui::View *surface = grid->view();
    const double y = paging->frame().y() + paging->frame().height() / 2;
    // The drag starts near the right edge to leave room for 300 points of travel to the left, well
    // over the 187.5 that make half a page.
    ui::test::press(surface, ui::Point(360, y));
    bool sawBefore = false, sawAfter = false;
    double x = 360;
    for (; x >= 60; x -= 8) {
        ui::test::moveTo(surface, ui::Point(x, y));
        const double offset = paging->contentOffset().x;
        // The expected segment is worked out from the real offset after every move, not from the
        // finger's position, so it holds even if the page lags behind the finger.
        EXPECT_EQ(grid->segmentView()->selectedIndex(), offset >= 187.5 ? 1 : 0) << "at offset " << offset;
        // These flags prove that the drag was seen on both sides of the halfway mark; without them
        // the loop would also pass if the page hardly moved.
        sawBefore |= offset > 100 && offset < 187.5;
        sawAfter |= offset >= 187.5;
    }
    EXPECT_TRUE(sawBefore) << "the drag passed through less than half a page";
    EXPECT_TRUE(sawAfter) << "the drag passed half a page";
    ui::test::release(surface, ui::Point(x, y));
    // The result of the wait is left unused because the next line checks the offset itself and
    // prints it when the page has not settled.
    ui::test::runUntil([&] { return paging->contentOffset().x == 375; }, 3000);
    EXPECT_EQ(paging->contentOffset().x, 375) << "the page settles";
    EXPECT_EQ(grid->segmentView()->selectedIndex(), 1);

    // A page's own vertical scrolling tells the bar nothing.
    grid->pages().at(1)->setContentOffset(ui::Point(0, 30));
    // The page's own horizontal offset is 0 here, so a bar that listened to every scroll view
    // would have fallen back to segment 0.
    EXPECT_EQ(grid->segmentView()->selectedIndex(), 1);
}

TEST_F(EquipmentListVCTest, ASegmentTapJumpsToItsPageUnanimated)
{
    EquipmentListVC *list = openList();
    HeroAndEquipmentCommonVC *grid = list->commonVC();
    // Animations would finish at once here: show that none is asked for.
    ui::Animation::setCompleteImmediately(false);
    ui::test::tap(grid->segmentView()->buttonArray().at(3));
    // No event loop runs between the tap and this check, so an animated jump would still be on its
    // way to 1125.
    EXPECT_EQ(grid->bgScrollView()->contentOffset().x, 375 * 3) << "there at once, without a frame in between";
    EXPECT_EQ(grid->segmentView()->selectedIndex(), 3);
    // Puts back the setting that the fixture made for the test.
    ui::Animation::setCompleteImmediately(true);
}

TEST_F(EquipmentListVCTest, TheIconAndTheRestOfTheCellBothOpenTheItem)
{
    EquipmentListVC *list = openList();
    ui::CollectionView *page = list->commonVC()->pages().at(0);
    page->layoutIfNeeded();
    // Items are sorted by price, so index 2 is the third cheapest attack item, the one at 900.
    auto *cell = dynamic_cast<EquipmentListCell *>(page->cellForItem(ui::IndexPath::forItem(2, 0)));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->record());
    EXPECT_EQ(cell->record()->id, "1103");
    EXPECT_EQ(cell->euipName()->text(), "寒光长剑");
    EXPECT_EQ(cell->priceLabel()->text(), "900");

    struct Tap {
        const char *where;
        std::function<void()> tap;
    };
    // The two taps take different routes: the first goes to the button, the second to the cell
    // itself, at mid width and 4 points above its bottom edge, where the button does not reach.
    const Tap taps[] = {
        {"the icon button", [&] { ui::test::tap(cell->equipentImage()); }},
        {"the name under it", [&] { ui::test::tap(cell, ui::Point(cell->bounds().width() / 2,
                                                                    cell->bounds().height() - 4)); }},
    };
    for (const Tap &t : taps) {
        SCOPED_TRACE(t.where);
        t.tap();
        // The call to top() lets the navigation settle before the screen is looked at.
        auto *detail = dynamic_cast<EquipmentDetailVC *>(top());
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(detail->data());
        EXPECT_EQ(detail->data()->id, "1103");
        // Two screens are the list and one detail. A tap answered by both the button and the cell
        // would push a second detail and make three.
        EXPECT_EQ(stack().size(), 2u) << "one screen pushed per tap";
        // The detail is popped so that the next tap starts from the list again; the cell is
        // reused, which is why the list must be back on top before going on.
        navigation->popViewControllerAnimated(false);
        settle();
        ASSERT_EQ(top(), list);
    }
}
