#include "DelegateWindowFixture.h"

#include "widgets/KXBaseAlert.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

namespace {

using KXBaseAlertTest = DelegateWindowFixture;

// A panel holding one button, 100 x 60 points by its content as a subclass
// would fill it; kept by the owner between its showings.
KXBaseAlert *makePanel(QObject *owner)
{
    auto *panel = new KXBaseAlert();
    panel->setOwner(owner);
    auto *button = new ui::Button();
    panel->addSubview(button);
    ui::constraints::make(button, [panel](ui::ConstraintMaker &make) {
        make.edges().equalTo(panel).inset(10);
        make.size().equalTo(ui::Size(80, 40));
    });
    return panel;
}

} // namespace

TEST_F(KXBaseAlertTest, ShowingTwiceLeavesOneCoverWithThePanelCentredOnIt)
{
    KXBaseAlert *panel = makePanel(window);
    panel->show();
    panel->show();
    ASSERT_NE(panel->coverView(), nullptr);
    EXPECT_EQ(onWindow().size(), 1u) << "one cover";
    EXPECT_EQ(panel->coverView()->superview(), window);
    EXPECT_EQ(panel->superview(), panel->coverView());
    EXPECT_EQ(panel->coverView()->subviews().size(), 1u);
    EXPECT_EQ(panel->coverView()->frame(), window->bounds());
    EXPECT_EQ(panel->coverView()->backgroundColor(), QColor(0, 0, 0, 102));
    const ui::Point middle = window->bounds().center();
    EXPECT_EQ(panel->frame(), ui::Rect(middle.x - 50, middle.y - 30, 100, 60)) << "centred, its content's size";
    panel->dismiss();
}

TEST_F(KXBaseAlertTest, TapsOnTheBareCoverDismissTapsOnThePanelNever)
{
    KXBaseAlert *panel = makePanel(window);
    int below = 0;
    auto *screenButton = new ui::Button(ui::Rect(0, 0, 375, 100));
    screenButton->addTarget(ui::TouchUpInside, window, [&] { ++below; });
    window->addSubview(screenButton);

    panel->show();
    ui::test::tap(panel, ui::Point(5, 5));
    ui::test::tap(panel->subviews().front(), ui::Point(40, 20));
    EXPECT_NE(panel->coverView(), nullptr) << "the panel and what it holds never dismiss";
    ui::test::tap(panel->coverView(), ui::Point(20, 20));
    EXPECT_EQ(panel->coverView(), nullptr) << "the bare cover does";
    EXPECT_EQ(below, 0);

    // Shown again after a dismissal: a fresh cover, the same panel.
    panel->setAllowTapDismiss(false);
    panel->show();
    ASSERT_NE(panel->coverView(), nullptr);
    EXPECT_EQ(panel->tapGesture(), nullptr);
    ui::test::tap(panel->coverView(), ui::Point(20, 20));
    EXPECT_NE(panel->coverView(), nullptr) << "taps dismiss nothing now";
    EXPECT_EQ(below, 0) << "and still the screen below takes none";
    panel->dismiss();
    EXPECT_EQ(panel->coverView(), nullptr);
    ui::test::tap(screenButton, ui::Point(20, 20));
    EXPECT_EQ(below, 1) << "the screen is usable again";
}

TEST_F(KXBaseAlertTest, DismissingAPanelThatIsNotShownIsHarmless)
{
    KXBaseAlert *panel = makePanel(window);
    panel->dismiss();
    EXPECT_EQ(panel->coverView(), nullptr);
    EXPECT_TRUE(onWindow().empty());
}

TEST_F(KXBaseAlertTest, APanelNobodyKeepsGoesAwayAfterItsDismissal)
{
    QPointer<KXBaseAlert> panel = new KXBaseAlert();
    panel->show();
    QPointer<ui::View> cover = panel->coverView();
    panel->dismiss();
    ui::test::runFor(20);
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(cover.isNull());
}
