/*
 * Checks the reward-tier map: which markers show for a record, where they stand on the curved
 * road, what their labels say and how the avatar is merged into their pictures. A case passes a
 * record to show(), which sets the model, lays out, draws and runs the event loop, since the
 * places are read from what is presented. roadTime() turns a marker's place back into a fraction
 * of the road, so the expected numbers run from 0 to 1. progressState() is 0 at the start, 1 on
 * the way, 2 one tier below the top and 3 at the top. Merged avatars may come later than show(),
 * so those cases wait for the picture.
 */
#include "GuessProfitMapFixture.h"
#include "../account/SampleLogin.h"

#include "account/KXUser.h"
#include "core/kxcolor.h"

#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

#include <cmath>

namespace {

using guessscreenstest::GuessProfitMapFixture;

class GuessProfitMapViewTest : public GuessProfitMapFixture {};

} // namespace

TEST_F(GuessProfitMapViewTest, WithoutARecordOnlyTheStartAndTheTopStandAtTheRoadsEnds)
{
    // No record is shown first: the fixture has already set a null model, and this only lets that
    // state be laid out and drawn.
    settle();
    EXPECT_EQ(map->progressState(), 0u);
    EXPECT_FALSE(map->leadDecorate()->isHidden());
    EXPECT_FALSE(map->finalDecorate()->isHidden());
    EXPECT_TRUE(map->cursorDecorate()->isHidden());
    EXPECT_TRUE(map->nextDecorate()->isHidden());
    EXPECT_TRUE(map->arrowTipDecorate()->isHidden());
    EXPECT_NEAR(roadTime(map->leadDecorate()), 0, 1e-3);
    EXPECT_NEAR(roadTime(map->finalDecorate()), 0.99, 1e-3) << "a fraction of exactly 1 stands at 0.99";
    EXPECT_EQ(under(map->leadDecorate()), QStringLiteral("无奖励"));
    EXPECT_EQ(under(map->finalDecorate()), QStringLiteral("最高奖励"));

    // A period without tiers has no fraction to give: shown as no record.
    show(tiers(0, 0, 1));
    EXPECT_FALSE(map->leadDecorate()->isHidden());
    EXPECT_TRUE(map->cursorDecorate()->isHidden());
    EXPECT_TRUE(map->nextDecorate()->isHidden());
    EXPECT_TRUE(map->arrowTipDecorate()->isHidden());
    EXPECT_NEAR(roadTime(map->finalDecorate()), 0.99, 1e-3);
}

TEST_F(GuessProfitMapViewTest, TheFirstTierOfEightStandsTheAvatarAtTheStartAndTheArrowTurnedWithTheRoad)
{
    // Level 0 is state 0 just like having no record, but here the avatar takes the place of the
    // start marker, and the next tier and the arrow appear.
    show(tiers(8, 0, 1, QStringLiteral("盈利100")));
    EXPECT_EQ(map->progressState(), 0u);
    EXPECT_TRUE(map->leadDecorate()->isHidden());
    EXPECT_FALSE(map->cursorDecorate()->isHidden());
    EXPECT_NEAR(roadTime(map->cursorDecorate()), 0, 1e-3);
    EXPECT_NEAR(roadTime(map->nextDecorate()), 0.1125, 1e-3);
    ui::ImageView *arrow = map->arrowTipDecorate();
    // The arrow stands halfway between the avatar and the next tier: (0 + 0.1125) / 2 = 0.05625.
    EXPECT_NEAR(roadTime(arrow), 0.05625, 1e-3);
    const ui::AffineTransform turn = arrow->presentationTransform();
    // For a turn, a and b of the transform are the cosine and sine of the angle, so atan2(b, a)
    // gives the angle back to compare with the road's.
    EXPECT_NEAR(std::atan2(turn.b, turn.a), map->bezierPath()->angleAtTime(0.05625), 1e-6) << "turned with the road";
    EXPECT_FALSE(arrow->hasAnimation("arow")) << "its place and turn became its own";
    // With the animation gone, the view's own transform must hold the turn, or the arrow would
    // fall back to lying unturned.
    EXPECT_NEAR(std::atan2(arrow->transform().b, arrow->transform().a), map->bezierPath()->angleAtTime(0.05625), 1e-6);
    EXPECT_EQ(under(map->cursorDecorate()), QStringLiteral("10QB\n当前奖励"));
    EXPECT_EQ(under(map->nextDecorate()), QStringLiteral("20QB\n下一阶段"));
    EXPECT_EQ(above(map->nextDecorate())->text(), QStringLiteral("盈利100"));
    EXPECT_EQ(under(map->finalDecorate()), QStringLiteral("500QB\n最高奖励"));

    // Drawing again leaves the arrow where it is and as it is turned.
    const ui::Point place = arrow->position();
    settle();
    EXPECT_EQ(arrow->position(), place);
    EXPECT_NEAR(std::atan2(arrow->transform().b, arrow->transform().a), map->bezierPath()->angleAtTime(0.05625), 1e-6)
        << "not turned twice";
}

TEST_F(GuessProfitMapViewTest, TierPlacesFollowTheWeightsAndTheSevenTierTable)
{
    show(tiers(8, 1, 2));
    // getAllSetpByProgressNum() gives a running sum of weights in units of tiers, and dividing by
    // the total makes it a fraction. For eight tiers the sums are 0.9, 2.4, 3.8 and so on up to
    // 7.9, so tier 2 stands at 2.4 / 8 = 0.3 and the last at 0.9875, just short of the end.
    const double eight[] = {0, 0.1125, 0.3, 0.475, 0.6125, 0.725, 0.825, 0.9125, 0.9875};
    for (int k = 0; k <= 8; ++k)
        EXPECT_NEAR(map->getAllSetpByProgressNum(k) / 8, eight[k], 1e-6) << "tier " << k;
    EXPECT_EQ(map->getAllSetpByProgressNum(9), 0) << "past the weights";

    // The answer depends on the record being shown, so the five-tier one has to be set before
    // asking. Here the tiers are evenly spaced.
    show(tiers(5, 1, 2));
    for (int k = 0; k <= 5; ++k)
        EXPECT_NEAR(map->getAllSetpByProgressNum(k) / 5, k / 5.0, 1e-9) << "weight 1, tier " << k;

    struct Case {
        qint64 level, next;
        double cursor, nextAt;
    } sevens[] = {{2, 3, 2.0 / 7, 0.6}, {4, 5, 3.5 / 7, 5.0 / 7}, {1, 2, 1.0 / 7, 3.2 / 7}};
    // With seven tiers a place depends on the marker's role as well as on the tier: tier 2 is at 2
    // / 7 for the avatar but at 3.2 / 7 as the next tier.
    for (const Case &c : sevens) {
        show(tiers(7, c.level, c.next));
        EXPECT_EQ(map->progressState(), 1u);
        EXPECT_NEAR(roadTime(map->cursorDecorate()), c.cursor, 1e-3) << "level " << c.level;
        EXPECT_NEAR(roadTime(map->nextDecorate()), c.nextAt, 1e-3) << "next " << c.next;
    }
    EXPECT_EQ(map->stepArray().size(), 7u) << "the seven weights are built, though not read";
}

TEST_F(GuessProfitMapViewTest, ATierOutsideTheSevenTierTableIsHeldToItsEnds)
{
    // Both numbers lie beyond the seven tiers. Unlike the weighted maps, where a tier past the end
    // gives 0, the table holds it to its last entry, so level 9 stands at 6 / 7; a negative tier
    // is held to the first entry, 0.
    show(tiers(7, 9, 12));
    EXPECT_EQ(map->getAllSetpByProgressNum(-3), 0);
    EXPECT_EQ(map->getAllSetpByProgressNum(9), 6) << "the table's last entry";
    EXPECT_NEAR(roadTime(map->cursorDecorate()), 6.0 / 7, 1e-3);
}

TEST_F(GuessProfitMapViewTest, OneTierBelowTheTopPutsTheConditionOverTheTopMarkerLower)
{
    show(tiers(8, 3, 4, QStringLiteral("盈利500")));
    ui::Label *top = above(map->finalDecorate());
    ASSERT_NE(top, nullptr);
    // The label's frame is in the marker's coordinates, so a bottom edge at 0 means that it sits
    // right on the marker's top edge.
    const double usual = top->frame().maxY();
    EXPECT_NEAR(usual, 0, 1e-9) << "above the marker";
    // At level 3 the condition does not belong to the top marker, so its label stays empty.
    EXPECT_EQ(top->text(), QString());

    show(tiers(8, 7, 8, QStringLiteral("盈利500")));
    EXPECT_EQ(map->progressState(), 2u);
    EXPECT_TRUE(map->nextDecorate()->isHidden());
    EXPECT_FALSE(map->arrowTipDecorate()->isHidden());
    // The next tier is now the top itself. Its own marker is hidden, so the condition moves to the
    // top marker's label, which drops 15 points into the marker.
    EXPECT_EQ(top->text(), QStringLiteral("盈利500"));
    EXPECT_NEAR(top->frame().maxY(), 15, 1e-9) << "15 points lower";
}

TEST_F(GuessProfitMapViewTest, TheTopReachedShowsTheAvatarInItsCircleWithYellowLabels)
{
    ui::ImageView *final = map->finalDecorate();
    show(tiers(8, 8, 8));
    EXPECT_EQ(map->progressState(), 3u);
    EXPECT_FALSE(map->leadDecorate()->isHidden());
    EXPECT_TRUE(map->cursorDecorate()->isHidden());
    EXPECT_TRUE(map->nextDecorate()->isHidden());
    EXPECT_TRUE(map->arrowTipDecorate()->isHidden());
    EXPECT_EQ(map->finalDecorate(), final) << "built once";
    const QColor yellow = kxcolor::kx_colorWithHexString("fff229");
    EXPECT_EQ(qobject_cast<ui::Label *>(final->viewWithTag(10))->textColor(), yellow);
    EXPECT_EQ(above(final)->textColor(), yellow);

    // Nobody is signed in: no avatar address, so the stand-in picture goes in.
    // The merged picture has twice the base's pixels (its points are the base's pixels).
    const int baseWidth = ui::imageNamed("到达最高").qimage().width();
    // The doubled width is the sign that the merge is done: until then the marker shows some other
    // picture, and the pixels sampled below would prove nothing.
    ASSERT_TRUE(ui::test::runUntil([&] { return final->image().qimage().width() == 2 * baseWidth; }, 10000));
    const QImage merged = final->image().qimage();
    const QColor standIn = ui::imageNamed("动态-头像").qimage().pixelColor(80, 80);
    // The circle (9, 22, 30) of the base's points, at two pixels a point, twice.
    EXPECT_EQ(merged.pixelColor(int((9 + 15) * 4), int((22 + 15) * 4)), standIn) << "the stand-in in the circle";
    // Same column as the circle's centre, but at y = 4 of the base's points, well above the
    // circle's upper edge at 22.
    EXPECT_NE(merged.pixelColor(int((9 + 15) * 4), int(4 * 4)), standIn) << "the base around it";

    // Back below the top: the normal picture and colours again.
    show(tiers(8, 2, 3));
    EXPECT_EQ(final->image().qimage().size(), ui::imageNamed("最高").qimage().size());
    EXPECT_NE(above(final)->textColor(), yellow);
}

TEST_F(GuessProfitMapViewTest, MarkersAreBuiltOnceWithTheirFeetOnTheRoad)
{
    // The pointers are taken before any record is shown, so a marker rebuilt by one of the three
    // updates below would no longer match.
    ui::ImageView *markers[] = {map->leadDecorate(), map->cursorDecorate(), map->nextDecorate(), map->finalDecorate()};
    for (int i = 0; i < 3; ++i)
        show(tiers(8, i, i + 1));
    EXPECT_EQ(map->leadDecorate(), markers[0]);
    EXPECT_EQ(map->cursorDecorate(), markers[1]);
    EXPECT_EQ(map->nextDecorate(), markers[2]);
    EXPECT_EQ(map->finalDecorate(), markers[3]);
    for (ui::ImageView *marker : {markers[0], markers[1], markers[2]}) {
        const double height = marker->bounds().height();
        // The width is a share of 375, not of the map's own 351 points: about 37 here, and 45 for
        // the top marker.
        EXPECT_NEAR(marker->bounds().width(), 0.0986667 * 375, 1e-6);
        // The anchor is a fraction of the height, and it is the point set on the road. For a
        // marker 50 points high it would be 1 - 15 / 50 = 0.7.
        EXPECT_NEAR(marker->anchorPoint().y, 1 - 15 / height, 1e-9) << "15 points above the bottom";
        auto *label = qobject_cast<ui::Label *>(marker->viewWithTag(10));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().pointSizeF(), ui::Font::systemFont(9).pointSizeF());
        EXPECT_NEAR(label->frame().y(), height, 1e-9) << "under the marker";
        EXPECT_NEAR(label->frame().midX(), marker->bounds().midX(), 1e-6);
    }
    // The top marker's foot is only 7 points above its bottom edge, so it cannot share the loop's
    // check.
    EXPECT_NEAR(markers[3]->anchorPoint().y, 1 - 7 / markers[3]->bounds().height(), 1e-9);
    EXPECT_NEAR(markers[3]->bounds().width(), 0.12 * 375, 1e-6);
    EXPECT_EQ(above(markers[2])->font().pointSizeF(), ui::Font::systemFont(11).pointSizeF());
    EXPECT_EQ(above(markers[0]), nullptr) << "the start has no text above";
    const auto &road = map->bezierPath();
    map->setFrame(ui::Rect(0, 0, 200, 100));
    settle();
    EXPECT_EQ(map->bezierPath(), road) << "the road is kept";
    EXPECT_EQ(road->lineWidth(), 15);
    EXPECT_EQ(road->lineCapStyle(), ui::LineCap::Round);
}

TEST_F(GuessProfitMapViewTest, AvatarSquaresSitAtTheirPlacesOnBothPictures)
{
    // One flat colour, so a pixel from inside the circle matches exactly wherever it is taken and
    // however the avatar is scaled.
    const ui::Image head = ui::Image::filled(QColor(0, 200, 0), ui::Size(40, 40));
    struct Case {
        ui::Image merged;
        QString base;
        ui::Rect square;
    } cases[] = {{GuessProfitMapView::mergeCurrentImgWithHeadImg(head), "当前位置", {6.5, 2, 20, 20}},
                 {GuessProfitMapView::mergeFinalImgWithHeadImg(head), "到达最高", {9, 22, 30, 30}}};
    for (const Case &c : cases) {
        const QImage pixels = c.merged.qimage();
        EXPECT_EQ(c.merged.size().width, ui::imageNamed(c.base).qimage().width()) << "points = the base's pixels";
        const double k = 4; // base points to merged pixels: 2 pixels a point, scaled by the screen's 2
        // The centre of the square, for the first case (16.5, 12) in the base's points and (66,
        // 48) in pixels.
        EXPECT_EQ(pixels.pixelColor(int(c.square.midX() * k), int(c.square.midY() * k)), QColor(0, 200, 0))
            << c.base.toStdString();
        // One point in from the square's corner is still outside the circle: for the 20-point
        // square it is 9 * √2, about 12.7, from the centre, against a radius of 10.
        EXPECT_NE(pixels.pixelColor(int((c.square.x() + 1) * k), int((c.square.y() + 1) * k)), QColor(0, 200, 0))
            << "cut to a circle";
    }
}

TEST_F(GuessProfitMapViewTest, TheCursorsAvatarIsMergedOnceForEachAddress)
{
    ui::ImageView *cursor = map->cursorDecorate();
    const int standInWidth = 2 * ui::imageNamed("当前位置").qimage().width();
    show(tiers(8, 2, 3));
    ASSERT_TRUE(ui::test::runUntil([&] { return cursor->image().qimage().width() == standInWidth; }, 10000));
    // The key stands for this very image: merging again would give a new key even if the pixels
    // came out equal.
    const qint64 standIn = cursor->image().qimage().cacheKey();
    for (int level = 3; level <= 5; ++level)
        show(tiers(8, level, level + 1));
    // Gives a merge wrongly started by the updates above the time to finish and replace the
    // picture before the key is compared.
    ui::test::runFor(50);
    EXPECT_EQ(cursor->image().qimage().cacheKey(), standIn) << "no address yet: the merged stand-in is kept";

    // Signed in, the next layout asks for the user's own avatar.
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    ASSERT_FALSE(KXUser::me()->avatar_small.isEmpty());
    show(tiers(8, 2, 3));
    ASSERT_TRUE(ui::test::runUntil([&] { return cursor->image().qimage().cacheKey() != standIn; }, 10000))
        << "a new address is merged again";
    // Still twice the base's width, so it is the merged marker picture and not the bare avatar.
    EXPECT_EQ(cursor->image().qimage().width(), standInWidth);
}
