#include "widgets/OneNoPicItemCell.h"
#include "widgets/ThreeNoPicItemCell.h"
#include "widgets/TwoNoPicItemCell.h"

#include "core/KXAppEngine.h"
#include "core/kxviewlayout.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Tile {
    std::unique_ptr<ui::View> view;
    ui::Button *button;
};

Tile one()
{
    auto *tile = new OneNoPicItemCell();
    return {std::unique_ptr<ui::View>(tile), tile->cellBtn()};
}
Tile two(const ui::Rect &frame = ui::Rect(0, 0, 200, 50))
{
    auto *tile = new TwoNoPicItemCell(frame);
    return {std::unique_ptr<ui::View>(tile), tile->cellBtn()};
}
Tile three()
{
    auto *tile = new ThreeNoPicItemCell(ui::Rect(0, 0, 120, 50));
    return {std::unique_ptr<ui::View>(tile), tile->cellBtn()};
}

} // namespace

TEST(NoPicItemCellTest, ButtonsAreSharesOfTheScreenWidth)
{
    struct Case {
        const char *desc;
        double screenWidth;
        Tile (*make)();
        ui::Size button;
        double inset;
        QString title;
    } const cases[] = {
        {"one, 375", 375, one, {345, 50}, 32, "哦哦 呵呵呵呵呵"},
        {"two, 375", 375, [] { return two(); }, {160, 43}, 16, "1-2 日常呵呵呵呵呵"},
        {"three, 375", 375, three, {107, 43}, 30, "第一次"},
        {"one, 320", 320, one, {294.4, 320 * 50 / 375.0}, 320 * 32 / 375.0, "哦哦 呵呵呵呵呵"},
    };
    for (const Case &c : cases) {
        ui::HostWindow host({c.screenWidth, 568});
        const Tile tile = c.make();
        EXPECT_NEAR(tile.button->frame().width(), c.button.width, 1e-9) << c.desc;
        EXPECT_NEAR(tile.button->frame().height(), c.button.height, 1e-9) << c.desc;
        EXPECT_EQ(tile.button->frame().origin, ui::Point(0, 0)) << c.desc;
        EXPECT_NEAR(tile.button->titleEdgeInsets().left, c.inset, 1e-9) << c.desc;
        EXPECT_EQ(tile.button->title(ui::ControlStateNormal), c.title) << c.desc;
        EXPECT_EQ(tile.view->subviews(), std::vector<ui::View *>{tile.button}) << c.desc << ": the only subview";
    }
    ui::HostWindow narrow({320, 568});
    const Tile tile = one();
    EXPECT_NEAR(tile.button->frame().height(), 42.67, 0.005);
    EXPECT_NEAR(tile.button->titleEdgeInsets().left, 27.31, 0.005);
    EXPECT_EQ(tile.view->frame().size, tile.button->frame().size) << "the first tile is sized to its button";
}

TEST(NoPicItemCellTest, EveryTileHasTheSameBorderedYellowButton)
{
    ui::HostWindow host;
    for (const Tile &tile : {one(), two(), three()}) {
        ui::Button *b = tile.button;
        EXPECT_FLOAT_EQ(kxviewlayout::cornered(b), 9);
        EXPECT_TRUE(b->clipsToBounds());
        EXPECT_DOUBLE_EQ(b->borderWidth(), 1);
        EXPECT_EQ(b->borderColor(), QColor(Qt::red));
        EXPECT_EQ(b->backgroundColor(), QColor(Qt::yellow));
        EXPECT_DOUBLE_EQ(ui::Font::pointSize(b->titleLabel()->font()), 15);
        EXPECT_EQ(b->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
        EXPECT_EQ(b->titleColor(ui::ControlStateNormal), KXAppEngine::colorForColorKey("T3"));
    }
}

TEST(NoPicItemCellTest, ASmallTileStillHoldsItsFullSizeButton)
{
    ui::HostWindow host;
    const Tile tile = two(ui::Rect(5, 5, 10, 10));
    EXPECT_EQ(tile.view->frame(), ui::Rect(5, 5, 10, 10));
    EXPECT_EQ(tile.button->frame(), ui::Rect(0, 0, 160, 43)) << "reaching beyond the tile";
}
