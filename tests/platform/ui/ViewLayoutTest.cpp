#include "ui/HostWindow.h"
#include "ui/LayoutEngine.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <utility>

using namespace ui;

namespace {

// Every view of these tests writes what happens to it in one shared journal.
QStringList journal;

class Journaled : public View {
public:
    explicit Journaled(const QString &name, const Rect &frame = Rect()) : View(frame), m_name(name) {}
    QString name() const { return m_name; }
    std::function<void(Journaled &)> onLayout;

    void layoutSubviews() override
    {
        journal << "layout " + m_name;
        if (onLayout)
            onLayout(*this);
    }
    void updateConstraints() override { journal << "constraints " + m_name; }
    Size sizeThatFits(const Size &size) const override { return {size.width / 2, 30}; }

private:
    QString m_name;
};

QString nameOf(View *v)
{
    auto *j = dynamic_cast<Journaled *>(v);
    return j ? j->name() : QString("?");
}

// A stand-in for the constraint layer: it places each constrained view at a
// fixed frame and journals the calls, so the order of the pass shows.
class PinningEngine : public LayoutEngine {
public:
    std::map<View *, Rect> pins;
    QStringList notices;

    bool hasConstraints(View *view) override
    {
        for (View *subview : view->subviews())
            if (pins.count(subview))
                return true;
        return false;
    }
    void solve(View *view) override
    {
        journal << "solve " + nameOf(view);
        for (View *subview : view->subviews())
            if (auto it = pins.find(subview); it != pins.end())
                subview->applyLayoutFrame(it->second);
    }
    Size fittingSize(View *view, const Size &, float, float) override { return {11, 22}; }
    void frameChanged(View *view) override { notices << "frame " + nameOf(view); }
    void intrinsicContentSizeChanged(View *view) override { notices << "intrinsic " + nameOf(view); }
    void viewWillMoveFromSuperview(View *view, View *superview) override
    {
        notices << "leaving " + nameOf(view) + " from " + nameOf(superview);
    }
    void viewDestroyed(View *view) override { notices << "destroyed"; }
};

class ViewLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    void TearDown() override { View::setLayoutEngine(nullptr); }
};

TEST_F(ViewLayoutTest, LayoutRunsTopDownOnceAtTheNextTurn)
{
    HostWindow host;
    Window window(&host);
    auto *outer = new Journaled("outer", Rect(0, 0, 100, 100));
    auto *inner = new Journaled("inner", Rect(0, 0, 50, 50));
    outer->addSubview(inner);
    window.addSubview(outer);
    window.layoutIfNeeded();
    journal.clear();

    outer->onLayout = [inner](Journaled &) { inner->setFrame(Rect(0, 0, 60, 60)); };
    outer->setFrame(Rect(0, 0, 200, 100));
    outer->setNeedsLayout();
    inner->setNeedsLayout();
    EXPECT_TRUE(journal.isEmpty()) << "nothing runs inside the setter";
    ASSERT_TRUE(test::runUntil([] { return !journal.isEmpty(); }));
    test::runFor(5);
    EXPECT_EQ(journal, (QStringList{"layout outer", "layout inner"}))
        << "each view once, the superview first, the size change by its layout included";
}

// A layout asked for while the window's pass runs: what the pass will
// still reach is laid out in it, what it already went by (the view itself,
// a sibling laid out before it) by a pass to come; each as often as asked.
TEST_F(ViewLayoutTest, ALayoutAskedForDuringAPassIsDoneOnceMore)
{
    struct Case {
        const char *desc;
        const char *asker;
        const char *asked;
        QStringList expected;
    } cases[] = {
        {"the superview asks for a subview's", "outer", "second", {"layout outer", "layout second"}},
        {"a view asks for its own", "second", "second", {"layout outer", "layout second", "layout second"}},
        {"a view asks for its sibling's laid out before it", "second", "first",
         {"layout outer", "layout second", "layout first"}},
    };
    for (const Case &c : cases) {
        HostWindow host;
        Window window(&host);
        auto *outer = new Journaled("outer", Rect(0, 0, 100, 100));
        auto *first = new Journaled("first", Rect(0, 0, 50, 50));
        auto *second = new Journaled("second", Rect(0, 50, 50, 50));
        outer->addSubview(first);
        outer->addSubview(second);
        window.addSubview(outer);
        test::runFor(5);
        journal.clear();

        std::map<QString, Journaled *> views{{"outer", outer}, {"first", first}, {"second", second}};
        Journaled *asked = views[c.asked];
        bool askedOnce = false;
        views[c.asker]->onLayout = [&](Journaled &) {
            if (!std::exchange(askedOnce, true))
                asked->setNeedsLayout();
        };
        outer->setNeedsLayout();
        views[c.asker]->setNeedsLayout();
        test::runFor(5);
        EXPECT_EQ(journal, c.expected) << c.desc;
        views[c.asker]->onLayout = nullptr;
    }
}

TEST_F(ViewLayoutTest, WhatChangesAViewsLayout)
{
    struct Case {
        const char *desc;
        std::function<void(Journaled &, Journaled &)> change;
        QStringList expected;
    } cases[] = {
        {"a new size", [](Journaled &p, Journaled &) { p.setFrame(Rect(0, 0, 90, 90)); }, {"layout parent"}},
        {"a move only", [](Journaled &p, Journaled &) { p.setFrame(Rect(5, 5, 100, 100)); }, {}},
        {"scrolling the bounds", [](Journaled &p, Journaled &) { p.setBounds(Rect(0, 30, 100, 100)); }, {"layout parent"}},
        {"a subview added", [](Journaled &p, Journaled &) { p.addSubview(new View); }, {"layout parent"}},
        {"a subview removed", [](Journaled &, Journaled &c) { c.removeFromSuperview(); }, {"layout parent"}},
        {"the subview's size", [](Journaled &, Journaled &c) { c.setFrame(Rect(0, 0, 5, 5)); }, {"layout child"}},
    };
    for (const Case &c : cases) {
        Journaled parent("parent", Rect(0, 0, 100, 100));
        auto *child = new Journaled("child", Rect(0, 0, 10, 10));
        parent.addSubview(child);
        parent.layoutIfNeeded();
        journal.clear();
        c.change(parent, *child);
        parent.layoutIfNeeded();
        EXPECT_EQ(journal, c.expected) << c.desc;
        journal.clear();
    }
}

TEST_F(ViewLayoutTest, LayoutIfNeededStartsFromTheHighestAncestorThatNeedsIt)
{
    Journaled top("top", Rect(0, 0, 100, 100));
    auto *middle = new Journaled("middle", Rect(0, 0, 100, 100));
    auto *bottom = new Journaled("bottom", Rect(0, 0, 100, 100));
    top.addSubview(middle);
    middle->addSubview(bottom);
    top.layoutIfNeeded();
    journal.clear();
    middle->setNeedsLayout();
    bottom->setNeedsLayout();
    bottom->layoutIfNeeded();
    EXPECT_EQ(journal, (QStringList{"layout middle", "layout bottom"}));
}

TEST_F(ViewLayoutTest, SizeToFitTakesTheFittedSizeKeepingTheOrigin)
{
    Journaled v("v", Rect(12.5, 7, 300, 10));
    v.sizeToFit();
    EXPECT_EQ(v.frame(), Rect(12.5, 7, 150, 30));
    View plain(Rect(1, 2, 3, 4));
    EXPECT_EQ(plain.sizeThatFits(Size(100, 100)), Size(3, 4)) << "a plain view fits its own size";
    EXPECT_EQ(plain.intrinsicContentSize(), Size(View::NoIntrinsicMetric, View::NoIntrinsicMetric));
}

TEST_F(ViewLayoutTest, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        const char *desc;
        AutoresizingMask mask;
        Rect expected; // child (10, 20, 30, 40) in a 100 x 100 superview grown to 200 x 150
    } cases[] = {
        {"fixed", AutoresizingNone, Rect(10, 20, 30, 40)},
        {"flexible width", FlexibleWidth, Rect(10, 20, 130, 40)},
        {"flexible height", FlexibleHeight, Rect(10, 20, 30, 90)},
        {"pinned right", FlexibleLeftMargin, Rect(110, 20, 30, 40)},
        {"pinned bottom", FlexibleTopMargin, Rect(10, 70, 30, 40)},
        {"full width and height", FlexibleWidth | FlexibleHeight, Rect(10, 20, 130, 90)},
        {"centred horizontally (both margins)", FlexibleLeftMargin | FlexibleRightMargin,
         Rect(10 + 100.0 * 10 / 70, 20, 30, 40)},
        {"everything flexible", FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin, Rect(20, 20, 60, 40)},
    };
    for (const Case &c : cases) {
        View parent(Rect(0, 0, 100, 100));
        auto *child = new View(Rect(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent.addSubview(child);
        parent.setFrame(Rect(0, 0, 200, 150));
        const Rect f = child->frame();
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << c.desc;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << c.desc;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << c.desc;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << c.desc;
    }
}

TEST_F(ViewLayoutTest, AutoresizingLeavesConstrainedViewsAndNonResizingSuperviewsAlone)
{
    View parent(Rect(0, 0, 100, 100));
    auto *constrained = new View(Rect(0, 0, 10, 10));
    constrained->setAutoresizingMask(FlexibleWidth);
    constrained->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent.addSubview(constrained);
    parent.setFrame(Rect(0, 0, 300, 100));
    EXPECT_EQ(constrained->frame().width(), 10);

    View still(Rect(0, 0, 100, 100));
    still.setAutoresizesSubviews(false);
    auto *child = new View(Rect(0, 0, 10, 10));
    child->setAutoresizingMask(FlexibleWidth);
    still.addSubview(child);
    still.setFrame(Rect(0, 0, 300, 100));
    EXPECT_EQ(child->frame().width(), 10);
}

TEST_F(ViewLayoutTest, AnEngineSolvesBeforeLayoutSubviewsAfterConstraintUpdates)
{
    PinningEngine engine;
    View::setLayoutEngine(&engine);
    Journaled root("root", Rect(0, 0, 375, 667));
    auto *card = new Journaled("card", Rect(0, 0, 10, 10));
    auto *title = new Journaled("title");
    root.addSubview(card);
    card->addSubview(title);
    engine.pins[card] = Rect(15, 64, 345, 200);
    engine.pins[title] = Rect(8, 8, 329.5, 20.25);
    root.layoutIfNeeded();
    journal.clear();
    engine.notices.clear();

    // Frame code in layoutSubviews runs after the engine and may adjust.
    root.onLayout = [card](Journaled &) { journal << "card at " + QString::number(card->frame().y()); };
    title->setNeedsUpdateConstraints();
    card->setNeedsUpdateConstraints();
    root.setNeedsLayout();
    root.layoutIfNeeded();
    EXPECT_EQ(journal, (QStringList{"constraints title", "constraints card", "solve root", "layout root",
                                    "card at 64", "solve card", "layout card", "layout title"}));
    EXPECT_EQ(title->frame(), Rect(8, 8, 329.5, 20.25));
    EXPECT_TRUE(engine.notices.isEmpty()) << "frames the engine applies are not reported back to it";

    card->setFrame(Rect(0, 0, 1, 1));
    card->invalidateIntrinsicContentSize();
    EXPECT_EQ(card->systemLayoutSizeFittingSize(Size(375, 0)), Size(11, 22));
    title->removeFromSuperview();
    EXPECT_EQ(engine.notices, (QStringList{"frame card", "intrinsic card", "leaving title from card"}));
    test::runFor(5);
    EXPECT_EQ(engine.notices.last(), "destroyed") << "an unclaimed view is forgotten by the engine too";
}

TEST_F(ViewLayoutTest, PrioritiesForTheEngineHaveThePlatformDefaults)
{
    PinningEngine engine;
    View::setLayoutEngine(&engine);
    Journaled v("v");
    EXPECT_EQ(v.contentHuggingPriority(LayoutAxis::Horizontal), LayoutPriority::DefaultLow);
    EXPECT_EQ(v.contentCompressionResistancePriority(LayoutAxis::Vertical), LayoutPriority::DefaultHigh);
    v.setContentHuggingPriority(251, LayoutAxis::Horizontal);
    EXPECT_EQ(v.contentHuggingPriority(LayoutAxis::Horizontal), 251);
    EXPECT_EQ(v.contentHuggingPriority(LayoutAxis::Vertical), LayoutPriority::DefaultLow);
    EXPECT_EQ(engine.notices, (QStringList{"intrinsic v"})) << "the engine hears of a priority change";
}

} // namespace
