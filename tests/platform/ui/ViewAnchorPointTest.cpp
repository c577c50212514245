#include "ui/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ui;

namespace {

void expectNear(const Rect &actual, const Rect &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

} // namespace

TEST(ViewAnchorPointTest, ThePositionIsTheAnchorsPlaceAndANewAnchorMovesTheFrame)
{
    View superview(Rect(0, 0, 300, 300));
    auto *view = new View(Rect(10, 20, 40, 60));
    superview.addSubview(view);
    EXPECT_EQ(view->anchorPoint(), Point(0.5, 0.5));
    EXPECT_EQ(view->position(), Point(30, 50)) << "the centre by default";

    view->setAnchorPoint({0.5, 1});
    EXPECT_EQ(view->position(), Point(30, 50)) << "the position stays";
    expectNear(view->frame(), Rect(10, -10, 40, 60), "the frame moves so that the bottom middle is there");

    view->setPosition({100, 200});
    expectNear(view->frame(), Rect(80, 140, 40, 60), "the bottom middle at the new position");
    expectNear(view->convertRectToView(view->bounds(), &superview), Rect(80, 140, 40, 60),
               "conversions follow");

    view->setBounds(Rect(0, 0, 20, 30));
    EXPECT_EQ(view->position(), Point(100, 200)) << "a new size keeps the position";
    expectNear(view->frame(), Rect(90, 170, 20, 30), "and grows from it");
}

TEST(ViewAnchorPointTest, TheTransformTurnsAboutTheAnchor)
{
    View superview(Rect(0, 0, 300, 300));
    auto *view = new View(Rect(0, 0, 40, 60));
    superview.addSubview(view);
    view->setAnchorPoint({0.5, 1});
    view->setPosition({100, 100});
    view->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // A quarter turn clockwise about the bottom middle: the view now lies to
    // the right of the position, 60 long and 40 high.
    expectNear(view->frame(), Rect(100, 80, 60, 40), "turned about the anchor");
    expectNear(view->presentationFrame(), Rect(100, 80, 60, 40), "the screen shows the same");
    const Point top = view->convertPointToView({20, 0}, &superview);
    EXPECT_NEAR(top.x, 160, 1e-9) << "the top middle swung to the right";
    EXPECT_NEAR(top.y, 100, 1e-9);
    EXPECT_EQ(view->position(), Point(100, 100)) << "the anchor does not move";
}
