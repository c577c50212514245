// The widgets behind views as a shown window holds them: what the screen
// shows after each change of the tree is what a fresh paint gives, a view is
// placed before it is shown, a superview's widget shrinks back when what
// overhung it goes, widgets stack in subview order, and the accessible
// interface of a view is the one Qt gives a plain widget.
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>

#include <functional>
#include <vector>

using namespace ui;

namespace {

// With a null parent the view comes back detached, and the caller must add it to a tree itself.
// Once added, it is a child widget of its superview and is deleted with it.
View *colourBox(View *parent, const Rect &frame, const QColor &color)
{
    auto *v = new View(frame);
    v->setBackgroundColor(color);
    if (parent)
        parent->addSubview(v);
    return v;
}

// A 200 by 300 host with two boxes apart from each other: holder takes y 20 to 120 and other y 150
// to 250. Tests change holder and use other as a second superview. The window is built on the
// host's address, so host must stay declared before it; members are destroyed in reverse, the
// window first.
struct ShownScreen {
    HostWindow host{Size(200, 300)};
    Window window{&host};
    View *holder = nullptr;
    View *other = nullptr;

    ShownScreen()
    {
        host.show();
        window.setBackgroundColor(Qt::white);
        holder = new View(Rect(20, 20, 100, 100));
        window.addSubview(holder);
        other = colourBox(&window, Rect(20, 150, 150, 100), QColor(230, 230, 250));
        window.makeKeyAndVisible();
        settle();
    }
    // Handling one event can queue another, such as a repaint after a change of geometry, so one
    // pass may stop short of the final picture. It is static so that the captureless lambdas in
    // the tables below can call it between two steps.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The screen image holds what earlier repaints left behind, so an area that a change failed to
    // repaint keeps its old pixels here and differs from the fresh paint.
    QImage onScreen() const { return test::hostBackingStore(host); }
    QImage freshPaint() { return test::hostFreshPaint(host); }
};

struct TreeChange {
    const char *desc;
    std::function<void(ShownScreen &)> change;
};

TEST(ViewWidgetTest, TheScreenAfterEachChangeOfTheTreeIsWhatAFreshPaintShows)
{
    // The steps share one screen and build on each other. Each front() and back() below depends on
    // the subviews that earlier steps left in holder, so adding, dropping or reordering a step
    // changes which view the later ones touch.
    const TreeChange changes[] = {
        {"views added to a shown superview",
         [](ShownScreen &s) {
             // Fractional origins put edges between pixels, where a repaint of too small an area
             // would leave traces. The last box starts at x 77.5 and ends at 107.5, which is 7.5
             // past the holder's width of 100.
             for (int i = 0; i < 6; ++i)
                 colourBox(s.holder, Rect(i * 15.5, i * 12.25, 30, 30), QColor::fromHsv(i * 50, 200, 220));
         }},
        {"a view inserted below its siblings",
         [](ShownScreen &s) { s.holder->insertSubviewAtIndex(new View(Rect(0, 0, 100, 100)), 0); }},
        {"a detached row of subviews added",
         [](ShownScreen &s) {
             // The row gets its subviews while detached, so a whole subtree reaches the shown
             // window in a single addSubview. It runs from x 10.5 to 160.5 in a holder 100 wide.
             auto *row = colourBox(nullptr, Rect(10.5, 60, 150, 30), Qt::darkGreen);
             colourBox(row, Rect(5, 5, 20, 20), Qt::yellow);
             // Ends at 130 + 40 = 170 in a row 150 wide, and so at 180.5 in the holder.
             colourBox(row, Rect(130, 5, 40, 20), Qt::red); // overhangs the row and the holder
             s.holder->addSubview(row);
         }},
        {"a hidden view added, then shown",
         [](ShownScreen &s) {
             auto *v = colourBox(nullptr, Rect(40, 40, 30, 30), Qt::blue);
             // Hidden before it is inserted, and left so for one settle, so that showing it is a
             // change of its own and not part of the insertion.
             v->setHidden(true);
             s.holder->insertSubviewAtIndex(v, 1);
             ShownScreen::settle();
             v->setHidden(false);
         }},
        {"the view overhanging its superview hidden, then a sibling hidden and shown again",
         [](ShownScreen &s) {
             // The row is still last, because the step before inserted its view at index 1. Its
             // own back is the red box that overhangs, its front the yellow one.
             View *row = s.holder->subviews().back();
             row->subviews().back()->setHidden(true);
             ShownScreen::settle();
             row->subviews().front()->setHidden(true);
             ShownScreen::settle();
             // Both are shown again without a settle between them, so one repaint has to cover the
             // two areas.
             row->subviews().front()->setHidden(false);
             row->subviews().back()->setHidden(false);
         }},
        {"a view moved to another superview",
         [](ShownScreen &s) { s.other->addSubview(s.holder->subviews().front()); }},
        {"the overhanging row removed",
         [](ShownScreen &s) { s.holder->subviews().back()->removeFromSuperview(); }},
        {"a view deleted",
         [](ShownScreen &s) { delete s.holder->subviews().front(); }},
        {"a view brought to the front",
         [](ShownScreen &s) { s.holder->bringSubviewToFront(s.holder->subviews().front()); }},
        {"the holder, faded and bordered (a layer and an overlay), deleted with its subviews",
         [](ShownScreen &s) {
             s.holder->setAlpha(0.5);
             s.holder->setBorderWidth(2);
             // Lets the faded and bordered holder be painted once before it is deleted.
             ShownScreen::settle();
             delete s.holder;
             // The old pointer dangles after the delete, and the steps that follow go through
             // s.holder, so a new box must take its place.
             s.holder = colourBox(&s.window, Rect(30, 10, 60, 60), Qt::cyan);
         }},
        {"views hidden and shown inside a faded holder (a layer)",
         [](ShownScreen &s) {
             s.holder->setAlpha(0.5);
             View *first = colourBox(s.holder, Rect(5.5, 5, 20, 20), Qt::red);
             View *second = colourBox(s.holder, Rect(30, 30.25, 20, 20), Qt::blue);
             ShownScreen::settle();
             first->setHidden(true);
             ShownScreen::settle();
             // The two views swap within one turn, so for a moment the holder has no shown view.
             // It ends with first shown and second hidden, which the next two steps count on: they
             // hide the front one, then show the back one.
             second->setHidden(true);
             first->setHidden(false);
         }},
        {"the faded holder's last shown view hidden (its layer goes)",
         [](ShownScreen &s) { s.holder->subviews().front()->setHidden(true); }},
        {"a view of the faded holder shown again (its layer comes back)",
         [](ShownScreen &s) { s.holder->subviews().back()->setHidden(false); }},
    };
    ShownScreen screen;
    for (const TreeChange &c : changes) {
        c.change(screen);
        ShownScreen::settle();
        // Whole images are compared, so one differing pixel fails. The assertion ends the test at
        // the first mismatch, since every later step starts from the tree this one left.
        ASSERT_TRUE(screen.onScreen() == screen.freshPaint()) << c.desc;
    }
}

// Notes the widget events a view receives.
class EventLog : public View {
public:
    using View::View;
    // Show, Move and Resize only, in order of arrival. A test clears it to leave out what happened
    // while it set the view up.
    std::vector<QEvent::Type> events;
    // Means something only after a Show has been logged.
    QRect geometryAtShow;

protected:
    // Logs before passing the event on, so the geometry noted at Show is the one the widget had
    // when the event came, not one set while the base class handles it.
    bool event(QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) {
            events.push_back(type);
            if (type == QEvent::Show)
                geometryAtShow = geometry();
        }
        return View::event(event);
    }
};

TEST(ViewWidgetTest, AViewAddedToAShownSuperviewIsPlacedBeforeItIsShown)
{
    ShownScreen screen;
    // Scrolled, so that a subview's widget lies elsewhere than its frame says.
    screen.holder->setBounds(Rect(0, 30, 100, 100));
    struct Case {
        const char *desc;
        Rect frame;
        bool detachedFirst;
        QPoint widgetAt;
    };
    // The bounds start at y 30, so a frame at (30.5, 40.25) lies at (30.5, 10.25) in the holder
    // and its widget at the whole pixel (30, 10). In the second case 45 - 30 gives 15.
    const Case cases[] = {
        {"a new view", Rect(30.5, 40.25, 50, 20), false, QPoint(30, 10)},
        {"a view moved from another superview", Rect(5, 45, 10, 10), true, QPoint(5, 15)},
    };
    for (const Case &c : cases) {
        auto *view = new EventLog(c.frame);
        if (c.detachedFirst) {
            screen.other->addSubview(view);
            ShownScreen::settle();
            // Drops the events of the first superview, so that the checks see only those of the
            // move. Qt hides a widget when its parent changes, so a moved view has to be shown
            // anew.
            view->events.clear();
        }
        screen.holder->addSubview(view);
        ShownScreen::settle();
        ASSERT_FALSE(view->events.empty()) << c.desc;
        // With Show last in the log, no Move or Resize came after it. The assertion above keeps
        // back() from being called on an empty vector.
        EXPECT_EQ(view->events.back(), QEvent::Show) << c.desc << ": nothing moves it once shown";
        EXPECT_EQ(view->geometryAtShow, view->geometry()) << c.desc;
        EXPECT_EQ(view->geometry().topLeft(), c.widgetAt) << c.desc;
    }
}

TEST(ViewWidgetTest, AHiddenSubviewStaysHiddenWhenItsSuperviewIsShown)
{
    struct Case {
        const char *desc;
        std::function<void(ShownScreen &, View *superview)> show;
    };
    // Qt shows child widgets along with their parent unless they were hidden explicitly, so the
    // hidden state has to survive each way a superview can become visible.
    const Case cases[] = {
        {"a detached superview added to the shown window",
         [](ShownScreen &s, View *superview) { s.window.addSubview(superview); }},
        {"a hidden superview shown",
         [](ShownScreen &s, View *superview) {
             superview->setHidden(true);
             s.window.addSubview(superview);
             ShownScreen::settle();
             superview->setHidden(false);
         }},
        {"a superview moved from a hidden one",
         [](ShownScreen &s, View *superview) {
             s.other->setHidden(true);
             s.other->addSubview(superview);
             ShownScreen::settle();
             s.holder->addSubview(superview);
         }},
    };
    for (const Case &c : cases) {
        ShownScreen screen;
        auto *superview = new View(Rect(0, 0, 50, 50));
        View *hidden = colourBox(superview, Rect(0, 0, 10, 10), Qt::red);
        // Set while the whole subtree is detached, before any of it has been on screen.
        hidden->setHidden(true);
        View *shown = colourBox(superview, Rect(10, 0, 10, 10), Qt::blue);
        c.show(screen, superview);
        ShownScreen::settle();
        // isHidden is the view's own state, while QWidget::isVisible also needs every ancestor
        // shown. The visible sibling proves that the superview really appeared; without it, the
        // check on the hidden one could pass for the wrong reason.
        EXPECT_TRUE(hidden->isHidden()) << c.desc;
        EXPECT_FALSE(hidden->QWidget::isVisible()) << c.desc;
        EXPECT_TRUE(shown->QWidget::isVisible()) << c.desc;
    }
}

TEST(ViewWidgetTest, ASuperviewsWidgetShrinksBackWhenWhatOverhungItGoes)
{
    struct Case {
        const char *desc;
        Rect subview;
        bool clips;
        bool deleteIt;
        QSize whileThere;
    };
    // An overhanging subview ends at 80 + 50 = 130 on both axes, so the widget grows to 130 by
    // 130. One ending at 30 leaves it at 100, and so does any overhang when the superview clips.
    const Case cases[] = {
        {"an overhanging subview removed", Rect(80, 80, 50, 50), false, false, QSize(130, 130)},
        {"an overhanging subview deleted", Rect(80, 80, 50, 50), false, true, QSize(130, 130)},
        {"a subview inside removed", Rect(10, 10, 20, 20), false, false, QSize(100, 100)},
        {"a subview overhanging a clipping view deleted", Rect(80, 80, 50, 50), true, true, QSize(100, 100)},
    };
    for (const Case &c : cases) {
        // No window and no settle here: the sizes are read right after each call, so the widget
        // must be resized within the call itself.
        View root(Rect(0, 0, 300, 300));
        auto *parent = new View(Rect(10, 10, 100, 100));
        parent->setClipsToBounds(c.clips);
        root.addSubview(parent);
        View *sub = colourBox(parent, c.subview, Qt::red);
        // A subview that remains, so the size is worked out from what is left and not just reset
        // because nothing is.
        colourBox(parent, Rect(0, 0, 10, 10), Qt::blue); // stays
        EXPECT_EQ(parent->QWidget::size(), c.whileThere) << c.desc;
        if (c.deleteIt)
            delete sub;
        else
            sub->removeFromSuperview();
        EXPECT_EQ(parent->QWidget::size(), QSize(100, 100)) << c.desc;
        // The grown parent ends at 10 + 130 = 140, well inside the root, so the growth must not
        // spread upwards.
        EXPECT_EQ(root.QWidget::size(), QSize(300, 300)) << c.desc;
    }
}

TEST(ViewWidgetTest, WidgetsStackInSubviewOrder)
{
    struct Case {
        const char *desc;
        // The vector holds the three boxes in the order they were made and is not updated by the
        // arrangement, so v[0] stays the first box made wherever it now lies.
        std::function<void(View &, std::vector<View *> &)> arrange;
    };
    const Case cases[] = {
        {"added in turn", [](View &, std::vector<View *> &) {}},
        {"the first brought to the front",
         [](View &holder, std::vector<View *> &v) { holder.bringSubviewToFront(v[0]); }},
        {"a hidden one added last, then the last sent back",
         [](View &holder, std::vector<View *> &v) {
             auto *hidden = new View(Rect(0, 0, 5, 5));
             hidden->setHidden(true);
             holder.addSubview(hidden);
             // With the hidden view added, the order goes from v0, v1, v2, hidden to v2, v0, v1,
             // hidden. A hidden widget keeps its place in the stack too.
             holder.sendSubviewToBack(v[2]);
         }},
        {"one inserted above the first",
         [](View &holder, std::vector<View *> &v) { holder.insertSubviewAboveSubview(new View, v[0]); }},
        {"the last re-added",
         [](View &holder, std::vector<View *> &v) { holder.addSubview(v[1]); }},
    };
    for (const Case &c : cases) {
        ShownScreen screen;
        std::vector<View *> views;
        for (int i = 0; i < 3; ++i)
            views.push_back(colourBox(screen.holder, Rect(i * 10, 0, 20, 20), Qt::gray));
        c.arrange(*screen.holder, views);
        ShownScreen::settle();
        std::vector<QObject *> widgets;
        // Qt keeps child widgets in the children list from bottom to top, and raising or lowering
        // one moves it there. Children that are not widgets have no place in the stack and are
        // passed over.
        for (QObject *child : screen.holder->QObject::children())
            if (child->isWidgetType())
                widgets.push_back(child);
        const std::vector<View *> &order = screen.holder->subviews();
        // The two lists must match in full, so a missing or surplus child widget fails as well as
        // a wrong order.
        EXPECT_EQ(widgets, std::vector<QObject *>(order.begin(), order.end())) << c.desc;
    }
}

TEST(ViewWidgetTest, AViewsAccessibleInterfaceIsAPlainWidgets)
{
    ShownScreen screen;
    // The yardstick: roles are compared with what Qt answers for this widget, not with a fixed
    // role. Qt owns the interfaces it returns, so none is deleted here.
    QWidget bare(&screen.host);
    bare.show();
    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(&bare);
    ASSERT_NE(plain, nullptr);
    auto *line = new QLineEdit(screen.holder);
    line->show();
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->role(), QAccessible::EditableText) << "a Qt editor inside a view keeps its own";
    // The cast gives the list a single element type, since the window is a Window pointer. The
    // last view has an empty frame, so even one without any area must have a valid interface.
    for (View *view : {static_cast<View *>(&screen.window), screen.holder, colourBox(screen.holder, Rect(), Qt::red)}) {
        ShownScreen::settle();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->object(), view);
        EXPECT_EQ(iface->role(), plain->role());
        EXPECT_TRUE(iface->isValid());
    }
}

TEST(ViewWidgetTest, ShownViewsAndTheEditorsInsideThemArePolished)
{
    ShownScreen screen;
    // A child widget but not a subview, so nothing shows it by itself: Qt does not show a child
    // added to a parent already visible. The view below needs no such call.
    auto *line = new QLineEdit(screen.holder);
    line->show();
    View *view = colourBox(screen.holder, Rect(0, 0, 10, 10), Qt::red);
    ShownScreen::settle();
    // Qt sets this attribute once a widget has been polished, which it does before the widget is
    // first shown.
    EXPECT_TRUE(view->testAttribute(Qt::WA_WState_Polished));
    EXPECT_TRUE(line->testAttribute(Qt::WA_WState_Polished));
    EXPECT_TRUE(screen.holder->testAttribute(Qt::WA_WState_Polished));
}

} // namespace
