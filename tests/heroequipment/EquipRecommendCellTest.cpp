// The general-build row: rows filled from the hero's three lists, a list
// that resolves to nothing leaving its row as built, taps reporting items.
#include "HeroEquipmentFixture.h"

#include "herodb/EquipRecommendCell.h"

#include "core/kxconfig.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills a build row from comma-separated item ids and checks what its buttons carry, then taps a
// button to see which record is reported. The fixture's pack holds items 1 to 9, so 97 and 98
// stand for ids that resolve to nothing. Ids are looked up when the data is set, but pictures
// arrive later from the server and have to be waited for.
class EquipRecommendCellTest : public heroequipment::HeroEquipmentPackFixture {};

} // namespace

TEST_F(EquipRecommendCellTest, RowsShowTheirItemsAndAnUnresolvedListLeavesItsRow)
{
    EquipRecommendCell cell;
    // Taken before the data is set, so the loop below looks at the very buttons the cell was built
    // with.
    const QList<ui::Button *> untouched = cell.middleEquip();
    const ui::Image framePicture = ui::imageNamed(QStringLiteral("英雄装备默认边框"));
    ASSERT_FALSE(framePicture.isNull());

    auto hero = std::make_shared<HeroInfoData>();
    // The skipped id leaves no gap: 2 and 3 move up to the first two buttons and the other four
    // are hidden.
    hero->base_equip_list = QStringLiteral("98,2,3"); // an unknown id is skipped
    hero->middle_equip_list = QStringLiteral("97,98");
    // Eight ids for six buttons: 7 and 8 are dropped.
    hero->later_euip_list = QStringLiteral("1,2,3,4,5,6,7,8");
    cell.setData(std::any(hero));

    EXPECT_EQ(heroequipment::shownIds(cell.earlyEquip()), "2,3,-,-,-,-");
    EXPECT_EQ(heroequipment::shownIds(cell.laterEquip()), "1,2,3,4,5,6");
    // A question mark is a visible button without a record. A list that resolves in part hides its
    // spare buttons, while one that resolves to nothing hides none.
    EXPECT_EQ(heroequipment::shownIds(cell.middleEquip()), "?,?,?,?,?,?") << "nothing resolved: as built";
    for (ui::Button *button : untouched) {
        EXPECT_FALSE(button->isHidden());
        EXPECT_TRUE(button->image(ui::ControlStateNormal).isNull()) << "no frame on a row left as built";
    }
    ui::Button *framed = cell.earlyEquip().first();
    // The frame is the button's image and the item's picture its background, so the frame is there
    // at once, before any download.
    EXPECT_EQ(framed->image(ui::ControlStateNormal).qimage(), framePicture.qimage());
    EXPECT_EQ(framed->image(ui::ControlStateHighlighted).qimage(),
              ui::imageNamed(QStringLiteral("英雄装备选中")).qimage());
    EXPECT_TRUE(ui::test::runUntil([&] { return !framed->backgroundImage(ui::ControlStateNormal).isNull(); }, 5000))
        << "the item's picture arrives as the background";
    EXPECT_EQ(kxconfig::configBackground(&cell), "B5");
    EXPECT_EQ(kxconfig::configBackground(cell.bottomLine()), "L2");
}

TEST_F(EquipRecommendCellTest, ATapHandsOverTheButtonsItem)
{
    ui::Window window(&host);
    auto *cell = new EquipRecommendCell();
    window.addSubview(cell);
    window.makeKeyAndVisible();
    host.show();
    auto hero = std::make_shared<HeroInfoData>();
    hero->later_euip_list = QStringLiteral("4,5");
    cell->setData(hero);
    // Gives the buttons their frames; the tap below needs a place to land.
    window.layoutIfNeeded();
    ui::test::tap(cell->laterEquip().at(1)); // nobody listening yet: nothing happens

    std::shared_ptr<EquipmentInfoData> tapped;
    int taps = 0;
    cell->setCellClicked([&](const std::shared_ptr<EquipmentInfoData> &record) {
        tapped = record;
        ++taps;
    });
    ui::test::tap(cell->laterEquip().at(1));
    // Exactly one: the tap made before the callback was set is not kept and reported later.
    ASSERT_EQ(taps, 1);
    ASSERT_NE(tapped, nullptr);
    EXPECT_EQ(tapped->id, "5");
    EXPECT_EQ(cell->bottomLine()->frame().height(), 0.5);
    EXPECT_EQ(cell->bottomLine()->frame().maxY(), cell->bounds().height());
    EXPECT_EQ(cell->bottomLine()->frame().width(), cell->bounds().width());
}
