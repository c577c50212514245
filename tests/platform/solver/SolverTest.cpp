#include "solver/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace solver;

namespace {

// The four edges a view is laid out by, as the layout layer will hold them.
struct Box {
    explicit Box(const std::string &name)
        : left(name + ".left"), top(name + ".top"), width(name + ".width"), height(name + ".height")
    {
    }
    Expression right() const { return left + width; }
    Expression bottom() const { return top + height; }
    Expression centerX() const { return left + width * 0.5; }
    Expression centerY() const { return top + height * 0.5; }

    Variable left, top, width, height;
};

Strength priority(int p) { return Strength::priority(p); }

// A screen-wide parent pinned at 0,0 375x667, as every layout case starts.
std::vector<Constraint> screen(const Box &parent)
{
    return {parent.left == 0, parent.top == 0, parent.width == 375, parent.height == 667};
}

struct Expectation {
    Expression expression;
    double value;
};

struct Layout {
    std::vector<Constraint> constraints;
    std::vector<Expectation> expected;
};

struct LayoutCase {
    const char *desc;
    std::function<Layout()> make;
};

const LayoutCase kLayoutCases[] = {
    {"a required width beats a 750 one",
     [] {
         Box v("v");
         return Layout{{v.width == 100, (v.width == 200).withStrength(priority(750))},
                       {{v.width, 100}}};
     }},
    {"a 750 width beats a 250 one",
     [] {
         Box v("v");
         return Layout{{(v.width == 50).withStrength(priority(250)),
                        (v.width == 200).withStrength(priority(750))},
                       {{v.width, 200}}};
     }},
    {"one 750 width beats twenty heavily weighted 749 ones",
     [] {
         Box v("v");
         Layout l{{(v.width == 200).withStrength(priority(750))}, {{v.width, 200}}};
         for (int i = 0; i < 20; ++i)
             l.constraints.push_back((v.width == 10 + i).withStrength(Strength::priority(749, 1e6)));
         return l;
     }},
    {"weights decide between constraints of one priority",
     [] {
         Box v("v");
         return Layout{{(v.width == 50).withStrength(Strength::priority(500, 1)),
                        (v.width == 80).withStrength(Strength::priority(500, 3))},
                       {{v.width, 80}}};
     }},
    {"a minimum width holds against a smaller preferred one",
     [] {
         Box v("v");
         return Layout{{v.width >= 80, (v.width == 40).withStrength(priority(500))},
                       {{v.width, 80}}};
     }},
    {"a maximum width caps a larger preferred one",
     [] {
         Box v("v");
         return Layout{{v.width <= 120, (v.width == 300).withStrength(priority(500))},
                       {{v.width, 120}}};
     }},
    {"a preferred width inside the bounds is kept",
     [] {
         Box v("v");
         return Layout{{v.width >= 80, v.width <= 120, (v.width == 100).withStrength(priority(500))},
                       {{v.width, 100}}};
     }},
    {"an optional minimum gives way to a required maximum",
     [] {
         Box v("v");
         return Layout{{(v.width >= 200).withStrength(priority(750)), v.width <= 100},
                       {{v.width, 100}}};
     }},
    {"opposite inequalities pin an edge like an equality",
     [] {
         Box p("parent"), v("v");
         Layout l{screen(p), {{v.left, 16}}};
         l.constraints.push_back(v.left >= p.left + 16);
         l.constraints.push_back(v.left <= p.left + 16);
         l.constraints.push_back((v.left == 100).withStrength(priority(750)));
         return l;
     }},
    {"three views chained left to right with spacing",
     [] {
         Box p("parent"), a("a"), b("b"), c("c");
         Layout l{screen(p), {{a.left, 16}, {b.left, 124}, {c.left, 232}, {c.right(), 332}}};
         for (const Box *v : {&a, &b, &c})
             l.constraints.push_back(v->width == 100);
         l.constraints.push_back(a.left == p.left + 16);
         l.constraints.push_back(b.left == a.right() + 8);
         l.constraints.push_back(c.left == b.right() + 8);
         return l;
     }},
    {"a chain too wide for the parent shrinks its equal widths",
     [] {
         Box p("parent"), a("a"), b("b"), c("c");
         Layout l{screen(p), {{a.width, 109}, {c.width, 109}, {c.right(), 359}}};
         for (const Box *v : {&a, &b, &c})
             l.constraints.push_back((v->width == 150).withStrength(priority(250)));
         l.constraints.push_back(b.width == a.width);
         l.constraints.push_back(c.width == a.width);
         l.constraints.push_back(a.left == p.left + 16);
         l.constraints.push_back(b.left == a.right() + 8);
         l.constraints.push_back(c.left == b.right() + 8);
         l.constraints.push_back(c.right() <= p.right() - 16);
         return l;
     }},
    {"centre alignment in both directions",
     [] {
         Box p("parent"), v("v");
         Layout l{screen(p), {{v.left, 137.5}, {v.top, 313.5}}};
         l.constraints.push_back(v.width == 100);
         l.constraints.push_back(v.height == 40);
         l.constraints.push_back(v.centerX() == p.centerX());
         l.constraints.push_back(v.centerY() == p.centerY());
         return l;
     }},
    {"a width at half the parent's, less an inset",
     [] {
         Box p("parent"), v("v");
         Layout l{screen(p), {{v.width, 177.5}, {v.height, 667 * 0.25}}};
         l.constraints.push_back(v.width == p.width * 0.5 - 10);
         l.constraints.push_back(v.height == 0.25 * p.height);
         return l;
     }},
    {"compression resistance, a position and hugging settle by priority",
     [] {
         // The label hugs 300 at 250 and resists compression below 240 at 750;
         // the button would like to sit at 250 (at 500) but must stay right of
         // the label. Resistance beats position, position beats hugging.
         Box p("parent"), label("label"), button("button");
         Layout l{screen(p), {{label.width, 240}, {button.left, 264}}};
         l.constraints.push_back(label.left == p.left + 16);
         l.constraints.push_back((label.width == 300).withStrength(priority(250)));
         l.constraints.push_back((label.width >= 240).withStrength(priority(750)));
         l.constraints.push_back(button.width == 60);
         l.constraints.push_back(button.left >= label.right() + 8);
         l.constraints.push_back(button.right() <= p.right() - 16);
         l.constraints.push_back((button.left == 250).withStrength(priority(500)));
         return l;
     }},
};

} // namespace

TEST(SolverTest, LayoutSystemsReachTheirKnownSolutions)
{
    for (const LayoutCase &c : kLayoutCases) {
        const Layout layout = c.make();
        Solver solver;
        for (const Constraint &constraint : layout.constraints)
            ASSERT_EQ(solver.addConstraint(constraint), Status::Ok) << c.desc;
        solver.updateVariables();
        for (const Expectation &e : layout.expected)
            EXPECT_NEAR(e.expression.value(), e.value, 1e-9) << c.desc;
        for (const Constraint &constraint : layout.constraints)
            if (constraint.strength().isRequired()) {
                EXPECT_TRUE(constraint.isSatisfied()) << c.desc;
            }
    }
}

TEST(SolverTest, ConstraintOrderDoesNotChangeTheSolution)
{
    for (const LayoutCase &c : kLayoutCases) {
        const Layout layout = c.make();
        Solver solver;
        for (auto it = layout.constraints.rbegin(); it != layout.constraints.rend(); ++it)
            ASSERT_EQ(solver.addConstraint(*it), Status::Ok) << c.desc;
        solver.updateVariables();
        for (const Expectation &e : layout.expected)
            EXPECT_NEAR(e.expression.value(), e.value, 1e-9) << c.desc;
    }
}

class SolverDragTest : public ::testing::Test {
protected:
    // A 100-wide handle dragged inside a 375 track, with a follower keeping 8
    // to its right as long as the follower fits.
    void SetUp() override
    {
        for (const Constraint &c :
             {handle.width == 100, handle.left >= 0, handle.right() <= 375, follower.width == 40,
              (follower.left == handle.right() + 8).withStrength(priority(750)),
              follower.right() <= 375})
            ASSERT_EQ(solver.addConstraint(c), Status::Ok);
    }

    Solver solver;
    Box handle{"handle"};
    Box follower{"follower"};
};

TEST_F(SolverDragTest, EditVariableFollowsSuggestionsWithinTheRequiredBounds)
{
    ASSERT_EQ(solver.addEditVariable(handle.left, priority(999)), Status::Ok);
    struct Step {
        const char *desc;
        double suggested;
        double left;
        double followerLeft;
    };
    const Step steps[] = {
        {"inside the track", 50, 50, 158},
        {"past the right end is clamped", 400, 275, 335},
        {"the follower is pushed back by its own bound", 240, 240, 335},
        {"back where the follower fits", 120, 120, 228},
        {"below zero is clamped", -30, 0, 108},
        {"exactly on a bound", 275, 275, 335},
        {"a repeated value", 275, 275, 335},
        {"back to the start", 0, 0, 108},
    };
    for (const Step &s : steps) {
        ASSERT_EQ(solver.suggestValue(handle.left, s.suggested), Status::Ok) << s.desc;
        solver.updateVariables();
        EXPECT_NEAR(handle.left.value(), s.left, 1e-9) << s.desc;
        EXPECT_NEAR(follower.left.value(), s.followerLeft, 1e-9) << s.desc;
    }
}

TEST_F(SolverDragTest, RemovingTheEditReleasesTheVariable)
{
    ASSERT_EQ(solver.addConstraint((handle.left == 10).withStrength(priority(500))), Status::Ok);
    ASSERT_EQ(solver.addEditVariable(handle.left, priority(999)), Status::Ok);
    ASSERT_EQ(solver.suggestValue(handle.left, 200), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(handle.left.value(), 200, 1e-9);

    ASSERT_EQ(solver.removeEditVariable(handle.left), Status::Ok);
    EXPECT_FALSE(solver.hasEditVariable(handle.left));
    solver.updateVariables();
    EXPECT_NEAR(handle.left.value(), 10, 1e-9);
    EXPECT_EQ(solver.suggestValue(handle.left, 20), Status::UnknownEditVariable);
}

TEST_F(SolverDragTest, AddingAnEditKeepsTheCurrentValueUntilASuggestion)
{
    ASSERT_EQ(solver.addConstraint((handle.left == 60).withStrength(priority(500))), Status::Ok);
    solver.updateVariables();
    ASSERT_EQ(solver.addEditVariable(handle.left, priority(999)), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(handle.left.value(), 60, 1e-9);
    EXPECT_NEAR(follower.left.value(), 168, 1e-9);
}

TEST_F(SolverDragTest, TwoEditsAtDifferentStrengthsYieldByPriority)
{
    // Dragging both ends of one 100-wide handle: the stronger edit wins.
    ASSERT_EQ(solver.addEditVariable(handle.left, priority(900)), Status::Ok);
    Variable right("handle.right");
    ASSERT_EQ(solver.addConstraint(right == handle.right()), Status::Ok);
    ASSERT_EQ(solver.addEditVariable(right, priority(800)), Status::Ok);
    ASSERT_EQ(solver.suggestValue(handle.left, 30), Status::Ok);
    ASSERT_EQ(solver.suggestValue(right, 300), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(handle.left.value(), 30, 1e-9);
    EXPECT_NEAR(right.value(), 130, 1e-9);
}

TEST(SolverTest, PriorityChangedAtRunTimeFlipsTheWinner)
{
    Solver solver;
    Box v("v");
    const Constraint narrow = (v.width == 100).withStrength(priority(500));
    Constraint wide = (v.width == 200).withStrength(priority(250));
    ASSERT_EQ(solver.addConstraint(narrow), Status::Ok);
    ASSERT_EQ(solver.addConstraint(wide), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(v.width.value(), 100, 1e-9);

    struct Step {
        const char *desc;
        Strength strength;
        double width;
    };
    const Step steps[] = {
        {"raised above the other", priority(750), 200},
        {"made required", Strength::required(), 200},
        {"lowered below again", priority(499), 100},
        {"raised to exactly the other's priority with more weight", Strength::priority(500, 2),
         200},
    };
    for (const Step &s : steps) {
        const Constraint changed = wide.withStrength(s.strength);
        ASSERT_EQ(solver.replaceConstraint(wide, changed), Status::Ok) << s.desc;
        EXPECT_FALSE(solver.hasConstraint(wide)) << s.desc;
        EXPECT_TRUE(solver.hasConstraint(changed)) << s.desc;
        wide = changed;
        solver.updateVariables();
        EXPECT_NEAR(v.width.value(), s.width, 1e-9) << s.desc;
    }
}

TEST(SolverTest, ConstantChangedAtRunTimeMovesTheView)
{
    Solver solver;
    Box p("parent"), v("v");
    for (const Constraint &c : screen(p))
        ASSERT_EQ(solver.addConstraint(c), Status::Ok);
    ASSERT_EQ(solver.addConstraint(v.width == 50), Status::Ok);
    Constraint inset = v.left == p.left + 8;
    ASSERT_EQ(solver.addConstraint(inset), Status::Ok);
    EXPECT_DOUBLE_EQ(inset.constant(), 8);

    for (double constant : {20.0, -4.0, 325.0}) {
        const Constraint moved = inset.withConstant(constant);
        ASSERT_EQ(solver.replaceConstraint(inset, moved), Status::Ok) << constant;
        inset = moved;
        solver.updateVariables();
        EXPECT_NEAR(v.left.value(), constant, 1e-9) << constant;
        EXPECT_DOUBLE_EQ(inset.constant(), constant);
    }
}

TEST(SolverTest, ConstantsOfEveryKindMoveAtRunTime)
{
    // Each case lays out, reads back, moves one constraint's constant (the
    // last one listed) and reads back again, as an animation step does.
    struct Case {
        const char *desc;
        std::function<std::vector<Constraint>(const Box &)> make;
        double newConstant;
        double widthBefore, widthAfter;
    };
    const Case cases[] = {
        {"a maximum lowered below the preferred width",
         [](const Box &v) {
             return std::vector<Constraint>{(v.width == 300).withStrength(priority(500)),
                                            v.width <= 120};
         },
         90, 120, 90},
        {"a minimum raised above the preferred width",
         [](const Box &v) {
             return std::vector<Constraint>{(v.width == 40).withStrength(priority(500)),
                                            v.width >= 80};
         },
         150, 80, 150},
        {"a preferred width moved inside its bounds",
         [](const Box &v) {
             return std::vector<Constraint>{v.width >= 80, v.width <= 200,
                                            (v.width == 100).withStrength(priority(500))};
         },
         130, 100, 130},
        {"a preferred width moved past a bound stops at it",
         [](const Box &v) {
             return std::vector<Constraint>{v.width >= 80, v.width <= 200,
                                            (v.width == 100).withStrength(priority(500))};
         },
         260, 100, 200},
        {"a required width",
         [](const Box &v) { return std::vector<Constraint>{v.width == 100}; }, 60, 100, 60},
        {"an optional minimum lowered lets a weaker pull win",
         [](const Box &v) {
             return std::vector<Constraint>{(v.width == 30).withStrength(priority(250)),
                                            v.width <= 100,
                                            (v.width >= 200).withStrength(priority(750))};
         },
         50, 100, 50},
    };
    for (const Case &c : cases) {
        Solver solver;
        Box v("v");
        const std::vector<Constraint> constraints = c.make(v);
        for (const Constraint &constraint : constraints)
            ASSERT_EQ(solver.addConstraint(constraint), Status::Ok) << c.desc;
        solver.updateVariables();
        EXPECT_NEAR(v.width.value(), c.widthBefore, 1e-9) << c.desc;
        const Constraint moved = constraints.back().withConstant(c.newConstant);
        ASSERT_EQ(solver.replaceConstraint(constraints.back(), moved), Status::Ok) << c.desc;
        solver.updateVariables();
        EXPECT_NEAR(v.width.value(), c.widthAfter, 1e-9) << c.desc;
        EXPECT_TRUE(solver.hasConstraint(moved)) << c.desc;
        EXPECT_FALSE(solver.hasConstraint(constraints.back())) << c.desc;
    }
}

TEST(SolverTest, ConstantMovedPastARequiredBoundIsRefusedAndUndone)
{
    Solver solver;
    Box v("v");
    const Constraint atMost = v.width <= 120;
    for (const Constraint &c :
         {v.width >= 80, atMost, (v.width == 100).withStrength(priority(500))})
        ASSERT_EQ(solver.addConstraint(c), Status::Ok);
    solver.updateVariables();

    EXPECT_EQ(solver.replaceConstraint(atMost, atMost.withConstant(60)),
              Status::UnsatisfiableConstraint);
    EXPECT_TRUE(solver.hasConstraint(atMost));
    solver.updateVariables();
    EXPECT_NEAR(v.width.value(), 100, 1e-9);
    // Still moves where it can hold.
    ASSERT_EQ(solver.replaceConstraint(atMost, atMost.withConstant(90)), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(v.width.value(), 90, 1e-9);
}

TEST(SolverTest, ReplacementThatCannotHoldKeepsTheOriginal)
{
    Solver solver;
    Box v("v");
    ASSERT_EQ(solver.addConstraint(v.width <= 100), Status::Ok);
    const Constraint preferred = (v.width == 150).withStrength(priority(500));
    ASSERT_EQ(solver.addConstraint(preferred), Status::Ok);

    EXPECT_EQ(solver.replaceConstraint(preferred, preferred.withStrength(Strength::required())),
              Status::UnsatisfiableConstraint);
    EXPECT_TRUE(solver.hasConstraint(preferred));
    solver.updateVariables();
    EXPECT_NEAR(v.width.value(), 100, 1e-9);

    const Constraint stranger = v.width == 5;
    EXPECT_EQ(solver.replaceConstraint(stranger, preferred), Status::UnknownConstraint);
    const Constraint cap = v.width <= 100;
    ASSERT_EQ(solver.addConstraint(cap), Status::Ok);
    EXPECT_EQ(solver.replaceConstraint(preferred, cap), Status::DuplicateConstraint);
    EXPECT_TRUE(solver.hasConstraint(preferred));
}

namespace {

struct ConflictCase {
    const char *desc;
    std::function<std::vector<Constraint>(const Box &)> present; // the last one is the obstacle
    std::function<Constraint(const Box &)> conflicting;
};

const ConflictCase kConflictCases[] = {
    {"a minimum above a required maximum",
     [](const Box &v) {
         return std::vector<Constraint>{v.left == 0, (v.width == 60).withStrength(priority(500)),
                                        v.width <= 50};
     },
     [](const Box &v) { return v.width >= 100; }},
    {"a second fixed value for a fixed width",
     [](const Box &v) {
         return std::vector<Constraint>{(v.left == 3).withStrength(priority(250)), v.width == 50};
     },
     [](const Box &v) { return v.width == 70; }},
    {"a sum contradicting two fixed values",
     [](const Box &v) {
         return std::vector<Constraint>{v.left == 10, v.width == 20};
     },
     [](const Box &v) { return v.left + v.width == 40; }},
    {"a bound contradicting a derived edge",
     [](const Box &v) {
         return std::vector<Constraint>{v.left >= 20, (v.left == 20).withStrength(priority(100)),
                                        v.width >= 30,
                                        (v.width == 35).withStrength(priority(300)),
                                        v.right() <= 60};
     },
     [](const Box &v) { return v.right() >= 90; }},
    {"a constant contradiction",
     [](const Box &) { return std::vector<Constraint>{}; },
     [](const Box &) { return Constraint(Expression(1.0), Relation::GreaterOrEqual, 2.0); }},
};

} // namespace

TEST(SolverTest, UnsatisfiableRequiredConstraintIsRefusedAndTheSolverCarriesOn)
{
    for (const ConflictCase &c : kConflictCases) {
        Solver solver;
        Box v("v");
        const std::vector<Constraint> present = c.present(v);
        for (const Constraint &constraint : present)
            ASSERT_EQ(solver.addConstraint(constraint), Status::Ok) << c.desc;
        solver.updateVariables();
        const double left = v.left.value(), width = v.width.value();

        const Constraint conflicting = c.conflicting(v);
        EXPECT_EQ(solver.addConstraint(conflicting), Status::UnsatisfiableConstraint) << c.desc;
        EXPECT_FALSE(solver.hasConstraint(conflicting)) << c.desc;
        solver.updateVariables();
        EXPECT_NEAR(v.left.value(), left, 1e-9) << c.desc;
        EXPECT_NEAR(v.width.value(), width, 1e-9) << c.desc;
        for (const Constraint &constraint : present)
            if (constraint.strength().isRequired()) {
                EXPECT_TRUE(constraint.isSatisfied()) << c.desc;
            }

        // With the obstacle gone the same constraint is accepted and holds.
        if (present.empty())
            continue;
        ASSERT_EQ(solver.removeConstraint(present.back()), Status::Ok) << c.desc;
        ASSERT_EQ(solver.addConstraint(conflicting), Status::Ok) << c.desc;
        solver.updateVariables();
        EXPECT_TRUE(conflicting.isSatisfied()) << c.desc;
        for (const Constraint &constraint : present)
            if (constraint.strength().isRequired() && !(constraint == present.back())) {
                EXPECT_TRUE(constraint.isSatisfied()) << c.desc;
            }
    }
}

TEST(SolverTest, RemovingConstraintsRestoresEachEarlierSolution)
{
    Solver solver;
    Box p("parent"), a("a"), b("b");
    std::vector<Constraint> layers = screen(p);
    layers.insert(layers.end(),
                  {(a.width == 120).withStrength(priority(250)), a.left == p.left + 16,
                   (b.left == a.right() + 8).withStrength(priority(500)), b.width == 80,
                   b.right() <= p.right() - 16, (a.width == 300).withStrength(priority(500)),
                   a.width >= 10, b.left >= 200, (a.left == 40).withStrength(priority(750))});
    struct Snapshot {
        double aLeft, aWidth, bLeft;
    };
    std::vector<Snapshot> before;
    for (const Constraint &c : layers) {
        solver.updateVariables();
        before.push_back({a.left.value(), a.width.value(), b.left.value()});
        ASSERT_EQ(solver.addConstraint(c), Status::Ok);
    }
    for (std::size_t i = layers.size(); i-- > 0;) {
        ASSERT_EQ(solver.removeConstraint(layers[i]), Status::Ok) << i;
        EXPECT_FALSE(solver.hasConstraint(layers[i])) << i;
        solver.updateVariables();
        // Variables that no constraint mentions any more keep their last values,
        // so only those still constrained are compared.
        if (i > 5) {
            EXPECT_NEAR(a.left.value(), before[i].aLeft, 1e-9) << "removing layer " << i;
        }
        if (i > 4) {
            EXPECT_NEAR(a.width.value(), before[i].aWidth, 1e-9) << "removing layer " << i;
        }
        if (i > 6) {
            EXPECT_NEAR(b.left.value(), before[i].bLeft, 1e-9) << "removing layer " << i;
        }
    }
}

TEST(SolverTest, MisusesAreReportedAndChangeNothing)
{
    Solver solver;
    Box v("v");
    const Constraint c = v.width == 100;
    ASSERT_EQ(solver.addConstraint(c), Status::Ok);
    EXPECT_EQ(solver.addConstraint(c), Status::DuplicateConstraint);
    EXPECT_TRUE(solver.hasConstraint(c));

    ASSERT_EQ(solver.addEditVariable(v.left, priority(999)), Status::Ok);
    EXPECT_EQ(solver.addEditVariable(v.left, priority(500)), Status::DuplicateEditVariable);
    EXPECT_EQ(solver.addEditVariable(v.top, Strength::required()), Status::RequiredEditStrength);
    EXPECT_FALSE(solver.hasEditVariable(v.top));
    EXPECT_EQ(solver.suggestValue(v.top, 1), Status::UnknownEditVariable);
    EXPECT_EQ(solver.removeEditVariable(v.top), Status::UnknownEditVariable);

    ASSERT_EQ(solver.suggestValue(v.left, 42), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(v.left.value(), 42, 1e-9);
    EXPECT_NEAR(v.width.value(), 100, 1e-9);

    ASSERT_EQ(solver.removeConstraint(c), Status::Ok);
    EXPECT_EQ(solver.removeConstraint(c), Status::UnknownConstraint);
    EXPECT_FALSE(solver.hasConstraint(c));
    EXPECT_STRNE(describe(Status::UnsatisfiableConstraint), describe(Status::Ok));
}

TEST(SolverTest, RedundantConstraintsAreAcceptedAndRemovedOneByOne)
{
    Solver solver;
    Box v("v");
    struct Step {
        Constraint constraint;
        double widthAfterRemoval;
    };
    // Each removal leaves the width pinned at 100 as long as one equality or
    // both bounds remain; then the optional 30 takes over.
    const Step steps[] = {
        {v.width == 100, 100},
        {v.width * 2 == 200, 100},
        {v.width - 100 == 0, 100},
        {v.width + v.left == v.left + 100, 100},
        {v.width >= 50, 100},
        {v.width >= 100, 30},
        {v.width <= 100, 30},
    };
    for (const Step &s : steps)
        ASSERT_EQ(solver.addConstraint(s.constraint), Status::Ok);
    ASSERT_EQ(solver.addConstraint((v.width == 30).withStrength(priority(999))), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(v.width.value(), 100, 1e-9);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_EQ(solver.removeConstraint(steps[i].constraint), Status::Ok) << i;
        solver.updateVariables();
        EXPECT_NEAR(v.width.value(), steps[i].widthAfterRemoval, 1e-9) << "after removing " << i;
    }
}

TEST(SolverTest, ResetForgetsEverything)
{
    Solver solver;
    Box v("v");
    const Constraint c = v.width == 100;
    ASSERT_EQ(solver.addConstraint(c), Status::Ok);
    ASSERT_EQ(solver.addEditVariable(v.left, priority(999)), Status::Ok);
    solver.reset();
    EXPECT_FALSE(solver.hasConstraint(c));
    EXPECT_FALSE(solver.hasEditVariable(v.left));
    // What contradicted the old system is fine in the fresh one.
    ASSERT_EQ(solver.addConstraint(v.width == 60), Status::Ok);
    solver.updateVariables();
    EXPECT_NEAR(v.width.value(), 60, 1e-9);
}

TEST(SolverTest, RedundantConstraintsRemovedInAnyOrderLeaveOnlyWhatRemains)
{
    // Equalities and bounds that all pin one width, removed in every order:
    // after each removal the width is what the remaining ones imply, pulled
    // towards an optional 30 where they leave room.
    struct Pin {
        const char *desc;
        std::function<Constraint(const Box &)> make;
        double lower, upper; // the range it allows
    };
    const Pin pins[] = {
        {"w == 100", [](const Box &v) { return v.width == 100; }, 100, 100},
        {"2w == 200", [](const Box &v) { return v.width * 2 == 200; }, 100, 100},
        {"w + l == l + 100", [](const Box &v) { return v.width + v.left == v.left + 100; }, 100,
         100},
        {"w >= 60", [](const Box &v) { return v.width >= 60; }, 60, 1e9},
        {"w >= 100", [](const Box &v) { return v.width >= 100; }, 100, 1e9},
        {"w <= 100", [](const Box &v) { return v.width <= 100; }, -1e9, 100},
    };
    std::vector<int> order(std::size(pins));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    int orders = 0;
    do {
        Solver solver;
        Box v("v");
        std::vector<Constraint> constraints;
        for (const Pin &p : pins) {
            constraints.push_back(p.make(v));
            ASSERT_EQ(solver.addConstraint(constraints.back()), Status::Ok) << p.desc;
        }
        ASSERT_EQ(solver.addConstraint((v.width == 30).withStrength(priority(999))), Status::Ok);
        std::vector<bool> present(std::size(pins), true);
        std::string removed;
        for (int index : order) {
            ASSERT_EQ(solver.removeConstraint(constraints[index]), Status::Ok) << removed;
            present[index] = false;
            removed += std::string(pins[index].desc) + "; ";
            double lower = -1e9, upper = 1e9;
            for (std::size_t i = 0; i < std::size(pins); ++i) {
                if (present[i]) {
                    lower = std::max(lower, pins[i].lower);
                    upper = std::min(upper, pins[i].upper);
                }
            }
            solver.updateVariables();
            EXPECT_NEAR(v.width.value(), std::clamp(30.0, lower, upper), 1e-9)
                << "after removing " << removed;
        }
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()) && !HasFailure());
    EXPECT_EQ(orders, 720);
}
