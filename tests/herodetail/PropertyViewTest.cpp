// The property bar and the two-colour progress bar, laid out and painted as
// the header shows them.
#include "herodb/JVProgressView.h"
#include "herodb/PropertyView.h"

#include "core/kxcolor.h"

#include "ui/View.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>

namespace {

// A bar whose track is exactly this wide, in a holder that sets the width.
constexpr double kPropertyViewTrack = 85;

// Lays out a property bar inside a holder whose width is worked out from the caption, which leaves
// the track exactly 85 points whatever the font measures. Tests set a number, run the layout again
// and compare the fill view's own width with the part of it the track lets through. The progress
// bar needs no holder: it is rendered to an image and checked pixel by pixel.
struct PropertyViewHolder {
    ui::View holder{ui::Rect(0, 0, 200, 40)};
    PropertyView *bar = new PropertyView();

    PropertyViewHolder()
    {
        holder.setBackgroundColor(Qt::black);
        holder.addSubview(bar);
        // Uses the caption's width at this moment. A test that changes the title afterwards can no
        // longer count on an 85-point track.
        const double width = bar->label()->intrinsicContentSize().width + PropertyView::TrackGap + kPropertyViewTrack;
        // The height is passed as 0 because the bar takes its height from the caption during
        // layout.
        bar->setFrame(ui::Rect(10, 10, width, 0));
        layout();
    }
    void layout()
    {
        // Marked first, since layoutIfNeeded does nothing on a view that isn't waiting for layout.
        holder.setNeedsLayout();
        holder.layoutIfNeeded();
    }
    // How much of the track shows the fill: the fill clipped to the track.
    double visibleFill() const
    {
        const ui::Rect track = bar->belowView()->bounds();
        const ui::Rect fill = bar->frontView()->frame();
        // The overlap of two spans, with the outer max turning no overlap into 0. A fill from 0 to
        // 93 over a track of 85 gives min(93, 85) - max(0, 0) = 85.
        return std::max(0.0, std::min(fill.maxX(), track.width()) - std::max(fill.x(), 0.0));
    }
};

} // namespace

TEST(PropertyViewTest, ANewBarShowsItsPlaceholderCaptionAndAFullOutlinedTrack)
{
    PropertyViewHolder h;
    ui::Label *caption = h.bar->label();
    EXPECT_EQ(caption->text(), "哈哈");
    EXPECT_EQ(h.bar->number(), 0);
    EXPECT_EQ(caption->textColor(), QColor(Qt::white));
    EXPECT_EQ(caption->textShadowColor(), QColor::fromRgbF(0, 0, 0, 0.75));
    EXPECT_EQ(caption->textShadowOffset(), ui::Size(0, 0.5));
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(caption->font()), 10);

    ui::View *track = h.bar->belowView();
    EXPECT_DOUBLE_EQ(track->frame().height(), 5);
    EXPECT_DOUBLE_EQ(track->frame().width(), kPropertyViewTrack);
    EXPECT_DOUBLE_EQ(track->frame().x(), caption->frame().maxX() + 2) << "2 pt after the caption";
    EXPECT_DOUBLE_EQ(track->frame().maxX(), h.bar->bounds().width());
    EXPECT_DOUBLE_EQ(track->center().y, caption->center().y);
    EXPECT_DOUBLE_EQ(h.bar->bounds().height(), caption->frame().height()) << "as high as the caption";
    EXPECT_DOUBLE_EQ(track->cornerRadius(), 3);
    EXPECT_DOUBLE_EQ(track->borderWidth(), 1);
    EXPECT_EQ(track->borderColor(), kxcolor::kx_colorWithHexString("1cddcc"));
    EXPECT_TRUE(track->clipsToBounds());
    EXPECT_EQ(h.bar->frontView()->backgroundColor(), kxcolor::kx_colorWithHexString("1cddcc"));
    EXPECT_DOUBLE_EQ(h.visibleFill(), kPropertyViewTrack) << "never set: full";

    h.bar->setTitle("生存");
    EXPECT_EQ(caption->text(), "生存");
    EXPECT_EQ(h.bar->title(), "生存");
}

TEST(PropertyViewTest, TheInsetTakesTheFillInFromTheTracksEndButNeverBelowNothing)
{
    const struct {
        int number;
        double fill;
        double fillWidth; // the fill view itself, before the track clips it
    } cases[] = {
        {0, 85, 85},   {42, 43, 43}, {85, 0, 0}, // the track's width: only the outline
        {120, 0, 0},                              // wider than the track: no negative fill
        {-8, 85, 93},                             // a value above the scale: clipped to full
    };
    // The fill is the track's width less the number, never under 0: 85 - 42 = 43, 85 - 120 gives
    // 0, and 85 - (-8) = 93, of which 85 shows. Each case gets a new bar, so no inset carries over
    // from the one before.
    for (const auto &c : cases) {
        PropertyViewHolder h;
        h.bar->setNumber(c.number);
        // The number reaches the fill's frame through this layout pass, so the widths are read
        // only after it.
        h.layout();
        EXPECT_EQ(h.bar->number(), c.number);
        EXPECT_DOUBLE_EQ(h.bar->frontView()->frame().width(), c.fillWidth) << c.number;
        EXPECT_DOUBLE_EQ(h.visibleFill(), c.fill) << c.number;
    }
}

TEST(PropertyViewTest, TheFrameInitialiserBuildsNothing)
{
    PropertyView bare(ui::Rect(0, 0, 100, 10));
    EXPECT_EQ(bare.label(), nullptr);
    EXPECT_EQ(bare.belowView(), nullptr);
    EXPECT_TRUE(bare.subviews().empty());
    // The label and track are null here, so both setters have to cope without them. The title is
    // still returned, which means it is not read from the label.
    bare.setNumber(10); // nothing to move
    bare.setTitle("攻击");
    EXPECT_EQ(bare.title(), "攻击");
}

TEST(PropertyViewTest, TheProgressBarPaintsItsFractionInTheSecondColour)
{
    const QColor back(0x20, 0x40, 0x60);
    const QColor front(0xe0, 0x80, 0x10);
    for (const double progress : {0.0, 0.5, 1.0}) {
        JVProgressView bar(ui::Rect(0, 0, 100, 10));
        bar.setProgressBgColor(back);
        bar.setProgressColor(front);
        bar.setProgress(progress);
        // At scale 1 a point is one pixel, so the image is 100 by 10 and x can be compared with
        // the fraction directly.
        const QImage shot = ui::test::render(&bar, 1);
        ASSERT_EQ(shot.size(), QSize(100, 10));
        const int filled = int(100 * progress);
        // Columns 49 and 50 straddle the edge at half progress: 49 is the last in the front colour
        // and 50 the first in the back one. Columns 0 and 99 catch a bar that is off by one when
        // empty or full.
        for (const int x : {0, 24, 49, 50, 75, 99}) {
            const QColor expected = x < filled ? front : back;
            EXPECT_EQ(shot.pixelColor(x, 5).rgb(), expected.rgb()) << "progress " << progress << " x " << x;
        }
    }
}
