/*
 * Checks two progress controls: a button that draws a track with a fill over it, and a view that
 * lays a fill view over a track view. Progress is a share of the width, so the fill's size follows
 * from the current bounds. Drawn colours are sampled from rendered pictures at spots away from
 * edges, while sizes and corner radii are read from the views after layout.
 */
#include "../core/ThemeFixture.h"

#include "widgets/KXProgressButton.h"
#include "widgets/KXProgressView.h"

#include "foundation/ClassRegistry.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

#include <QImage>

#include <cmath>

#include <memory>

namespace {

using KXProgressControlsTest = ThemeFixture;

// Near enough for the antialiased drawing, at a spot away from any edge.
bool progressControlsNear(QColor seen, QColor wanted)
{
    // Each channel may differ by at most 7 and the pixel must be nearly opaque: 248 passes for
    // 255, 247 does not.
    return std::abs(seen.red() - wanted.red()) < 8 && std::abs(seen.green() - wanted.green()) < 8 &&
           std::abs(seen.blue() - wanted.blue()) < 8 && seen.alpha() > 240;
}

} // namespace

TEST_F(KXProgressControlsTest, TheButtonDrawsItsTrackAndAFillFromTheLeft)
{
    const QColor orange(255, 128, 0);
    const QColor red(Qt::red);
    struct Case {
        const char *desc;
        double progress;
        // Colours at x 5, 45, 55 and 95 of a 100-point bar.
        QColor at5, at45, at55, at95;
    };
    // On a bar 100 points wide a progress of 0.5 ends the fill at x 50, so the spots at 45 and 55
    // lie on either side of its edge. At 1.5 the fill would reach 150 and is cut at 100.
    const Case cases[] = {
        {"the default: half red", 0.5, red, red, orange, orange},
        {"0: the track only", 0, orange, orange, orange, orange},
        {"1: all fill", 1, red, red, red, red},
        {"1.5: cut at the bounds", 1.5, red, red, red, red},
    };
    for (const Case &c : cases) {
        KXProgressButton button(ui::Rect(0, 0, 100, 20));
        // The first case leaves the setter out, so that it tests the value a new button starts
        // with.
        if (c.progress != 0.5)
            button.setProgress(c.progress);
        const QImage image = ui::test::render(&button);
        // One pixel per point is needed for the sample positions to hold, so a picture of another
        // width ends the test.
        ASSERT_EQ(image.width(), 100) << c.desc;
        const QColor seen[] = {image.pixelColor(5, 10), image.pixelColor(45, 10), image.pixelColor(55, 10),
                               image.pixelColor(95, 10)};
        const QColor wanted[] = {c.at5, c.at45, c.at55, c.at95};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(progressControlsNear(seen[i], wanted[i]))
                << c.desc << ", spot " << i << ": " << seen[i].name().toStdString();
        EXPECT_LT(image.pixelColor(0, 0).alpha(), 128) << c.desc << ": rounded corners, radius 4";
    }
    KXProgressButton defaults;
    EXPECT_DOUBLE_EQ(defaults.progress(), 0.5);
    EXPECT_DOUBLE_EQ(defaults.cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(defaults.borderWidth(), 0);
}

TEST_F(KXProgressControlsTest, TheViewKeepsItsShareAndRoundsItsEnds)
{
    KXProgressView bar(ui::Rect(0, 0, 200, 8));
    bar.setBgColor(Qt::gray);
    bar.setProgressColor(Qt::green);
    bar.layoutIfNeeded();
    EXPECT_EQ(bar.progressView()->frame(), ui::Rect(0, 0, 0, 8)) << "0 when fresh";
    // The last subview is drawn on top; in the other order the track would cover the fill.
    EXPECT_EQ(bar.subviews().back(), bar.progressView()) << "the fill above the track";

    bar.setProgress(0.25);
    bar.setNeedCorner(true);
    // Frames and radii are read only after this call, which applies the changes above: 0.25 of 200
    // gives a fill 50 wide, and half the height of 8 gives the radius 4.
    bar.layoutIfNeeded();
    EXPECT_EQ(bar.progressView()->frame(), ui::Rect(0, 0, 50, 8));
    EXPECT_DOUBLE_EQ(bar.bgView()->cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(bar.progressView()->cornerRadius(), 4);

    bar.setFrame(ui::Rect(0, 0, 100, 8));
    bar.layoutIfNeeded();
    EXPECT_EQ(bar.bgView()->frame(), ui::Rect(0, 0, 100, 8));
    // The share is kept, not the old width of 50: 0.25 of 100 is 25.
    EXPECT_EQ(bar.progressView()->frame(), ui::Rect(0, 0, 25, 8)) << "the share kept";
    const QImage image = ui::test::render(&bar);
    // The spot at x 12 is inside the fill, which ends at 25, and x 60 is on the bare track.
    EXPECT_TRUE(progressControlsNear(image.pixelColor(12, 4), QColor(Qt::green)));
    EXPECT_TRUE(progressControlsNear(image.pixelColor(60, 4), QColor(Qt::gray)));

    bar.setNeedCorner(false);
    bar.layoutIfNeeded();
    // Turning the corners off has to set the radius back to 0, not just stop updating it.
    EXPECT_DOUBLE_EQ(bar.bgView()->cornerRadius(), 0);
}

TEST_F(KXProgressControlsTest, BothAreMadeByClassName)
{
    // The created object is a temporary that is gone after the statement, so the cast pointer is
    // only tested here and not kept.
    EXPECT_TRUE(qobject_cast<KXProgressButton *>(fnd::ClassRegistry::create<ui::Button>("KXProgressButton").get()));
    EXPECT_TRUE(qobject_cast<KXProgressView *>(fnd::ClassRegistry::create<ui::View>("KXProgressView").get()));
}
