#include "LayoutTestSupport.h"

#include "layout/AutoLayoutEngine.h"

#include <functional>
#include <utility>
#include <vector>

using namespace ui;
using layouttest::sameRect;
using layouttest::Screen;

namespace {

using Expected = std::vector<std::pair<View *, Rect>>;

struct LayoutCase {
    const char *desc;
    std::function<Expected(Screen &)> build;
};

// A cover under the top 100 points, and in it a panel that wishes to be as
// tall as its content but must end inside the cover.
std::pair<View *, View *> panelUnderCover(Screen &s, double contentHeight)
{
    View *cover = s.add(), *panel = s.addTo(cover);
    constraints::make(cover, [&](ConstraintMaker &make) {
        make.edges().equalTo(s.root.get()).insets({100, 0, 0, 0});
    });
    constraints::make(panel, [&](ConstraintMaker &make) {
        make.top().left().right().equalTo(cover);
        make.bottom().lessThanOrEqualTo(cover);
        make.height().equalTo(contentHeight).priority(900);
    });
    return {cover, panel};
}

// The layouts screens describe, each with the frames it must produce on a
// 375 x 667 screen.
const LayoutCase kCases[] = {
    {"edges inset from the superview",
     [](Screen &s) {
         View *v = s.add();
         constraints::make(v, [&](ConstraintMaker &make) {
             make.edges().equalTo(s.root.get()).insets({10, 15, 20, 25});
         });
         return Expected{{v, {15, 10, 335, 637}}};
     }},
    {"centred at a fixed size",
     [](Screen &s) {
         View *v = s.add();
         constraints::make(v, [&](ConstraintMaker &make) {
             make.center().equalTo(s.root.get());
             make.size().equalTo(Size(120, 51));
         });
         return Expected{{v, {127.5, 308, 120, 51}}};
     }},
    {"a body under a header, both inset, above a bottom bar",
     [](Screen &s) {
         View *header = s.add(), *body = s.add();
         constraints::make(header, [&](ConstraintMaker &make) {
             make.top().equalTo(s.root.get()).offset(64);
             make.left().right().equalTo(s.root.get()).inset(16);
             make.height().equalTo(44);
         });
         constraints::make(body, [&](ConstraintMaker &make) {
             make.top().equalTo(bottomOf(header)).offset(8);
             make.left().right().equalTo(header);
             make.bottom().equalTo(s.root.get()).offset(-49);
         });
         return Expected{{header, {16, 64, 343, 44}}, {body, {16, 116, 343, 502}}};
     }},
    {"half the superview's width less 10, its height 9/16 of its own width",
     [](Screen &s) {
         View *v = s.add();
         constraints::make(v, [&](ConstraintMaker &make) {
             make.left().top().equalTo(s.root.get());
             make.width().equalTo(widthOf(s.root.get())).multipliedBy(0.5).offset(-10);
             make.height().equalTo(widthOf(v)).multipliedBy(9.0 / 16);
         });
         return Expected{{v, {0, 0, 177.5, 177.5 * 9 / 16}}};
     }},
    {"a menu box placed from a tapped point",
     [](Screen &s) {
         View *box = s.add();
         const double x = 200, y = 50, rows = 3;
         constraints::make(box, [&](ConstraintMaker &make) {
             make.width().equalTo(120);
             make.height().equalTo(36 * rows + 15);
             make.top().equalTo(s.root.get()).offset(y);
             make.left().equalTo(s.root.get()).offset(x - 96);
         });
         return Expected{{box, {104, 50, 120, 123}}};
     }},
    {"the last of a row of items ends at or before the row's trailing edge",
     [](Screen &s) {
         View *row = s.add();
         constraints::make(row, [&](ConstraintMaker &make) {
             make.left().right().equalTo(s.root.get()).inset(10);
             make.top().equalTo(s.root.get());
             make.height().equalTo(50);
         });
         Expected expected{{row, {10, 0, 355, 50}}};
         View *previous = nullptr;
         for (int i = 0; i < 6; ++i) {
             View *item = s.addTo(row);
             const bool last = i == 5;
             constraints::make(item, [&](ConstraintMaker &make) {
                 make.left().equalTo(previous ? rightOf(previous) : leftOf(row)).offset(5);
                 make.top().bottom().equalTo(row);
                 if (last) {
                     make.width().equalTo(60).priorityHigh();
                     make.trailing().lessThanOrEqualTo(trailingOf(row));
                 } else {
                     make.width().equalTo(60);
                 }
             });
             expected.push_back({item, {5 + 65.0 * i, 0, last ? 25.0 : 60.0, 50}});
             previous = item;
         }
         return expected;
     }},
    {"a panel as tall as its content when that fits under the cover",
     [](Screen &s) {
         const auto [cover, panel] = panelUnderCover(s, 200);
         return Expected{{cover, {0, 100, 375, 567}}, {panel, {0, 0, 375, 200}}};
     }},
    {"a panel whose content is taller than the cover stops at its bottom",
     [](Screen &s) {
         View *panel = panelUnderCover(s, 800).second;
         return Expected{{panel, {0, 0, 375, 567}}};
     }},
    {"a narrow panel centred with minimum margins stays centred",
     [](Screen &s) {
         View *panel = s.add();
         constraints::make(panel, [&](ConstraintMaker &make) {
             make.center().equalTo(s.root.get());
             make.left().top().greaterThanOrEqualTo(s.root.get()).offset(20);
             make.size().equalTo(Size(300, 100));
         });
         return Expected{{panel, {37.5, 283.5, 300, 100}}};
     }},
    {"a required minimum margin beats centring at a lower priority",
     [](Screen &s) {
         View *panel = s.add();
         constraints::make(panel, [&](ConstraintMaker &make) {
             make.centerX().equalTo(s.root.get()).priorityHigh();
             make.left().greaterThanOrEqualTo(s.root.get()).offset(20);
             make.top().equalTo(s.root.get());
             make.size().equalTo(Size(360, 100));
         });
         return Expected{{panel, {20, 0, 360, 100}}};
     }},
    {"a cover pinned under a panel that lives in another container",
     [](Screen &s) {
         View *container = s.add(Rect(0, 100, 375, 200));
         View *panel = s.addTo(container), *cover = s.add();
         constraints::make(panel, [&](ConstraintMaker &make) {
             make.top().equalTo(container).offset(20);
             make.left().right().equalTo(container);
             make.height().equalTo(50);
         });
         constraints::make(cover, [&](ConstraintMaker &make) {
             make.top().equalTo(bottomOf(panel));
             make.left().right().bottom().equalTo(s.root.get());
         });
         return Expected{{container, {0, 100, 375, 200}},
                         {panel, {0, 20, 375, 50}},
                         {cover, {0, 170, 375, 497}}};
     }},
    {"a size at least and at most, with a wish beyond both",
     [](Screen &s) {
         View *small = s.add(), *large = s.add();
         for (View *v : {small, large}) {
             constraints::make(v, [&](ConstraintMaker &make) {
                 make.left().top().equalTo(s.root.get());
                 make.width().greaterThanOrEqualTo(80);
                 make.width().lessThanOrEqualTo(200);
                 make.width().equalTo(v == small ? 10 : 500).priorityMedium();
                 make.height().equalTo(10);
             });
         }
         return Expected{{small, {0, 0, 80, 10}}, {large, {0, 0, 200, 10}}};
     }},
};

} // namespace

TEST(ConstraintsTest, LayoutsScreensDescribeGiveTheirFrames)
{
    for (const LayoutCase &c : kCases) {
        Screen screen;
        const Expected expected = c.build(screen);
        screen.layout();
        for (const auto &[view, frame] : expected)
            EXPECT_TRUE(sameRect(view->frame(), frame)) << c.desc;
    }
}

TEST(ConstraintsTest, FramesArriveWithTheNextLayoutPassNotBefore)
{
    Screen screen;
    View *v = screen.add(Rect(1, 2, 3, 4));
    screen.layout();
    ASSERT_FALSE(screen.root->needsLayout());
    constraints::make(v, [&](ConstraintMaker &make) {
        make.edges().equalTo(screen.root.get()).inset(8);
    });
    EXPECT_FALSE(v->translatesAutoresizingMaskIntoConstraints()) << "the builder takes the view over";
    EXPECT_TRUE(sameRect(v->frame(), {1, 2, 3, 4})) << "nothing moves inside the builder";
    EXPECT_TRUE(screen.root->needsLayout()) << "the builder asks for a pass";
    screen.layout();
    EXPECT_TRUE(sameRect(v->frame(), {8, 8, 359, 651}));
    EXPECT_EQ(View::layoutEngine(), &AutoLayoutEngine::shared())
        << "the engine is installed by the first use of the builder";
}

TEST(ConstraintsTest, LinesCanBeKeptAndTellWhatTheyMade)
{
    Screen screen;
    View *v = screen.add();
    std::shared_ptr<ConstraintRule> edges, width;
    const constraints::Rules rules = constraints::make(v, [&](ConstraintMaker &make) {
        edges = make.top().left().equalTo(screen.root.get()).offset(5).rule();
        width = make.width().equalTo(widthOf(screen.root.get())).dividedBy(4).rule();
        make.height().equalTo(v); // the same attribute of the view itself: a no-op
        make.left(); // no relation: skipped
    });
    EXPECT_EQ(rules.size(), 4u);
    ASSERT_EQ(edges->constraints().size(), 2u);
    EXPECT_EQ(edges->constraints()[0]->firstAttribute(), LayoutAttribute::Top);
    EXPECT_EQ(edges->constraints()[1]->constant(), 5);
    EXPECT_DOUBLE_EQ(width->constraints()[0]->multiplier(), 0.25);
    EXPECT_TRUE(edges->isInstalled());
    EXPECT_FALSE(rules[3]->isInstalled());
    EXPECT_EQ(constraints::made(v).size(), 3u) << "incomplete lines are not kept";
    screen.layout();
    EXPECT_TRUE(sameRect(v->frame(), {5, 5, 93.75, 0}));
}
