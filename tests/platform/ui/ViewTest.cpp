#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

using namespace ui;

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(const Point &actual, const Point &expected, const std::string &desc)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << desc;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << desc;
}

TEST(ViewTest, FractionalGeometryReadsBackExactly)
{
    struct Case {
        const char *desc;
        Rect frame;
    } cases[] = {
        {"design height 568 scaled to 667", Rect(0, 568.0 * 140 / 667, 320, 568.0 * 20 / 667)},
        {"the value screens read back", Rect(27.5, 119.2, 265.3, 16.9)},
        {"thirds", Rect(1.0 / 3, 2.0 / 3, 100.0 / 3, 0.1)},
        {"negative origin", Rect(-42, -0.25, 375, 42)},
        {"zero size", Rect(12.5, 7.75, 0, 0)},
    };
    for (const Case &c : cases) {
        View v(c.frame);
        EXPECT_EQ(v.frame(), c.frame) << c.desc;
        EXPECT_EQ(v.bounds(), Rect(Point(), c.frame.size)) << c.desc;
        v.setFrame(Rect(0, 0, 1, 1));
        v.setFrame(c.frame);
        EXPECT_EQ(v.frame(), c.frame) << c.desc;
        EXPECT_EQ(v.frame().origin.y, c.frame.origin.y) << c.desc;
    }
}

TEST(ViewTest, CenterAndBoundsKeepEachOther)
{
    View v(Rect(10, 20, 100, 50));
    EXPECT_EQ(v.center(), Point(60, 45));
    v.setCenter(Point(200, 300));
    EXPECT_EQ(v.frame(), Rect(150, 275, 100, 50));
    // A new bounds size grows around the centre; the bounds origin scrolls.
    v.setBounds(Rect(5, 7, 40, 10));
    EXPECT_EQ(v.center(), Point(200, 300));
    EXPECT_EQ(v.frame(), Rect(180, 295, 40, 10));
    EXPECT_EQ(v.bounds(), Rect(5, 7, 40, 10));
}

TEST(ViewTest, TransformedFrameIsTheBoundingBox)
{
    View v(Rect(0, 0, 100, 20));
    v.setTransform(AffineTransform::rotation(kPi / 2));
    const Rect f = v.frame();
    EXPECT_NEAR(f.x(), 40, 1e-9);
    EXPECT_NEAR(f.y(), -40, 1e-9);
    EXPECT_NEAR(f.width(), 20, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);
    EXPECT_EQ(v.bounds().size, Size(100, 20)) << "the bounds stay untransformed";
    EXPECT_EQ(v.center(), Point(50, 10));
}

TEST(ViewTest, SubviewOrderIsZOrder)
{
    View root(Rect(0, 0, 100, 100));
    auto *a = new View(Rect(0, 0, 100, 100));
    auto *b = new View(Rect(0, 0, 100, 100));
    auto *c = new View(Rect(0, 0, 100, 100));
    auto *d = new View(Rect(0, 0, 100, 100));
    root.addSubview(a);
    root.addSubview(b);
    root.insertSubviewAtIndex(c, 0);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{c, a, b}));
    root.insertSubviewAboveSubview(d, c);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{c, d, a, b}));
    root.insertSubviewBelowSubview(b, d);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{c, b, d, a}));
    root.bringSubviewToFront(c);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{b, d, a, c}));
    root.sendSubviewToBack(a);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{a, b, d, c}));
    EXPECT_EQ(root.hitTest(Point(50, 50)), c) << "the front view takes the touch";
    root.addSubview(a);
    EXPECT_EQ(root.subviews().back(), a) << "adding a subview again brings it to the front";
    EXPECT_EQ(root.hitTest(Point(50, 50)), a);
    EXPECT_EQ(a->superview(), &root);
    // A subview moved next to a sibling that stands above it.
    root.insertSubviewAboveSubview(b, c);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{d, c, b, a}));
    root.insertSubviewBelowSubview(d, a);
    EXPECT_EQ(root.subviews(), (std::vector<View *>{c, b, d, a}));
}

TEST(ViewTest, AddingToItselfOrItsSubtreeIsRefused)
{
    View root;
    auto *child = new View;
    auto *grandchild = new View;
    root.addSubview(child);
    child->addSubview(grandchild);
    grandchild->addSubview(&root);
    child->addSubview(child);
    EXPECT_EQ(root.superview(), nullptr);
    EXPECT_EQ(child->superview(), &root);
    EXPECT_EQ(child->subviews(), (std::vector<View *>{grandchild}));
}

TEST(ViewTest, MovingAViewKeepsItAliveAndShown)
{
    HostWindow host(Size(100, 100));
    host.show();
    Window window(&host);
    window.makeKeyAndVisible();
    auto *a = new View(Rect(0, 0, 50, 100));
    auto *b = new View(Rect(50, 0, 50, 100));
    window.addSubview(a);
    window.addSubview(b);
    QPointer<View> moved = new View(Rect(0, 0, 10, 10));
    moved->setBackgroundColor(Qt::red);
    a->addSubview(moved);
    b->addSubview(moved);
    test::runFor(5);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->superview(), b);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_FALSE(moved->isHidden());
    EXPECT_TRUE(moved->isVisible()) << "the widget is shown in its new place";
    EXPECT_EQ(host.renderImage().pixelColor(55, 5), QColor(Qt::red));
    moved->removeFromSuperview();
    a->addSubview(moved);
    EXPECT_TRUE(moved->isVisible());
    EXPECT_EQ(host.renderImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST(ViewTest, DetachedViewsNobodyClaimsGoAtTheNextTurn)
{
    View root;
    QPointer<View> dropped = new View;
    QPointer<View> readded = new View;
    QPointer<View> owned = new View;
    auto owner = std::make_unique<QObject>();
    for (View *v : {dropped.data(), readded.data(), owned.data()})
        root.addSubview(v);
    dropped->removeFromSuperview();
    readded->removeFromSuperview();
    owned->setOwner(owner.get());
    owned->removeFromSuperview();
    root.addSubview(readded);
    EXPECT_TRUE(dropped) << "still alive within the same turn";
    test::runFor(5);
    EXPECT_FALSE(dropped);
    ASSERT_TRUE(readded);
    EXPECT_EQ(readded->superview(), &root);
    ASSERT_TRUE(owned);
    owner.reset();
    EXPECT_FALSE(owned) << "a detached view goes with its owner";
}

TEST(ViewTest, DeletingASuperviewDeletesItsTree)
{
    auto *root = new View;
    QPointer<View> child = new View;
    QPointer<View> grandchild = new View;
    root->addSubview(child);
    child->addSubview(grandchild);
    delete grandchild.data();
    EXPECT_TRUE(child->subviews().empty());
    grandchild = new View;
    child->addSubview(grandchild);
    delete root;
    EXPECT_FALSE(child);
    EXPECT_FALSE(grandchild);
}

TEST(ViewTest, ViewWithTagSearchesDepthFirstFromItself)
{
    View root;
    root.setTag(1);
    auto *a = new View;
    auto *a1 = new View;
    auto *b = new View;
    a->setTag(2);
    a1->setTag(1314);
    b->setTag(1314);
    root.addSubview(a);
    a->addSubview(a1);
    root.addSubview(b);
    EXPECT_EQ(root.viewWithTag(1), &root);
    EXPECT_EQ(root.viewWithTag(1314), a1);
    EXPECT_EQ(b->viewWithTag(1314), b);
    EXPECT_EQ(root.viewWithTag(99), nullptr);
}

TEST(ViewTest, ConversionGoesThroughOffsetsScrollingAndTransforms)
{
    View root(Rect(0, 0, 400, 800));
    auto *scroller = new View(Rect(10, 20, 300, 300));
    scroller->setBounds(Rect(0, 300, 300, 300)); // scrolled down by 300
    auto *row = new View(Rect(0, 500, 300, 44));
    auto *scaled = new View(Rect(100, 100, 100, 100));
    scaled->setTransform(AffineTransform::scale(2, 2));
    auto *turned = new View(Rect(0, 0, 100, 20));
    turned->setTransform(AffineTransform::rotation(kPi / 2));
    root.addSubview(scroller);
    scroller->addSubview(row);
    root.addSubview(scaled);
    root.addSubview(turned);

    struct Case {
        const char *desc;
        const View *from;
        Point point;
        Point inRoot;
    } cases[] = {
        {"a row inside a scrolled view", row, Point(5, 0), Point(15, 220)},
        {"scaled about its centre", scaled, Point(0, 0), Point(50, 50)},
        {"scaled, far corner", scaled, Point(100, 100), Point(250, 250)},
        {"turned a quarter about its centre", turned, Point(0, 0), Point(60, -40)},
        {"turned, the other end", turned, Point(100, 0), Point(60, 60)},
    };
    for (const Case &c : cases) {
        expectNear(c.from->convertPointToView(c.point, &root), c.inRoot, c.desc);
        expectNear(c.from->convertPointToView(c.point, nullptr), c.inRoot, std::string(c.desc) + " (to the root)");
        expectNear(c.from->convertPointFromView(c.inRoot, &root), c.point, std::string(c.desc) + " (back)");
    }
    // Between two views in different branches.
    expectNear(row->convertPointToView(Point(5, 0), scaled), Point(-17.5, 85), "row to scaled view");
    const Rect r = turned->convertRectToView(Rect(0, 0, 100, 20), &root);
    EXPECT_NEAR(r.x(), 40, 1e-9);
    EXPECT_NEAR(r.height(), 100, 1e-9);
    const Rect back = root.convertRectToView(Rect(250, 250, 0, 0).insetBy(-10, -10), scaled);
    EXPECT_NEAR(back.x(), 95, 1e-9);
    EXPECT_NEAR(back.width(), 10, 1e-9);
}

class Padded : public View {
public:
    using View::View;
    // A small control that answers touches in a bigger area around it.
    bool pointInside(const Point &p, const Event *) override { return bounds().insetBy(-20, -20).contains(p); }
};

TEST(ViewTest, HitTestingSkipsHiddenFadedAndInertViewsWithTheirSubtrees)
{
    struct Case {
        const char *desc;
        std::function<void(View &)> change;
        bool topTakesIt;
    } cases[] = {
        {"a plain view takes the touch", [](View &) {}, true},
        {"hidden", [](View &v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](View &v) { v.setAlpha(0.005); }, false},
        {"alpha at 0.01", [](View &v) { v.setAlpha(0.01); }, true},
        {"interaction off", [](View &v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const Case &c : cases) {
        View root(Rect(0, 0, 200, 200));
        auto *below = new View(Rect(0, 0, 200, 200));
        auto *top = new View(Rect(50, 50, 100, 100));
        auto *inner = new View(Rect(10, 10, 50, 50));
        root.addSubview(below);
        root.addSubview(top);
        top->addSubview(inner);
        c.change(*top);
        View *hit = root.hitTest(Point(70, 70));
        EXPECT_EQ(hit, c.topTakesIt ? inner : below) << c.desc;
        EXPECT_EQ(root.hitTest(Point(140, 140)), c.topTakesIt ? top : below) << c.desc;
    }
}

TEST(ViewTest, HitTestingFollowsBoundsOverridesAndTransforms)
{
    View root(Rect(0, 0, 300, 300));
    auto *parent = new View(Rect(0, 0, 100, 100));
    auto *overhang = new View(Rect(90, 90, 50, 50)); // mostly outside its superview
    auto *padded = new Padded(Rect(200, 200, 10, 10));
    auto *turned = new View(Rect(100, 0, 100, 20));
    turned->setTransform(AffineTransform::rotation(kPi / 2)); // now stands at x 140..160, y -40..60
    root.addSubview(parent);
    parent->addSubview(overhang);
    root.addSubview(padded);
    root.addSubview(turned);

    EXPECT_EQ(root.hitTest(Point(95, 95)), overhang);
    EXPECT_EQ(root.hitTest(Point(120, 120)), &root) << "outside the superview's bounds nothing below it is hit";
    EXPECT_EQ(root.hitTest(Point(185, 185)), padded) << "pointInside can widen the area";
    EXPECT_EQ(root.hitTest(Point(150, 50)), turned);
    EXPECT_EQ(root.hitTest(Point(110, 10)), &root) << "the untransformed place is empty";
    EXPECT_EQ(root.hitTest(Point(-1, 10)), nullptr);
    EXPECT_EQ(root.hitTest(Point(300, 10)), nullptr) << "the right edge is outside";
}

TEST(ViewTest, AttachedObjectsLiveAsLongAsTheView)
{
    static const char kCustom = 0, kOther = 0;
    auto record = std::make_shared<QString>("record");
    std::weak_ptr<QString> watch = record;
    {
        View v;
        v.setAttachedObject(&kCustom, record);
        v.setAttachedObject(&kOther, 42);
        record.reset();
        ASSERT_NE(v.attachedObjectAs<std::shared_ptr<QString>>(&kCustom), nullptr);
        EXPECT_EQ(**v.attachedObjectAs<std::shared_ptr<QString>>(&kCustom), "record");
        EXPECT_EQ(*v.attachedObjectAs<int>(&kOther), 42);
        EXPECT_EQ(v.attachedObjectAs<QString>(&kOther), nullptr) << "a different type reads as nothing";
        v.setAttachedObject(&kOther, std::any());
        EXPECT_EQ(v.attachedObject(&kOther), nullptr);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

class WindowWatcher : public View {
public:
    using View::View;
    std::vector<Window *> moves;
    int superviewMoves = 0;

protected:
    void didMoveToWindow() override { moves.push_back(window()); }
    void didMoveToSuperview() override { ++superviewMoves; }
};

TEST(ViewTest, ASubtreeHearsWhenItEntersAndLeavesAWindow)
{
    HostWindow host;
    Window window(&host);
    auto *outer = new WindowWatcher;
    auto *inner = new WindowWatcher;
    outer->addSubview(inner);
    EXPECT_TRUE(inner->moves.empty()) << "no window yet";
    window.addSubview(outer);
    EXPECT_EQ(outer->moves, (std::vector<Window *>{&window}));
    EXPECT_EQ(inner->moves, (std::vector<Window *>{&window}));
    EXPECT_EQ(inner->window(), &window);
    outer->setOwner(&window);
    outer->removeFromSuperview();
    EXPECT_EQ(inner->moves, (std::vector<Window *>{&window, nullptr}));
    EXPECT_EQ(outer->superviewMoves, 2);
    EXPECT_EQ(inner->superviewMoves, 1) << "the inner view kept its superview";
    delete outer;
}

TEST(ViewTest, EndEditingResignsAFirstResponderBelow)
{
    class Field : public View {
    public:
        bool canBecomeFirstResponder() const override { return true; }
        bool canResignFirstResponder() const override { return resignable; }
        bool resignable = true;
    };
    View screen;
    auto *field = new Field;
    screen.addSubview(field);
    View elsewhere;
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(elsewhere.endEditing(false));
    EXPECT_TRUE(field->isFirstResponder()) << "not below the other view";
    field->resignable = false;
    EXPECT_FALSE(screen.endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(screen.endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(Responder::firstResponder(), nullptr);
}

} // namespace
