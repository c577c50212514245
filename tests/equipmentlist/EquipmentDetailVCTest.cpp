// The equipment detail: the related lists a record gives, the sections and
// their headers and footers, the related items' rows of four, the header's
// texts and looks, and the back button leaving a whole chain of details for
// the list or hero screen below it.

#include "EquipmentScreenFixture.h"

#include "herodb/EquipmentButton.h"
#include "herodb/EquipmentDetailVC.h"
#include "herodb/EquipmentListVC.h"
#include "herodb/EquipmentRelationshipCell.h"
#include "herodb/HeroAndEquipmentCommonVC.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/HeroStoryCell.h"

#include "../core/QStringPrinter.h"

#include "core/kxconfig.h"
#include "ui/collection/CollectionView.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using equipmenttest::item;

// The hero screen as the hero grid pushes it: with the pack's hero 101.
HeroDetailVC *equipmentDetailHeroScreen()
{
    auto *hero = new HeroDetailVC();
    // The lookup takes a list of ids and returns a list of records; value(0) picks the only one
    // asked for.
    hero->setData(ModelDataManager::shareManager().getAssociatedHerosInfoByIds("101").value(0));
    return hero;
}

// Asks for each section's header directly, without relying on which headers are scrolled into
// view. A header without a label is listed as "?", so it fails the comparison and does not crash.
QStringList equipmentDetailHeaderTexts(EquipmentDetailVC *detail)
{
    QStringList texts;
    ui::TableView *table = detail->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        ui::View *header = detail->viewForHeaderInSection(*table, s);
        const auto labels = ui::test::findViewsOfType<ui::Label>(header);
        texts << (labels.empty() ? QStringLiteral("?") : labels.front()->text());
        // The view is created for the caller, who has to delete it. Its label goes with it, so the
        // text is copied out first.
        delete header;
    }
    return texts;
}

class EquipmentDetailVCTest : public equipmenttest::EquipmentScreenFixture {
protected:
    // The detail of the record on top of `below` (a bare screen when none).
    EquipmentDetailVC *openDetail(const std::shared_ptr<EquipmentInfoData> &record,
                                  const ui::Size &size = ui::Size(375, 667))
    {
        // Each call starts over with a bare root screen, so a test can open several details in
        // turn without one lying on top of another.
        openWith(new ui::ViewController(), size);
        auto *detail = new EquipmentDetailVC();
        // The record must be set before the push, because the table is built when the screen first
        // appears and takes its sections from the record.
        detail->setData(record);
        navigation->pushViewController(detail, false);
        settle();
        return detail;
    }
    // Gives the single row of a related section, or null when that row is not on screen or is
    // another kind of cell. The layout runs first so that the cells exist when they are asked for.
    EquipmentRelationshipCell *relatedCell(EquipmentDetailVC *detail, int section)
    {
        ui::TableView *table = detail->tableView();
        table->layoutIfNeeded();
        return dynamic_cast<EquipmentRelationshipCell *>(table->cellForRow(ui::IndexPath::forRow(0, section)));
    }
};

} // namespace

TEST_F(EquipmentDetailVCTest, SectionsFollowTheRelatedListsTheRecordHas)
{
    struct Case {
        const char *what, *base, *skip;
        QStringList lists, headers;
    };
    // The base list always comes before the upgrades, and an empty one is left out. With no base
    // list the upgrades move up to section 1, so a section's title depends on which lists exist
    // and not on its number alone.
    const Case cases[] = {
        {"both lists", "1101,1102", "1104", {"1101,1102", "1104"}, {"描述", "基础装备", "升级装备"}},
        {"upgrades only", "", "1103", {"1103"}, {"描述", "升级装备"}},
        {"built from only", "1103", "", {"1103"}, {"描述", "基础装备"}},
        {"neither", "", "", {}, {"描述"}},
        // Not empty, so a section, but only spaces: judged empty for the title.
        {"a base list of spaces", "  ", "1103", {"  ", "1103"}, {"描述", "升级装备", "升级装备"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EquipmentDetailVC *detail = openDetail(item("9001", "1", "100", "试剑", c.base, c.skip));
        EXPECT_EQ(detail->associateEquipArray(), c.lists);
        ASSERT_NE(detail->tableView(), nullptr);
        // One more than the lists, for the description, which is always section 0.
        EXPECT_EQ(detail->tableView()->numberOfSections(), c.lists.size() + 1);
        for (int s = 0; s < detail->tableView()->numberOfSections(); ++s)
            EXPECT_EQ(detail->tableView()->numberOfRows(s), 1);
        EXPECT_EQ(equipmentDetailHeaderTexts(detail), c.headers);
        // Even with both lists the sections end at 2, so 3 is out of range in every case and must
        // give an empty title.
        EXPECT_EQ(detail->headerTitleForSection(3), "") << "past the lists";
    }
}

TEST_F(EquipmentDetailVCTest, TheHeaderTitleBackButtonAndTableAsDesigned)
{
    EquipmentDetailVC *detail = openDetail(item("1103", "1", "900", "寒光长剑", "1101,1102", "1104"));
    EXPECT_EQ(detail->title(), "装备详情");
    const ui::BarButtonItems &left = detail->navigationItem()->leftBarButtonItems();
    // The left side holds two items, and the back button sits in the custom view of the second.
    ASSERT_EQ(left.size(), 2u);
    ASSERT_NE(left.at(1)->customView(), nullptr);
    EXPECT_EQ(left.at(1)->customView()->frame().width(), 50);

    EXPECT_EQ(detail->equipmentName()->text(), "寒光长剑");
    EXPECT_EQ(detail->priceLabel()->text(), "900");
    EXPECT_EQ(detail->equipmentName()->font(), ui::Font::systemFont(18));
    EXPECT_EQ(detail->priceLabel()->font(), ui::Font::systemFont(14));
    EXPECT_EQ(kxconfig::configText(detail->equipmentName()), "ST2");
    EXPECT_EQ(kxconfig::configText(detail->priceLabel()), "ST3");
    for (ui::Label *label : {detail->equipmentName(), detail->priceLabel()}) {
        // The shadow's opacity is 0.7, put on the 0 to 255 scale and rounded as the colour stores
        // it.
        EXPECT_EQ(label->textShadowColor().alpha(), qRound(255 * 0.7));
        EXPECT_EQ(label->textShadowOffset().height, 1);
    }
    EXPECT_FALSE(detail->equipmentImage()->adjustsImageWhenHighlighted());

    const ui::Rect table = detail->tableView()->frame();
    EXPECT_EQ(table.y(), detail->headerView()->frame().maxY());
    // The table starts right below the header view and takes the rest of the 667 points, less 64.
    EXPECT_EQ(table.height(), 667 - detail->headerView()->frame().height() - 64);
    EXPECT_FALSE(detail->tableView()->allowsSelection());
    EXPECT_EQ(kxconfig::configBackground(detail->tableView()), "B3");
    // These are the design values, met unscaled because the screen here is the 375 by 667 they are
    // designed for. The next test checks them at another size.
    EXPECT_NEAR(detail->tableView()->sectionHeaderHeight(), 38, 1e-9);
    EXPECT_NEAR(detail->tableView()->sectionFooterHeight(), 10, 1e-9);

    // Headers (0, 0, W, 38) with the label at (11, 9, 100, 20); footers for all but the last section.
    ui::View *header = detail->viewForHeaderInSection(*detail->tableView(), 1);
    EXPECT_EQ(header->frame(), ui::Rect(0, 0, 375, 38));
    EXPECT_EQ(kxconfig::configBackground(header), "B5");
    const auto labels = ui::test::findViewsOfType<ui::Label>(header);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front()->frame(), ui::Rect(11, 9, 100, 20));
    EXPECT_EQ(kxconfig::configText(labels.front()), "T3");
    delete header;
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        ui::View *footer = detail->viewForFooterInSection(*detail->tableView(), s);
        // The last section gets a footer with an empty rectangle and not a null pointer, so it is
        // still a view that has to be deleted.
        EXPECT_EQ(footer->frame(), s == 2 ? ui::Rect() : ui::Rect(0, 0, 375, 10));
        if (s < 2)
            EXPECT_EQ(kxconfig::configBackground(footer), "B3");
        delete footer;
    }

    // The description row shows the record's text.
    detail->tableView()->layoutIfNeeded();
    auto *story = dynamic_cast<HeroStoryCell *>(detail->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->heroStory()->text(), "描述1103");
}

// Six ids are given and one is unknown, so five buttons remain. The fifth has to wrap, which makes
// this the smallest case with a second row.
TEST_F(EquipmentDetailVCTest, FiveRelatedItemsMakeARowOfFourAndOneAtTheLeftMargin)
{
    for (const ui::Size size : {ui::Size(375, 667), ui::Size(320, 480)}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        const double w = size.width;
        // Vertical sizes are scaled as if a screen of 480 or less were 568 high. For the 320 by
        // 480 screen a section header is thus 38 * 568 / 667, about 32.4, and not 27.3.
        const double h = size.height <= 480 ? 568 : size.height;
        EquipmentDetailVC *detail =
            openDetail(item("9001", "1", "1", "测试", "1101,1102,nope,1103,1104,1201", ""), size);
        EXPECT_NEAR(detail->tableView()->sectionHeaderHeight(), 38 * h / 667, 1e-9);
        EXPECT_NEAR(detail->tableView()->sectionFooterHeight(), 10 * h / 667, 1e-9);
        EXPECT_EQ(detail->tableView()->frame().height(), size.height - detail->headerView()->frame().height() - 64)
            << "the table on the real height";
        EquipmentRelationshipCell *cell = relatedCell(detail, 1);
        ASSERT_NE(cell, nullptr);
        const auto buttons = ui::test::findViewsOfType<EquipmentButton>(cell->contentView());
        ASSERT_EQ(buttons.size(), 5u) << "the unknown id is left out";
        QStringList names;
        for (EquipmentButton *b : buttons)
            names << b->equipName()->text();
        // The buttons follow the order of the ids in the record, and the unknown one leaves no
        // hole between its neighbours.
        EXPECT_EQ(names, QStringList({"铁刃", "短弓", "寒光长剑", "破晓之锋", "咒文书"}));

        const double bw = EquipmentButton::DesignWidth;
        const double bh = EquipmentButton::DesignHeight;
        const double margin = 17 * w / 375;
        // Four buttons keep their design width, and the three gaps between them share what the
        // margins leave. At a width of 320 the margin is 17 * 320 / 375, about 14.5, so the gaps
        // shrink while the buttons do not.
        const double gap = (w - 4 * bw - 2 * margin) / 3;
        const double rowGap = 15 * h / 667;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(buttons.at(i)->frame().x(), margin + i * (bw + gap), 1e-4) << i;
            EXPECT_NEAR(buttons.at(i)->frame().y(), rowGap, 1e-4) << i;
        }
        EXPECT_NEAR(buttons.at(3)->frame().maxX(), w - margin, 1e-4) << "equal side margins";
        // Index 4 is the first button of the second row. It starts at the left margin and is not
        // centred, one button height and one row gap below the first row.
        EXPECT_NEAR(buttons.at(4)->frame().x(), margin, 1e-4);
        EXPECT_NEAR(buttons.at(4)->frame().y(), rowGap + bh + rowGap, 1e-4);
        // Two rows need three gaps: above, between and below. The table's row height must equal
        // this figure, or the second row would be cut off or leave a blank strip.
        EXPECT_NEAR(cell->cellHeight(), 3 * rowGap + 2 * bh, 1e-4) << "bottom margin as the top one";
        EXPECT_NEAR(detail->tableView()->rectForRow(ui::IndexPath::forRow(0, 1)).height(), cell->cellHeight(), 1e-4);
        EXPECT_NEAR(cell->bottomLine()->frame().maxY(), cell->bounds().height(), 1e-9) << "line along the bottom";
        // The line hangs on the cell itself, so a search of the content view, as for the buttons
        // above, does not meet it.
        EXPECT_EQ(cell->bottomLine()->superview(), cell) << "outside the content view";
    }
}

TEST_F(EquipmentDetailVCTest, AListOfUnknownIdsKeepsItsSectionWithTheMeasuredItemHeight)
{
    // The shared prototype has measured items by now in this process or does so here.
    EquipmentDetailVC *measured = openDetail(item("9001", "1", "1", "测", "1101", ""));
    ASSERT_NE(relatedCell(measured, 1), nullptr);
    EquipmentDetailVC *detail = openDetail(item("9002", "1", "1", "空", "nope,none", ""));
    ASSERT_EQ(detail->tableView()->numberOfSections(), 2) << "the section stays";
    EquipmentRelationshipCell *cell = relatedCell(detail, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->equipments().isEmpty());
    // The row is as high as one with a single line of items: a gap of 15 above and below plus one
    // button. Without the kept measurement there would be no button to take the height from.
    EXPECT_NEAR(detail->tableView()->rectForRow(ui::IndexPath::forRow(0, 1)).height(),
                2 * 15 + EquipmentButton::DesignHeight, 1e-6);
}

TEST_F(EquipmentDetailVCTest, BackFromAChainOfRelatedItemsLandsOnTheScreenBelowIt)
{
    struct Case {
        const char *from;
        // A function and not a finished screen, so that each controller is created only when its
        // own case runs.
        std::function<ui::ViewController *()> make;
    };
    const Case cases[] = {
        {"the equipment list", [] { return new EquipmentListVC(); }},
        {"a hero's equipment page", [] { return equipmentDetailHeroScreen(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        ui::ViewController *bottom = c.make();
        // The screen under test becomes the root, so the final stack size of 1 means that nothing
        // but it is left.
        openWith(bottom);
        auto *first = new EquipmentDetailVC();
        first->setData(item("9001", "1", "1", "起点", "1101", ""));
        navigation->pushViewController(first, false);
        ASSERT_EQ(top(), first);

        // Related item, then that item's related item: three details.
        EquipmentRelationshipCell *cell = relatedCell(first, 1);
        ASSERT_NE(cell, nullptr);
        // The tap goes to the icon inside the first related button. 9001 leads to 1101, and the
        // first item in 1101's own list leads on to 1103.
        ui::test::tap(ui::test::findViewsOfType<EquipmentButton>(cell->contentView()).front()->equipIcon());
        auto *second = dynamic_cast<EquipmentDetailVC *>(top());
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        EXPECT_EQ(second->data()->id, "1101");
        cell = relatedCell(second, 1);
        ASSERT_NE(cell, nullptr);
        ui::test::tap(ui::test::findViewsOfType<EquipmentButton>(cell->contentView()).front()->equipIcon());
        auto *third = dynamic_cast<EquipmentDetailVC *>(top());
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third->data()->id, "1103");
        // The bottom screen and three details. Without this check the jump back might be proved on
        // a chain too short to tell it from a plain pop.
        ASSERT_EQ(stack().size(), 4u);

        // The bar's back button, as the user presses it.
        const ui::BarButtonItems &left = third->navigationItem()->leftBarButtonItems();
        ASSERT_EQ(left.size(), 2u);
        const auto buttons = ui::test::findViewsOfType<ui::Button>(left.at(1)->customView());
        ASSERT_FALSE(buttons.empty());
        ui::test::tap(buttons.front());
        // A plain pop would have landed on the second detail. The button has to skip both details
        // in between, whichever of the two kinds of screen lies at the bottom.
        EXPECT_EQ(top(), bottom);
        EXPECT_EQ(stack().size(), 1u) << "every detail left in one step";
    }
}

TEST_F(EquipmentDetailVCTest, BackGoesToTheNearestListOrHeroScreenAndElseOneScreen)
{
    // The stack is built as hero, list, a, b, with both kinds of target below the details, so the
    // choice between them is what gets tested.
    HeroDetailVC *hero = equipmentDetailHeroScreen();
    auto *list = new EquipmentListVC();
    openWith(hero);
    navigation->pushViewController(list, false);
    auto *a = new EquipmentDetailVC();
    a->setData(item("9001", "1", "1"));
    navigation->pushViewController(a, false);
    auto *b = new EquipmentDetailVC();
    b->setData(item("9002", "1", "1"));
    navigation->pushViewController(b, false);
    ASSERT_EQ(top(), b);
    // From b the way down meets a, which is another detail and is skipped, and then the list.
    // Searching from the root upwards would stop at the hero screen instead.
    b->back();
    EXPECT_EQ(top(), list) << "the list is nearer than the hero screen";

    // Neither below: one screen back.
    openWith(new ui::ViewController());
    auto *c = new EquipmentDetailVC();
    c->setData(item("9003", "1", "1"));
    navigation->pushViewController(c, false);
    auto *d = new EquipmentDetailVC();
    d->setData(item("9004", "1", "1"));
    navigation->pushViewController(d, false);
    ASSERT_EQ(top(), d);
    // With no list or hero screen in the stack there is nothing to jump to, so back lands on c
    // although it is a detail itself.
    d->back();
    EXPECT_EQ(top(), c);
}

TEST_F(EquipmentDetailVCTest, TheTableIsBuiltAtTheFirstAppearanceOnly)
{
    EquipmentDetailVC *detail = openDetail(item("1103", "1", "900", "寒光长剑", "1101,1102", "1104"));
    ui::TableView *table = detail->tableView();
    ASSERT_NE(table, nullptr);
    // A second detail covers the first and is then popped, which makes the first appear again
    // without creating it anew.
    auto *next = new EquipmentDetailVC();
    next->setData(item("1101", "1", "250"));
    navigation->pushViewController(next, false);
    ASSERT_EQ(top(), next);
    navigation->popViewControllerAnimated(false);
    ASSERT_EQ(top(), detail);
    // The same pointer shows that the table was not replaced, and the count of one shows that no
    // second table was laid over it on the return.
    EXPECT_EQ(detail->tableView(), table);
    EXPECT_EQ(ui::test::findViewsOfType<ui::TableView>(detail->view()).size(), 1u);
}
