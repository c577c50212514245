/*
 * Checks a table cell with a title, a detail text, an arrow and a bottom line, placed in a real
 * window so that constraints and theme changes take effect. laidOutCell builds the cell and lays
 * it out; the tests then hide the arrow, highlight the cell or switch the theme, and read frames,
 * colour keys and pictures. Where the detail text ends is decided in the constraint update, not in
 * layout, so a change of the arrow needs both steps.
 */
#include "ThemedWindowFixture.h"

#include "core/KXLineView.h"
#include "widgets/KXNormalCell.h"

#include "core/kxconfig.h"
#include "core/kxthemeimage.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

using KXNormalCellTest = ThemedWindowFixture;

// A cell of a 375-point table row, laid out.
KXNormalCell *laidOutCell(ui::Window *window)
{
    auto *cell = new KXNormalCell(ui::TableViewCellStyle::Default, "KXNormalCell");
    cell->setFrame(ui::Rect(0, 100, 375, 50));
    cell->titleLabel()->setText("清除缓存");
    cell->detailLabel()->setText("12.5M");
    window->addSubview(cell);
    // Constraints are updated before layout, which places the views by them.
    cell->updateConstraintsIfNeeded();
    window->layoutIfNeeded();
    return cell;
}

double rightGap(KXNormalCell *cell, ui::View *view)
{
    // A frame is in its superview's coordinates, so the gap is right only for a view directly
    // inside the content view.
    return cell->contentView()->bounds().width() - view->frame().maxX();
}

} // namespace

TEST_F(KXNormalCellTest, TheDetailEndsByTheArrowOrFifteenPointsFromTheEdgeOnceTheArrowIsHidden)
{
    KXNormalCell *cell = laidOutCell(window);
    EXPECT_NEAR(rightGap(cell, cell->arrowImageView()), 15, 0.01);
    // In a content view 375 points wide the arrow ends at 375 - 15 = 360, and the detail text at
    // 360 - 8 = 352.
    EXPECT_NEAR(cell->detailLabel()->frame().maxX(), cell->arrowImageView()->frame().maxX() - 8, 0.01);
    EXPECT_NEAR(cell->titleLabel()->frame().x(), 15, 0.01);
    EXPECT_NEAR(cell->titleLabel()->frame().center().y, 25, 0.01);
    EXPECT_NEAR(cell->detailLabel()->frame().center().y, 25, 0.01);
    EXPECT_EQ(cell->lineView()->frame(), ui::Rect(0, 49.5, 375, 0.5));

    cell->arrowImageView()->setHidden(true);
    window->layoutIfNeeded();
    EXPECT_NEAR(cell->detailLabel()->frame().maxX(), cell->arrowImageView()->frame().maxX() - 8, 0.01)
        << "not before the next constraint update";
    // Hiding the arrow does not request a constraint update, so it is marked as needed here and
    // then run. The detail text then moves from 352 to 360, into the arrow's place at the edge.
    cell->setNeedsUpdateConstraints();
    cell->updateConstraintsIfNeeded();
    window->layoutIfNeeded();
    EXPECT_NEAR(rightGap(cell, cell->detailLabel()), 15, 0.01);

    cell->arrowImageView()->setHidden(false);
    cell->setNeedsUpdateConstraints();
    cell->updateConstraintsIfNeeded();
    window->layoutIfNeeded();
    EXPECT_NEAR(cell->detailLabel()->frame().maxX(), cell->arrowImageView()->frame().maxX() - 8, 0.01)
        << "and back by the arrow";
}

TEST_F(KXNormalCellTest, WhileHighlightedTheArrowShowsItsPressedPicture)
{
    KXNormalCell *cell = laidOutCell(window);
    EXPECT_FALSE(cell->arrowImageView()->isHighlighted());
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->arrowImageView()->isHighlighted());
    EXPECT_EQ(cell->arrowImageView()->highlightedImage(),
              kxthemeimage::sw_theme_imageNamed("个人中心_右箭头-press.png"));
    // Two null pictures would also compare equal above, so this proves that the pressed picture
    // was really found.
    EXPECT_FALSE(cell->arrowImageView()->highlightedImage().isNull());
    cell->setHighlighted(false, true);
    EXPECT_FALSE(cell->arrowImageView()->isHighlighted());
}

TEST_F(KXNormalCellTest, ASwitchOfThemeRecoloursBackgroundsTextsAndLine)
{
    KXNormalCell *cell = laidOutCell(window);
    EXPECT_EQ(kxconfig::configText(cell->titleLabel()), "T3");
    EXPECT_EQ(kxconfig::configText(cell->detailLabel()), "T1");
    EXPECT_EQ(kxconfig::configBackground(cell->backgroundView()), "B2");
    EXPECT_EQ(kxconfig::configBackground(cell->selectedBackgroundView()), "B8");
    EXPECT_EQ(kxconfig::configBackground(cell->lineView()), "L3");
    // The cell's own background stays clear, and the themed colours sit on its two background
    // views.
    EXPECT_EQ(cell->backgroundColor().alpha(), 0);
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell->titleLabel()->textColor().rgb(), tableColor(true, "T3").rgb());
    EXPECT_EQ(cell->detailLabel()->textColor().rgb(), tableColor(true, "T1").rgb());
    EXPECT_EQ(cell->backgroundView()->backgroundColor().rgb(), tableColor(true, "B2").rgb());
    // The expected picture is looked up after the switch, so it is the one for the night theme,
    // and the arrow must have changed to it without a new layout.
    EXPECT_EQ(cell->arrowImageView()->image(), kxthemeimage::sw_theme_imageNamed("个人中心_右箭头.png"));
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(cell->titleLabel()->textColor().rgb(), tableColor(false, "T3").rgb());
}
