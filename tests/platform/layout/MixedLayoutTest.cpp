#include "LayoutTestSupport.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

using namespace ui;
using layouttest::sameRect;
using layouttest::Screen;

TEST(MixedLayoutTest, ConstrainedViewsFollowFrameLaidViews)
{
    // A frame-laid container that autoresizes with the screen holds a
    // centred panel; a constrained bar hangs under a frame-laid header.
    Screen screen;
    View *container = screen.add(screen.root->bounds());
    container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    View *panel = screen.addTo(container);
    View *header = screen.add(Rect(0, 0, 375, 64));
    View *bar = screen.add();
    constraints::make(panel, [&](ConstraintMaker &make) {
        make.center().equalTo(container);
        make.width().equalTo(widthOf(container)).offset(-40);
        make.height().equalTo(100);
    });
    constraints::make(bar, [&](ConstraintMaker &make) {
        make.top().equalTo(bottomOf(header)).offset(8);
        make.left().right().equalTo(header);
        make.height().equalTo(30);
    });
    screen.layout();
    EXPECT_TRUE(sameRect(panel->frame(), {20, 283.5, 335, 100}));
    EXPECT_TRUE(sameRect(bar->frame(), {0, 72, 375, 30}));

    struct Step {
        const char *desc;
        Rect screenFrame;
        Rect headerFrame;
        Rect panel, bar;
    };
    const Step steps[] = {
        {"a smaller screen", {0, 0, 320, 480}, {0, 0, 375, 64},
         {20, 190, 280, 100}, {0, 72, 375, 30}},
        {"a taller header set by code", {0, 0, 320, 480}, {10, 0, 300, 88},
         {20, 190, 280, 100}, {10, 96, 300, 30}},
        {"a header moved down", {0, 0, 320, 480}, {10, 20, 300, 88},
         {20, 190, 280, 100}, {10, 116, 300, 30}},
    };
    for (const Step &s : steps) {
        screen.root->setFrame(s.screenFrame);
        header->setFrame(s.headerFrame);
        screen.layout();
        EXPECT_TRUE(sameRect(panel->frame(), s.panel)) << s.desc;
        EXPECT_TRUE(sameRect(bar->frame(), s.bar)) << s.desc;
    }
}

namespace {

// Frame code on top of constraints: a badge placed by hand at the top right
// of a constrained title, in the superview's layoutSubviews.
class TitleWithBadge : public View {
public:
    using View::View;
    View *title = nullptr;
    View *badge = nullptr;
    int layouts = 0;

    void layoutSubviews() override
    {
        ++layouts;
        const Rect t = title->frame();
        badge->setFrame({t.x() + t.width() - 4, t.y() - 4, 8, 8});
    }
};

} // namespace

TEST(MixedLayoutTest, LayoutSubviewsSeesTheSolvedFramesOfTheSamePass)
{
    Screen screen;
    auto *holder = screen.add<TitleWithBadge>(screen.root->bounds());
    holder->title = screen.addTo(holder);
    holder->badge = screen.addTo(holder);
    std::shared_ptr<ConstraintRule> width;
    constraints::make(holder->title, [&](ConstraintMaker &make) {
        make.left().top().equalTo(holder).offset(20);
        width = make.width().equalTo(100).rule();
        make.height().equalTo(30);
    });
    screen.layout();
    EXPECT_TRUE(sameRect(holder->badge->frame(), {116, 16, 8, 8}));

    width->setOffset(50);
    screen.layout();
    EXPECT_TRUE(sameRect(holder->title->frame(), {20, 20, 150, 30}));
    EXPECT_TRUE(sameRect(holder->badge->frame(), {166, 16, 8, 8})) << "in the same pass";
    const int layouts = holder->layouts;
    screen.layout();
    EXPECT_EQ(holder->layouts, layouts) << "nothing left to lay out";
}

TEST(MixedLayoutTest, ATransformTurnsAViewWithoutChangingItsLayout)
{
    Screen screen;
    View *v = screen.add();
    constraints::make(v, [&](ConstraintMaker &make) {
        make.center().equalTo(screen.root.get());
        make.size().equalTo(Size(100, 50));
    });
    v->setTransform(AffineTransform::rotation(M_PI / 2));
    screen.layout();
    EXPECT_EQ(v->center(), Point(187.5, 333.5));
    EXPECT_EQ(v->bounds().size, Size(100, 50));
}

TEST(MixedLayoutTest, AViewLeavingItsSuperviewTakesOnlyItsInnerConstraintsAlong)
{
    Screen screen;
    View *card = screen.add(), *inner = screen.addTo(card), *below = screen.add();
    std::shared_ptr<ConstraintRule> cardTop, innerEdges, belowTop, belowHeight;
    constraints::make(card, [&](ConstraintMaker &make) {
        cardTop = make.top().left().right().equalTo(screen.root.get()).rule();
        make.height().equalTo(100);
    });
    constraints::make(inner, [&](ConstraintMaker &make) {
        innerEdges = make.edges().equalTo(card).inset(10).rule();
    });
    constraints::make(below, [&](ConstraintMaker &make) {
        belowTop = make.top().equalTo(bottomOf(card)).rule();
        make.left().right().equalTo(screen.root.get());
        belowHeight = make.height().equalTo(40).rule();
    });
    screen.layout();
    ASSERT_TRUE(sameRect(below->frame(), {0, 100, 375, 40}));

    View other(Rect(0, 0, 200, 300));
    other.addSubview(card);
    EXPECT_FALSE(cardTop->isInstalled()) << "to the old superview";
    EXPECT_FALSE(belowTop->isInstalled()) << "to a view that left";
    EXPECT_TRUE(innerEdges->isInstalled()) << "inside the subtree";
    EXPECT_TRUE(belowHeight->isInstalled());

    constraints::make(card, [&](ConstraintMaker &make) { make.top().left().right().equalTo(&other); });
    other.layoutIfNeeded();
    screen.layout();
    EXPECT_TRUE(sameRect(card->frame(), {0, 0, 200, 100})) << "its own height came along";
    EXPECT_TRUE(sameRect(inner->frame(), {10, 10, 180, 80})) << "so did the inner constraints";
    EXPECT_TRUE(sameRect(below->frame(), {0, 100, 375, 40})) << "below keeps its last place";
    delete card; // before `other` goes out of scope
}

TEST(MixedLayoutTest, ADestroyedViewsConstraintsGoAndTheRestStillLayOut)
{
    Screen screen;
    View *a = screen.add(), *b = screen.add();
    std::shared_ptr<ConstraintRule> bTop;
    constraints::make(a, [&](ConstraintMaker &make) {
        make.top().left().equalTo(screen.root.get());
        make.size().equalTo(Size(50, 50));
    });
    constraints::make(b, [&](ConstraintMaker &make) {
        bTop = make.top().equalTo(bottomOf(a)).offset(5).rule();
        make.left().equalTo(screen.root.get());
        make.size().equalTo(Size(20, 20));
    });
    screen.layout();
    ASSERT_TRUE(sameRect(b->frame(), {0, 55, 20, 20}));
    const std::shared_ptr<LayoutConstraint> toA = bTop->constraints()[0];

    delete a;
    EXPECT_FALSE(toA->isActive());
    EXPECT_EQ(toA->secondItem(), nullptr);
    bTop->setOffset(9); // on a dropped constraint: nothing to move, nothing to crash
    constraints::update(b, [&](ConstraintMaker &make) { make.width().equalTo(30); });
    screen.layout();
    EXPECT_TRUE(sameRect(b->frame(), {0, 55, 30, 20}));
}

TEST(MixedLayoutTest, AContradictingRequiredConstraintGivesWayAndTheOthersHold)
{
    Screen screen;
    View *v = screen.add();
    std::shared_ptr<ConstraintRule> first, second;
    constraints::make(v, [&](ConstraintMaker &make) {
        make.left().top().equalTo(screen.root.get());
        make.height().equalTo(10);
        first = make.width().equalTo(100).rule();
        second = make.width().equalTo(200).rule();
    });
    screen.layout();
    EXPECT_DOUBLE_EQ(v->frame().width(), 100) << "the later contradiction yields";
    first->uninstall();
    screen.layout();
    EXPECT_DOUBLE_EQ(v->frame().width(), 200) << "and pulls fully once free";
    first->install();
    screen.layout();
    EXPECT_DOUBLE_EQ(v->frame().width(), 200)
        << "the second became required again; now the re-installed one yields";
}

TEST(MixedLayoutTest, ConstraintsBetweenUnrelatedTreesAreRefused)
{
    Screen screen;
    View stray(Rect(0, 0, 10, 10));
    View *v = screen.add();
    const constraints::Rules rules = constraints::make(v, [&](ConstraintMaker &make) {
        make.left().equalTo(&stray);
        make.width().equalTo(widthOf(&stray));
        make.top().equalTo(5);
    });
    EXPECT_FALSE(rules[0]->isInstalled());
    EXPECT_FALSE(rules[1]->isInstalled());
    EXPECT_TRUE(rules[2]->isInstalled());
    screen.layout();
    EXPECT_TRUE(sameRect(v->frame(), {0, 5, 0, 0}));
}

TEST(MixedLayoutTest, APassStartedAnywhereLaysOutEverythingAChangeMoves)
{
    // A badge that hugs its text inside a card that hugs the badge: a new
    // text resizes the badge, the card and the view under the card, and a
    // pass asked for on the text alone gets all of them there.
    Screen screen;
    View *card = screen.add(), *under = screen.add();
    auto *text = screen.addTo<Label>(card);
    text->setText("3");
    constraints::make(card, [&](ConstraintMaker &make) {
        make.left().top().equalTo(screen.root.get()).offset(20);
    });
    constraints::make(text, [&](ConstraintMaker &make) {
        make.edges().equalTo(card).inset(6);
    });
    constraints::make(under, [&](ConstraintMaker &make) {
        make.top().equalTo(bottomOf(card)).offset(4);
        make.left().equalTo(card);
        make.width().equalTo(widthOf(card));
        make.height().equalTo(2);
    });
    screen.layout();
    const Size small = text->intrinsicContentSize();
    ASSERT_TRUE(sameRect(card->frame(), {20, 20, small.width + 12, small.height + 12}));

    text->setText("12,345 new");
    text->layoutIfNeeded();
    const Size large = text->intrinsicContentSize();
    ASSERT_GT(large.width, small.width);
    EXPECT_TRUE(sameRect(card->frame(), {20, 20, large.width + 12, large.height + 12}));
    EXPECT_TRUE(sameRect(text->frame(), {6, 6, large.width, large.height}));
    EXPECT_TRUE(sameRect(under->frame(), {20, 20 + large.height + 12 + 4, large.width + 12, 2}));
}

TEST(MixedLayoutTest, TheHostWindowsOwnPassAppliesConstraints)
{
    HostWindow host;
    Window window(&host);
    View *bar = new View;
    window.addSubview(bar);
    constraints::make(bar, [&](ConstraintMaker &make) {
        make.left().right().bottom().equalTo(&window);
        make.height().equalTo(49);
    });
    const Rect expected(0, window.bounds().height() - 49, window.bounds().width(), 49);
    EXPECT_TRUE(test::runUntil([&] { return bar->frame() == expected; }))
        << "laid out at a later turn of the loop, unasked";
}

TEST(MixedLayoutTest, GroupsMadeApartLayOutAsOneOnceAConstraintJoinsThem)
{
    // Two cards each laid out inside first, then placed relative to each
    // other: the card's inner constraints and the joining ones act together.
    Screen screen;
    View *left = screen.add(), *right = screen.add();
    View *leftInner = screen.addTo(left), *rightInner = screen.addTo(right);
    for (const auto &pair : {std::pair{left, leftInner}, std::pair{right, rightInner}}) {
        View *card = pair.first;
        constraints::make(pair.second, [&](ConstraintMaker &make) {
            make.edges().equalTo(card).inset(5);
            make.size().equalTo(Size(50, 30));
        });
    }
    std::shared_ptr<ConstraintRule> gap;
    constraints::make(right, [&](ConstraintMaker &make) {
        gap = make.left().equalTo(rightOf(left)).offset(10).rule();
        make.top().equalTo(left);
    });
    constraints::make(left, [&](ConstraintMaker &make) {
        make.left().top().equalTo(screen.root.get()).offset(20);
    });
    screen.layout();
    EXPECT_TRUE(sameRect(left->frame(), {20, 20, 60, 40}));
    EXPECT_TRUE(sameRect(right->frame(), {90, 20, 60, 40}));

    gap->setOffset(30);
    constraints::update(rightInner, [&](ConstraintMaker &make) { make.size().equalTo(Size(70, 30)); });
    screen.layout();
    EXPECT_TRUE(sameRect(right->frame(), {110, 20, 80, 40}));
    EXPECT_TRUE(sameRect(rightInner->frame(), {5, 5, 70, 30}));
}

TEST(MixedLayoutTest, AClosedScreenLeavesKeptLinesHarmless)
{
    std::shared_ptr<ConstraintRule> kept;
    {
        Screen screen;
        View *v = screen.add();
        constraints::make(v, [&](ConstraintMaker &make) {
            kept = make.edges().equalTo(screen.root.get()).rule();
        });
        screen.layout();
        ASSERT_TRUE(kept->isInstalled());
    }
    EXPECT_FALSE(kept->isInstalled()) << "the screen took its constraints along";
    EXPECT_EQ(kept->view(), nullptr);
    kept->setOffset(3);
    kept->setPriority(500);
    kept->install(); // its views are gone: nothing to install

    // The engine carries on with the next screen.
    Screen next;
    View *w = next.add();
    constraints::make(w, [&](ConstraintMaker &make) { make.edges().equalTo(next.root.get()).inset(1); });
    next.layout();
    EXPECT_TRUE(sameRect(w->frame(), {1, 1, 373, 665}));
}

namespace {

// The layout log's warnings while it lives.
class LayoutWarnings {
public:
    LayoutWarnings() { s_messages.clear(); m_previous = qInstallMessageHandler(&collect); }
    ~LayoutWarnings() { qInstallMessageHandler(m_previous); }
    int count(const char *text) const
    {
        return int(std::count_if(s_messages.begin(), s_messages.end(),
                                 [&](const QString &m) { return m.contains(text); }));
    }

private:
    static void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QString(context.category) == "ui.layout")
            s_messages << message;
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

} // namespace

TEST(MixedLayoutTest, AContradictionWhileAScreenIsPutTogetherIsForgottenOnceResolved)
{
    LayoutWarnings warnings;
    Screen screen;
    View *card = screen.add(), *content = screen.addTo(card);
    // The card is still laid out by frame, at size zero, when its content is
    // constrained to fill it at a fixed size: the size has to give way.
    constraints::make(content, [&](ConstraintMaker &make) {
        make.edges().equalTo(card).inset(5);
        make.size().equalTo(Size(50, 30));
        make.width().equalTo(10).priority(999); // a pull the size must beat
    });
    constraints::make(card, [&](ConstraintMaker &make) {
        make.left().top().equalTo(screen.root.get()).offset(20);
    });
    screen.layout();
    EXPECT_TRUE(sameRect(card->frame(), {20, 20, 60, 40}))
        << "the size is required again once the card is laid out by constraints";
    EXPECT_EQ(warnings.count("contradicts"), 0) << "nothing to report";

    // A lasting contradiction is reported, once however many passes.
    constraints::make(content, [&](ConstraintMaker &make) { make.height().equalTo(90); });
    screen.layout();
    screen.root->setFrame({0, 0, 320, 480});
    screen.layout();
    EXPECT_EQ(warnings.count("contradicts"), 1);
    EXPECT_DOUBLE_EQ(content->frame().height(), 30) << "the newcomer yields";
}
