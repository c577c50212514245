// The two call overlays shown over a phone-sized view and rendered to PNG:
// the white box with its black border, the spinner, the waiting text and
// the coloured buttons where their frames put them.
#include "im/CallView.h"
#include "im/RecvCallView.h"

#include "core/BaseLabel.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

namespace {

// Pixels per point, so a step of half a point is exactly one pixel.
constexpr double kCallShotScale = 2;

// Lays a phone-sized view of a known blue under the overlay, so that the colours read from the
// picture tell the box, its content and the bare screen apart.
class CallOverlaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Animations finish at once, so the overlay is in its final state when it is rendered. The
        // setting is global, hence the reset in TearDown.
        ui::Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
        screen = new ui::View(ui::Rect(0, 0, 375, 667));
        screen->setBackgroundColor(QColor(0x30, 0x60, 0x90));
        window.addSubview(screen);
    }
    void TearDown() override { ui::Animation::setCompleteImmediately(false); }

    QImage shoot(ui::ProgressOverlay *overlay, const QString &name)
    {
        screen->addSubview(overlay);
        overlay->setFrame(screen->bounds());
        overlay->show(false);
        // No event loop runs between showing and rendering, so the layout has to be forced here.
        window.layoutIfNeeded();
        const QImage shot = ui::test::render(screen, kCallShotScale);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The picture is returned even if saving fails.
        EXPECT_TRUE(ui::test::savePng(shot, sandbox.root() + "/" + name + ".png"));
        return shot;
    }
    // A point of a view in the picture of the screen.
    QColor at(const QImage &shot, ui::View *view, const ui::Point &p) const
    {
        // The point goes from the view's coordinates to the screen's and then to pixels, rounded
        // down: x 10.25 on the screen falls in column 20.
        const ui::Point s = view->convertPointToView(p, screen);
        return shot.pixelColor(int(s.x * kCallShotScale), int(s.y * kCallShotScale));
    }
    static bool near(const QColor &a, const QColor &b, int tolerance = 24)
    {
        // Each channel is compared on its own, and the tolerance leaves room for blended edges.
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // Pixels of the frame (in the view's coordinates) unlike the colour.
    int inkIn(const QImage &shot, ui::View *view, const ui::Rect &r, const QColor &ground) const
    {
        int n = 0;
        // One point is left out on every side so that borders and neighbours do not count. A label
        // of 200 by 40 gives 396 by 76 samples, so asking for more than 40 unlike pixels asks for
        // very little ink.
        for (double y = r.y() + 1; y < r.maxY() - 1; y += 0.5)
            for (double x = r.x() + 1; x < r.maxX() - 1; x += 0.5)
                n += !near(at(shot, view, ui::Point(x, y)), ground, 40);
        return n;
    }

    testsupport::TempSandbox sandbox;
    // Declared before the window, which takes its address and is therefore destroyed first.
    ui::HostWindow host;
    ui::Window window{&host};
    ui::View *screen = nullptr;
};

} // namespace

TEST_F(CallOverlaysTest, TheOutgoingCallWaitsWithASpinnerAndACancelButton)
{
    auto *call = new CallView();
    EXPECT_EQ(call->mode(), ui::ProgressOverlay::Mode::CustomView);
    EXPECT_EQ(call->margin(), 0);
    // The overlay's own colour is fully transparent, so only the box covers the screen; the last
    // check of the test confirms it in the picture.
    EXPECT_EQ(call->color().alpha(), 0);
    ui::View *box = call->contentBox();
    // The height of 120 divides into three bands of 40 for the spinner, the text and the button.
    // The spinner's centre at (100, 20) is the middle of the top band.
    EXPECT_EQ(box->frame().size, ui::Size(200, 120));
    EXPECT_EQ(call->msgLabel()->frame(), ui::Rect(0, 40, 200, 40));
    EXPECT_EQ(call->msgLabel()->text(), "等待对方接听...");
    EXPECT_EQ(call->cancelButton()->frame(), ui::Rect(0, 80, 200, 40));
    EXPECT_EQ(call->cancelButton()->title(ui::ControlStateNormal), "Cancel");
    EXPECT_EQ(call->activityIndicatorView()->center(), ui::Point(100, 20));
    EXPECT_TRUE(call->activityIndicatorView()->isAnimating());

    const QImage shot = shoot(call, "call-view");
    const ui::Rect frame = box->bounds();
    // A quarter point inside the edge still hits a border only half a point wide. The wide
    // tolerance accepts a line that is blended with its surroundings.
    EXPECT_TRUE(near(at(shot, box, ui::Point(frame.width() / 2, 0.25)), Qt::black, 60)) << "the top border";
    EXPECT_TRUE(near(at(shot, box, ui::Point(0.25, 60)), Qt::black, 60)) << "the left border";
    // This point lies left of the spinner and above the label, which starts at 40, so nothing but
    // the box is drawn there.
    EXPECT_TRUE(near(at(shot, box, ui::Point(10, 35)), Qt::white)) << "the white box";
    EXPECT_TRUE(near(at(shot, box, ui::Point(10, 100)), Qt::gray)) << "the grey cancel button";
    EXPECT_GT(inkIn(shot, box, ui::Rect(0, 40, 200, 40), Qt::white), 40) << "the waiting text";
    EXPECT_GT(inkIn(shot, box, ui::Rect(80, 2, 40, 36), Qt::white), 10) << "the spinner";
    // Outside the box the screen shows: the overlay draws no panel.
    const ui::Point outside = box->convertPointToView(ui::Point(-20, 60), screen);
    EXPECT_TRUE(near(shot.pixelColor(int(outside.x * kCallShotScale), int(outside.y * kCallShotScale)), QColor(0x30, 0x60, 0x90)));
}

TEST_F(CallOverlaysTest, TheIncomingCallOffersThreeColouredButtons)
{
    auto *call = new RecvCallView();
    ui::View *box = call->contentBox();
    EXPECT_EQ(box->frame().size, ui::Size(280, 120));
    EXPECT_EQ(call->msgLabel()->frame(), ui::Rect(0, 0, 280, 60));
    EXPECT_TRUE(call->msgLabel()->text().isEmpty());
    // Four gaps of 10 and three buttons of 80 fill the box: 40 + 240 = 280.
    EXPECT_EQ(call->acceptButton()->frame(), ui::Rect(10, 60, 80, 40));
    EXPECT_EQ(call->refuseButton()->frame(), ui::Rect(100, 60, 80, 40));
    EXPECT_EQ(call->ignoreButton()->frame(), ui::Rect(190, 60, 80, 40));
    EXPECT_EQ((QStringList{call->acceptButton()->title(ui::ControlStateNormal), call->refuseButton()->title(ui::ControlStateNormal),
                           call->ignoreButton()->title(ui::ControlStateNormal)}),
              (QStringList{"Accept", "Refuse", "Ignore"}));
    EXPECT_EQ(call->acceptButton()->titleColor(ui::ControlStateHighlighted), QColor(Qt::lightGray));

    const QImage shot = shoot(call, "recv-call-view");
    // The samples lie 4 points inside each button's top left corner, away from the title.
    EXPECT_TRUE(near(at(shot, box, ui::Point(14, 64)), Qt::green)) << "accept";
    EXPECT_TRUE(near(at(shot, box, ui::Point(104, 64)), Qt::red)) << "refuse";
    EXPECT_TRUE(near(at(shot, box, ui::Point(194, 64)), Qt::gray)) << "ignore";
    // The first button ends at 90 and the second starts at 100, so 95 is in the gap.
    EXPECT_TRUE(near(at(shot, box, ui::Point(95, 80)), Qt::white)) << "between the buttons";
    EXPECT_TRUE(near(at(shot, box, ui::Point(140, 119.75)), Qt::black, 60)) << "the bottom border";
    // The rectangle keeps clear of the borders, so a single unlike pixel would mean that text was
    // drawn.
    EXPECT_EQ(inkIn(shot, box, ui::Rect(10, 5, 260, 50), Qt::white), 0) << "no caller text yet";
}
