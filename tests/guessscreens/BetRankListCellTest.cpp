// The ranking row: its profit line by status, the star for the user's own
// row only (and gone on reuse), the missing face, the rank digits, and a
// picture in each theme with the round avatar and the columns' centres.
#include "GuessScreenFixture.h"

#include "guess/BetRankListDataList.h"
#include "guess/screens/BetRankListCell.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"
#include "core/kximage.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

using guessscreenstest::GuessScreenFixture;
using widgetshots::isDrawnAs;

// Checks the ranking cell first by reading back its labels and pictures, then by sampling pixels
// of a picture drawn in the day and night themes. Records are built from maps of just the fields a
// case needs, so the cell must cope with the rest left out. Some tests call setData() repeatedly
// on one cell, as a table's reuse would, and there a call has to replace what the one before it
// showed. The reward colour and the icon name come through setters of their own, apart from the
// record.
std::shared_ptr<BetRankListDataList> rankRow(const QVariantMap &fields)
{
    return BetRankListDataList::createWithDictionary(fields);
}

} // namespace

TEST(BetRankListCellTest, TheProfitLineFollowsTheStatus)
{
    // The status may come as text or as a number, and only 1 gives the plain profit line; 0, empty
    // and 2 all give the longer wording.
    const struct {
        QVariant status;
        const char *shown;
    } cases[] = {{"1", "盈利：1200"}, {1, "盈利：1200"}, {"0", "盈利需大于1200"}, {"", "盈利需大于1200"}, {"2", "盈利需大于1200"}};
    BetRankListCell cell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toString().toStdString());
        cell.setData(rankRow({{"status", c.status}, {"profit_base", "1200"}}));
        EXPECT_EQ(cell.point()->text(), c.shown);
    }
}

TEST(BetRankListCellTest, AReusedRowKeepsNothingOfItsLastRecord)
{
    BetRankListCell cell;
    cell.setData(rankRow({{"is_self", 1}, {"rank", "12"}, {"user_nickname", "me"}, {"reward", "1000金币"},
                          {"status", 1}, {"profit_base", "500"}}));
    // The star and the rank must show first, or their absence after the next record would prove
    // nothing.
    EXPECT_FALSE(cell.selfStar()->isHidden());
    EXPECT_FALSE(cell.rank()->image().isNull());
    for (const QVariant &other : {QVariant("0"), QVariant(""), QVariant("2")}) {
        SCOPED_TRACE(other.toString().toStdString());
        cell.setData(rankRow({{"is_self", other}, {"rank", ""}, {"user_nickname", "other"}}));
        EXPECT_TRUE(cell.selfStar()->isHidden());
        EXPECT_TRUE(cell.rank()->image().isNull()) << "an empty rank shows no number";
        EXPECT_EQ(cell.player()->text(), "other");
        EXPECT_EQ(cell.reward()->text(), "");
        // Without status and profit_base the line is its fixed prefix with nothing after it.
        EXPECT_EQ(cell.point()->text(), "盈利需大于");
    }
}

TEST(BetRankListCellTest, AnEmptyAvatarShowsTheMissingFaceAndTheRankIsTwoDigitPictures)
{
    BetRankListCell cell;
    cell.setData(rankRow({{"user_avatar", ""}, {"rank", "12"}}));
    EXPECT_EQ(cell.playerImage()->image().qimage(), ui::imageNamed("头像无").qimage());
    const ui::Image one = ui::imageNamed("排行榜-1");
    const ui::Image two = ui::imageNamed("排行榜-2");
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(cell.rank()->image().size().width, one.size().width + 2 + two.size().width) << "2 apart";
    cell.setPaipaiName("排行榜-图标1");
    EXPECT_FALSE(cell.rankBg()->image().isNull());
    cell.setPaipaiName(QString());
    EXPECT_TRUE(cell.rankBg()->image().isNull());
}

namespace {

class BetRankListCellShotTest : public ThemedScreenShots<GuessScreenFixture> {
protected:
    BetRankListCellShotTest() : ThemedScreenShots("rank-row-shots") {}
};

} // namespace

TEST_P(BetRankListCellShotTest, TheRowDrawsItsIconRoundAvatarAndRewardOnTheColumnCentres)
{
    // Sideways places are shares of the screen width: on a 375-point screen 0.17333 is 65, 0.37333
    // is 140 and 0.34933 is 131.
    const double w = ui::Screen::bounds().width();
    auto *cell = new BetRankListCell();
    cell->setFrame(ui::Rect(0, 0, w, 75));
    root->view()->addSubview(cell);
    cell->setRewardColor(KXAppEngine::colorForColorKey("T7"));
    cell->setPaipaiName("排行榜-图标1");
    cell->setData(rankRow({{"rank", "1"}, {"is_self", 1}, {"user_nickname", QStringLiteral("峡谷之巅")},
                           {"status", 1}, {"profit_base", "1200"}, {"reward", "1000"}, {"user_avatar", ""}}));
    cell->layoutIfNeeded();
    const QImage shot = shoot(cell, "rank-row");
    ASSERT_FALSE(shot.isNull());
    // The avatar: a 48-point circle, drawn inside and not at its corners.
    const ui::Rect avatar = cell->playerImage()->frame();
    EXPECT_EQ(avatar.width(), 48);
    EXPECT_NEAR(avatar.center().x, w / 2 - 0.17333 * w, 0.01);
    EXPECT_NEAR(avatar.center().y, 37.5, 0.01);
    // One point in from the corner is 23 across and 23 up from the centre, about 32.5 away and so
    // outside the radius of 24: the background must show.
    EXPECT_TRUE(isDrawnAs(at(shot, avatar.x() + 1, avatar.y() + 1), color("B2"))) << "the clipped corner";
    const QColor face = night() ? QColor(0x3a, 0x3b, 0x42) : QColor(0xe9, 0xe9, 0xee);
    // Three below the top is 21 from the centre, inside the circle, where the missing-face
    // picture's own colour is due.
    EXPECT_TRUE(isDrawnAs(at(shot, avatar.center().x, avatar.y() + 3), face, 12)) << "inside the circle";
    // Also rules out a corner that passes as background only because the two colours are close.
    EXPECT_FALSE(isDrawnAs(at(shot, avatar.x() + 1, avatar.y() + 1), face, 12)) << "not at its corner";
    // The rank icon and the reward on the heads' centres.
    EXPECT_NEAR(cell->rankBg()->frame().center().x, w / 2 - 0.37333 * w, 0.01);
    EXPECT_EQ(cell->rankBg()->frame().size, ui::Size(38.5, 45));
    EXPECT_NEAR(cell->reward()->center().x, w / 2 + 0.34933 * w, 0.5);
    EXPECT_NEAR(cell->rank()->center().y, 37.5 - 4, 0.01);
    const QColor gold = night() ? QColor(0xb8, 0x92, 0x2e) : QColor(0xf3, 0xc3, 0x40);
    // Matching pixels are counted over an area, since the shape of an icon or of letters offers no
    // single point to sample.
    EXPECT_GT(inArea(shot, cell->rankBg()->frame(), gold), 50) << "the first place's icon";
    EXPECT_GT(inArea(shot, cell->reward()->frame(), color("T7")), 5) << "the reward in its colour";
    // The star left of the avatar, then the hairline along the bottom.
    EXPECT_NEAR(cell->selfStar()->frame().maxX(), avatar.x() - 0.034667 * w, 0.01);
    EXPECT_GT(inArea(shot, ui::Rect(0, 74.5, w, 0.5), color("L3")), int(w / 2)) << "the hairline";
    delete cell;
}

// The TEST_P body only runs through this line, once for each theme value.
INSTANTIATE_TEST_SUITE_P(Themes, BetRankListCellShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);
