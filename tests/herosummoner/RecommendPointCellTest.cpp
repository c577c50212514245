// The recommended points: the fifteen items' geometry on three screen
// widths, how the hero's list fills them (from the bundle's pack, and from
// rows the pack lacks), and the text under them.
#include "HeroSummonerFixture.h"

#include "herodb/RecommendPointCell.h"
#include "herodb/RecommendPointItem.h"

#include "core/kxconfig.h"
#include "core/QStringPrinter.h"
#include "layout/Constraints.h"
#include "layout/LayoutConstraint.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QStringList>

#include <cmath>
#include <string>

namespace {

// Checks how a cell lays out its fifteen items and how a hero's list of skill ids fills them. A
// test first chooses the screen width or puts skills in the reader, then makes a cell on a page
// and hands it a hero; the helpers turn the items' numbers and picture addresses into plain lists
// to compare. The order matters, since the page takes its width from the host when it is made and
// the cell looks up skills in the shared reader. A cell keeps what earlier data put in it, so
// tests that need blank items start with a new one.
class RecommendPointCellTest : public HeroSummonerFixture {
protected:
    // The page holds the cell, so the returned pointer is good only while the page stays on the
    // window. The cell has been laid out once, still without data.
    RecommendPointCell *makeCell()
    {
        auto *cell = new RecommendPointCell();
        placeOnPage(cell);
        return cell;
    }
    // A blank item gives an empty string. QString compares null and empty as equal, so expected
    // lists may use either "" or QString().
    static QStringList pointCellNumbers(const RecommendPointCell &cell)
    {
        QStringList numbers;
        for (const RecommendPointItem *item : cell.allImages())
            numbers << item->label()->text();
        return numbers;
    }
    static QStringList pointCellIcons(const RecommendPointCell &cell)
    {
        QStringList icons;
        for (const RecommendPointItem *item : cell.allImages())
            icons << item->imageUrl();
        return icons;
    }
    // Goes through the constraints the maker made for this item and looks for a trailing edge with
    // "at most". It reads the rules themselves because a frame that happens to fit does not show
    // that a limit exists.
    static bool pointCellTrailingIsAtMost(RecommendPointItem *item)
    {
        for (const auto &rule : ui::constraints::made(item))
            for (const auto &constraint : rule->constraints())
                if (constraint->firstAttribute() == ui::LayoutAttribute::Trailing
                    && constraint->relation() == ui::LayoutRelation::LessOrEqual)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(RecommendPointCellTest, ItemsStandInRowsOfSixSixAndThreeScaledToTheScreen)
{
    struct Case {
        double width;
        double side;
        double blockHeight;
    };
    // The sides agree with (width - 40 - 5 * 15) / 6 rounded down: 375 gives 260 / 6 = 43.3, so
    // 43; 414 gives 299 / 6 = 49.8, so 49. The block is three sides and two gaps high: 3 * 43 + 30
    // = 159.
    for (const Case c : {Case{375, 43, 159}, Case{320, 34, 132}, Case{414, 49, 177}}) {
        SCOPED_TRACE(c.width);
        // Must come before makeCell(), because the page copies the host's width when it is made.
        useScreenWidth(c.width);
        EXPECT_EQ(RecommendPointItem::sideForScreenWidth(c.width), c.side);
        RecommendPointCell *cell = makeCell();
        ASSERT_EQ(cell->allImages().size(), RecommendPointCell::ItemCount);
        const ui::Rect block = cell->imageBgView()->frame();
        EXPECT_EQ(block.x(), 20);
        EXPECT_EQ(block.width(), c.width - 40);
        EXPECT_DOUBLE_EQ(block.height(), c.blockHeight);
        for (int i = 0; i < RecommendPointCell::ItemCount; ++i) {
            SCOPED_TRACE(i);
            RecommendPointItem *item = cell->allImages().at(i);
            const ui::Rect frame = item->frame();
            EXPECT_DOUBLE_EQ(frame.width(), c.side);
            EXPECT_DOUBLE_EQ(frame.height(), c.side);
            // Column and row come from the remainder and the whole part of i / 6. At width 375
            // item 13 is in column 1 of row 2, at x = 58 and y = 116.
            EXPECT_DOUBLE_EQ(frame.x(), (i % 6) * (c.side + 15));
            EXPECT_DOUBLE_EQ(frame.y(), (i / 6) * (c.side + 15));
            EXPECT_LE(frame.maxX(), block.width());
            // Only the last items of the two full rows are held to the block's trailing edge. Item
            // 14 closes a row of three, far from that edge, and carries no such limit.
            EXPECT_EQ(pointCellTrailingIsAtMost(item), i == 5 || i == 11);
            // A round icon under the 12-point badge in the corner.
            EXPECT_DOUBLE_EQ(item->imageView()->frame().width(), c.side);
            EXPECT_DOUBLE_EQ(item->imageView()->cornerRadius(), c.side / 2);
            EXPECT_EQ(item->label()->frame(), ui::Rect(0, 0, 12, 12));
        }
        // The text 15 below the items and 15 above the bottom; the line on it.
        EXPECT_DOUBLE_EQ(cell->label()->frame().y(), block.maxY() + 15);
        EXPECT_DOUBLE_EQ(cell->frame().height(), cell->label()->frame().maxY() + 15);
        // The line is the bottom half point of the cell and spans the full width, unlike the block
        // with its 20-point insets.
        EXPECT_EQ(cell->line()->frame(), ui::Rect(0, cell->frame().height() - 0.5, c.width, 0.5));
        // Clears the window's last subview before the next width is tried, then frees the views
        // that nobody holds. The cell must not be used after this.
        window->subviews().back()->removeFromSuperview();
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(RecommendPointCellTest, TheHerosListFillsTheItemsInOrder)
{
    const QString halves = QStringLiteral("http://127.0.0.1:8765/files/images/halves.png");
    const QString green = QStringLiteral("http://127.0.0.1:8765/files/images/green.jpg");
    const QStringList numbers = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
    struct Case {
        const char *name;
        QString points;
        QStringList numbers;
        QStringList icons; // of the bundle's hero 101: odd skill ids halves, even ones green
    };
    const QString h = halves, g = green, none;
    // Numbers count the items filled, not the places in the list. In the second case id 9 has no
    // skill, so id 4 becomes item 3, fourteen items are filled and the fifteenth stays blank.
    const Case cases[] = {
        {"fifteen known ids, as the pack gives them", "1,2,1,3,1,2,1,2,3,2,2,3,5,5,5", numbers,
         {h, g, h, h, h, g, h, g, h, g, g, h, h, h, h}},
        {"an unknown third id moves the rest up", "1,2,9,4,1,2,1,2,3,2,2,3,5,5,5", numbers.mid(0, 14) << "",
         {h, g, g, h, g, h, g, h, g, g, h, h, h, h, none}},
        {"an empty list leaves every item blank", "", QStringList(15, QString()), QStringList(15, QString())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own cell: in a reused one the empty list would leave the previous
        // case's numbers and icons standing.
        RecommendPointCell *cell = makeCell();
        // The id selects hero 101's skills in the pack, while the points and the text are the
        // test's own.
        cell->setData(hero("101", c.points, QStringLiteral("主一副二，有大点大。")));
        EXPECT_EQ(pointCellNumbers(*cell), c.numbers);
        EXPECT_EQ(pointCellIcons(*cell), c.icons);
        EXPECT_EQ(cell->label()->text(), QStringLiteral("主一副二，有大点大。"));
        // A blank item keeps its dark badge square.
        EXPECT_GT(cell->allImages().last()->label()->backgroundColor().alphaF(), 0.85);
        EXPECT_EQ(cell->allImages().last()->label()->backgroundColor().red(), 0);
    }
}

TEST_F(RecommendPointCellTest, AnIdOfTwoSkillsFillsTwoItemsAndALongListStopsAtFifteen)
{
    // Puts skills under hero id "7" straight into the reader's cache. Id "1" appears twice, with
    // different icons, to show what a point does when two skills match it.
    ModelDataManager::shareManager().setAllHeroSkills(ModelDataManager::HeroSkillMap{
        {"7", {skill("1", "a.png"), skill("2", "b.png"), skill("1", "c.png")}}});
    RecommendPointCell *cell = makeCell();
    cell->setData(hero("7", "2,1,2"));
    // Each point takes every matching skill in turn: 2 gives b, 1 gives a and c, 2 gives b again.
    // Three points therefore fill four items, and the fifth stays blank.
    EXPECT_EQ(pointCellNumbers(*cell).mid(0, 5), QStringList({"1", "2", "3", "4", ""}));
    EXPECT_EQ(pointCellIcons(*cell).mid(0, 5), QStringList({"b.png", "a.png", "c.png", "b.png", ""}));

    // Twenty points: fifteen items, and nothing beyond them.
    cell->setData(hero("7", QStringList(20, "2").join(',')));
    EXPECT_EQ(pointCellNumbers(*cell).last(), "15");
    EXPECT_EQ(pointCellIcons(*cell), QStringList(15, "b.png"));
}

TEST_F(RecommendPointCellTest, AShorterListLeavesTheLaterItemsAsAnEarlierOneFilledThem)
{
    ModelDataManager::shareManager().setAllHeroSkills(
        ModelDataManager::HeroSkillMap{{"7", {skill("1", "a.png"), skill("2", "b.png")}}});
    RecommendPointCell *cell = makeCell();
    cell->setData(hero("7", "1,1,1"));
    cell->setData(hero("7", "2"));
    // The second list writes item 1 and touches nothing else, so items 2 and 3 keep a.png and
    // their numbers from the first list, and item 4 was never filled.
    EXPECT_EQ(pointCellNumbers(*cell).mid(0, 4), QStringList({"1", "2", "3", ""}));
    EXPECT_EQ(pointCellIcons(*cell).mid(0, 4), QStringList({"b.png", "a.png", "a.png", ""}));
}

TEST_F(RecommendPointCellTest, TheTextCarriesOnlyItsParagraphStyle)
{
    RecommendPointCell *cell = makeCell();
    cell->setData(hero("101", "1", QStringLiteral("先点一技能，\n再点二技能")));
    // The new text changes the label's height, so layout has to run before the cell's frame is
    // read further down.
    window->layoutIfNeeded();
    const ui::Label *label = cell->label();
    EXPECT_EQ(ui::Font::pointSize(label->font()), 14);
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(kxconfig::configText(label), "T6");
    EXPECT_EQ(label->textColor(), tableColor(false, "T6"));
    const ui::AttributedString &text = label->attributedText();
    EXPECT_EQ(text.string(), QStringLiteral("先点一技能，\n再点二技能"));
    // One run covers both lines, so the attributes read at index 0 stand for the whole text.
    ASSERT_EQ(text.runs().size(), 1u);
    const ui::TextAttributes attributes = text.attributesAt(0);
    ASSERT_TRUE(attributes.paragraphStyle.has_value());
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 4);
    EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, ui::LineBreakMode::CharWrap);
    // Works on a copy: with the paragraph style removed nothing may remain. Font and colour thus
    // belong to the label, where a theme switch can change the colour without building the text
    // again.
    ui::TextAttributes others = attributes;
    others.paragraphStyle.reset();
    EXPECT_TRUE(others.isEmpty());
    // Two lines and the spacing make the cell taller than one line would.
    const double twoLines = cell->frame().height();
    cell->setData(hero("101", "1", QStringLiteral("一行")));
    window->layoutIfNeeded();
    // One line fewer removes a line's height and the spacing of 4, so the difference must be more
    // than the 14-point font size.
    EXPECT_GT(twoLines, cell->frame().height() + 14);
}

TEST_F(RecommendPointCellTest, AThemeSwitchRecoloursTheBlockTheTextAndTheLine)
{
    RecommendPointCell *cell = makeCell();
    // The cell was made under the day theme that the fixture sets, so night colours here can only
    // come from the switch reaching a view that already exists.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell->backgroundColor(), tableColor(true, "S2"));
    EXPECT_EQ(cell->imageBgView()->backgroundColor(), tableColor(true, "S2"));
    EXPECT_EQ(cell->line()->backgroundColor(), tableColor(true, "L2"));
    EXPECT_EQ(cell->label()->textColor(), tableColor(true, "T6"));
}
