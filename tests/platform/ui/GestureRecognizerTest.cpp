#include "ui/HostWindow.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStringList>

#include <optional>
#include <vector>

using namespace ui;
using GestureState = GestureRecognizer::State;

namespace {

QString stateName(GestureState s)
{
    switch (s) {
    case GestureState::Possible: return "possible";
    case GestureState::Began: return "began";
    case GestureState::Changed: return "changed";
    case GestureState::Ended: return "ended";
    case GestureState::Cancelled: return "cancelled";
    case GestureState::Failed: return "failed";
    }
    return "?";
}

// A view that writes down the raw touches it gets, and keeps them.
class Recorder : public View {
public:
    using View::View;
    QStringList log;
    std::vector<Point> locations;

    void touchesBegan(const TouchSet &t, const Event &) override { note("began", t); }
    void touchesMoved(const TouchSet &t, const Event &) override { note("moved", t); }
    void touchesEnded(const TouchSet &t, const Event &) override { note("ended", t); }
    void touchesCancelled(const TouchSet &t, const Event &) override { note("cancelled", t); }

private:
    void note(const QString &what, const TouchSet &t)
    {
        if (log.isEmpty() || log.last() != what)
            log << what;
        locations.push_back(t.front()->locationInView(this));
    }
};

// Names a recogniser's target calls, collapsing repeated "changed".
struct Journal {
    QStringList entries;
    GestureRecognizer::Action note(const QString &name)
    {
        return [this, name](GestureRecognizer &r) {
            const QString e = name + " " + stateName(r.state());
            if (entries.isEmpty() || entries.last() != e)
                entries << e;
        };
    }
};

class Delegate : public GestureRecognizerDelegate {
public:
    bool begin = true, receive = true, together = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer &) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer &, const Touch &) override { return receive; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer &,
                                                                           GestureRecognizer &) override
    {
        return together;
    }
};

// One step of a mouse drag at an exact event time (milliseconds), where
// test::pan's clock would follow real time when the machine is slow.
struct TimedStep {
    quint64 ms;
    double x;
};

// Presses at the first step, moves through the middle ones and lifts at the
// last, along y = 100 of the view.
void dragAt(HostWindow &host, View *view, const std::vector<TimedStep> &steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const QEvent::Type type = i == 0                  ? QEvent::MouseButtonPress
                                  : i + 1 == steps.size() ? QEvent::MouseButtonRelease
                                                          : QEvent::MouseMove;
        const QPointF pos = view->convertPointToView(Point(steps[i].x, 100), nullptr).toQPointF();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, host.mapToGlobal(pos), button, held, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        event.setTimestamp(steps[i].ms);
        QApplication::sendEvent(&host, &event);
    }
}

class GestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.show();
        window.makeKeyAndVisible();
        target = new Recorder(Rect(50, 100, 200, 200));
        window.addSubview(target);
    }
    HostWindow host;
    Window window{&host};
    Recorder *target = nullptr;
    Journal journal;
};

TEST_F(GestureRecognizerTest, TapLongPressAndPanEachWinTheirOwnGesture)
{
    target->addGestureRecognizer(new TapGestureRecognizer(journal.note("tap")));
    target->addGestureRecognizer(new LongPressGestureRecognizer(journal.note("long")));
    target->addGestureRecognizer(new PanGestureRecognizer(journal.note("pan")));
    struct Case {
        const char *desc;
        std::function<void()> input;
        QStringList expected;
    } cases[] = {
        {"a tap", [&] { test::tap(target); }, {"tap ended"}},
        {"a long press", [&] { test::longPress(target, 0.7); }, {"long began", "long ended"}},
        {"a drag", [&] { test::pan(target, Point(20, 20), Point(150, 40)); }, {"pan began", "pan changed", "pan ended"}},
        {"a press that drifts a little", [&] {
             test::press(target, Point(100, 100));
             test::moveTo(target, Point(104, 103));
             test::release(target, Point(104, 103));
         }, {"tap ended"}},
    };
    for (const Case &c : cases) {
        journal.entries.clear();
        c.input();
        test::runFor(20);
        EXPECT_EQ(journal.entries, c.expected) << c.desc;
    }
    for (GestureRecognizer *r : target->gestureRecognizers())
        EXPECT_EQ(r->state(), GestureState::Possible) << "all reset after the gesture";
}

TEST_F(GestureRecognizerTest, ASingleTapWaitsForTheDoubleTapToFail)
{
    auto *single = new TapGestureRecognizer(journal.note("single"));
    auto *twice = new TapGestureRecognizer(journal.note("double"));
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(twice);

    test::tap(target);
    EXPECT_TRUE(journal.entries.isEmpty()) << "held back while a second tap may come";
    ASSERT_TRUE(test::runUntil([&] { return !journal.entries.isEmpty(); }, 1500));
    EXPECT_EQ(journal.entries, QStringList{"single ended"});

    journal.entries.clear();
    test::tap(target, std::nullopt, 2);
    test::runFor(TapGestureRecognizer::MaximumTapInterval * 1000 + 150);
    EXPECT_EQ(journal.entries, QStringList{"double ended"});
}

TEST_F(GestureRecognizerTest, TheDeepestRecogniserWinsUnlessBothMayRunTogether)
{
    Delegate delegate;
    auto *inner = new PanGestureRecognizer(journal.note("inner"));
    auto *outer = new PanGestureRecognizer(journal.note("outer"));
    outer->setDelegate(&delegate);
    target->addGestureRecognizer(inner);
    window.addGestureRecognizer(outer);

    test::pan(target, Point(20, 20), Point(120, 20));
    EXPECT_EQ(journal.entries, (QStringList{"inner began", "inner changed", "inner ended"}));

    journal.entries.clear();
    delegate.together = true;
    test::pan(target, Point(20, 20), Point(120, 20));
    EXPECT_TRUE(journal.entries.contains("inner began"));
    EXPECT_TRUE(journal.entries.contains("outer began"));
    EXPECT_TRUE(journal.entries.contains("outer ended"));
}

// Answers yes to running together, and writes down what `measured` and
// `beginning` report the first time it is asked.
class MeasuringDelegate : public GestureRecognizerDelegate {
public:
    PanGestureRecognizer *measured = nullptr, *beginning = nullptr;
    std::optional<GestureState> beginningState;
    Point translation, velocity, beginningVelocity;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer &,
                                                                           GestureRecognizer &) override
    {
        if (!beginningState) {
            beginningState = beginning->state();
            translation = measured->translationInView(nullptr);
            velocity = measured->velocityInView(nullptr);
            beginningVelocity = beginning->velocityInView(nullptr);
        }
        return true;
    }
};

TEST_F(GestureRecognizerTest, WhenOnePanBeginsTheOtherHasAlreadySeenTheMoveThatBeganIt)
{
    struct Case {
        const char *desc;
        bool askInner; // whose delegate answers: the pan that begins, or the other
    } cases[] = {
        {"the beginning pan asked about the other", true},
        {"the other pan asked about the beginning one", false},
    };
    for (const Case &c : cases) {
        auto *inner = new PanGestureRecognizer;
        auto *outer = new PanGestureRecognizer;
        target->addGestureRecognizer(inner);
        window.addGestureRecognizer(outer);
        MeasuringDelegate delegate;
        delegate.measured = outer;
        delegate.beginning = inner;
        (c.askInner ? inner : outer)->setDelegate(&delegate);

        // The first move stays within the slop, the second makes both pans
        // begin; the inner one is asked first.
        test::press(target, Point(20, 100));
        test::moveTo(target, Point(25, 100));
        test::moveTo(target, Point(45, 100));
        test::release(target, Point(45, 100));

        ASSERT_TRUE(delegate.beginningState) << c.desc;
        EXPECT_EQ(*delegate.beginningState, GestureState::Began) << c.desc;
        EXPECT_NEAR(delegate.translation.x, 25, 1e-9) << c.desc << ": the move that began the inner pan included";
        EXPECT_NEAR(delegate.translation.y, 0, 1e-9) << c.desc;
        EXPECT_NEAR(delegate.velocity.x, delegate.beginningVelocity.x, 1e-9) << c.desc << ": both follow the same finger";
        target->removeGestureRecognizer(inner);
        window.removeGestureRecognizer(outer);
    }
}

TEST_F(GestureRecognizerTest, DelegatesAndViewsCanKeepARecogniserOut)
{
    Delegate delegate;
    auto *inner = new PanGestureRecognizer(journal.note("inner"));
    inner->setDelegate(&delegate);
    target->addGestureRecognizer(inner);
    window.addGestureRecognizer(new PanGestureRecognizer(journal.note("outer")));
    struct Case {
        const char *desc;
        bool begin, receive;
        QString winner;
    } cases[] = {
        {"allowed", true, true, "inner began"},
        {"may not begin", false, true, "outer began"},
        {"gets no touches", true, false, "outer began"},
    };
    for (const Case &c : cases) {
        journal.entries.clear();
        delegate.begin = c.begin;
        delegate.receive = c.receive;
        test::pan(target, Point(20, 20), Point(120, 20));
        ASSERT_FALSE(journal.entries.isEmpty()) << c.desc;
        EXPECT_EQ(journal.entries.first(), c.winner) << c.desc;
        EXPECT_EQ(journal.entries.filter("began").size(), 1) << c.desc;
    }
}

class Control : public Recorder {
public:
    using Recorder::Recorder;
    // Keeps its own single taps from a superview's tap recogniser.
    bool gestureRecognizerShouldBegin(GestureRecognizer &r) override
    {
        return r.view() == this || !qobject_cast<TapGestureRecognizer *>(&r);
    }
};

TEST_F(GestureRecognizerTest, TheTouchedViewMayRefuseASuperviewsRecogniser)
{
    auto *button = new Control(Rect(10, 10, 50, 50));
    target->addSubview(button);
    target->addGestureRecognizer(new TapGestureRecognizer(journal.note("tap")));
    test::tap(button);
    EXPECT_TRUE(journal.entries.isEmpty());
    EXPECT_EQ(button->log, (QStringList{"began", "ended"})) << "the control keeps its touch";
    test::tap(target, Point(150, 150));
    EXPECT_EQ(journal.entries, QStringList{"tap ended"});
}

TEST_F(GestureRecognizerTest, ARecognisedGestureCancelsTheViewsTouches)
{
    auto *pan = new PanGestureRecognizer(journal.note("pan"));
    target->addGestureRecognizer(pan);
    test::pan(target, Point(20, 20), Point(120, 20));
    EXPECT_EQ(target->log, (QStringList{"began", "moved", "cancelled"}));

    target->log.clear();
    pan->setCancelsTouchesInView(false);
    test::pan(target, Point(20, 20), Point(120, 20));
    EXPECT_EQ(target->log, (QStringList{"began", "moved", "ended"}));

    target->log.clear();
    target->addGestureRecognizer(new TapGestureRecognizer(journal.note("tap")));
    test::tap(target);
    EXPECT_EQ(target->log, (QStringList{"began", "cancelled"})) << "a tap takes the touch at its end";
}

TEST_F(GestureRecognizerTest, UnhandledTouchesGoUpTheResponderChain)
{
    auto *plain = new View(Rect(100, 100, 50, 50));
    target->addSubview(plain);
    test::tap(plain, Point(5, 10));
    EXPECT_EQ(target->log, (QStringList{"began", "ended"}));
    ASSERT_FALSE(target->locations.empty());
    EXPECT_EQ(target->locations.front(), Point(105, 110)) << "in the coordinates of the view asked";
}

TEST_F(GestureRecognizerTest, OverlaysTakeTouchesOnlyWhenVisibleAndInteractive)
{
    struct Case {
        const char *desc;
        std::function<void(View &)> change;
        bool overlayGetsIt;
    } cases[] = {
        {"shown", [](View &) {}, true},
        {"hidden", [](View &v) { v.setHidden(true); }, false},
        {"transparent", [](View &v) { v.setAlpha(0); }, false},
        {"a cover that lets touches through", [](View &v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const Case &c : cases) {
        auto *overlay = new Recorder(Rect(0, 0, 375, 667));
        window.addSubview(overlay);
        c.change(*overlay);
        target->log.clear();
        test::tap(target);
        EXPECT_EQ(!overlay->log.isEmpty(), c.overlayGetsIt) << c.desc;
        EXPECT_EQ(!target->log.isEmpty(), !c.overlayGetsIt) << c.desc;
        delete overlay;
    }
}

TEST_F(GestureRecognizerTest, APanReportsTranslationAndVelocityInTheViewsCoordinates)
{
    Point translation, velocity, location;
    QStringList states;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer &r) {
        auto &p = static_cast<PanGestureRecognizer &>(r);
        translation = p.translationInView(target);
        velocity = p.velocityInView(target);
        location = p.locationInView(target);
        states << stateName(r.state());
    });
    target->addGestureRecognizer(pan);
    test::pan(target, Point(10, 10), Point(110, 10), 0.5, 20);
    EXPECT_EQ(states.first(), "began");
    EXPECT_EQ(states.last(), "ended");
    EXPECT_NEAR(translation.x, 100, 1e-9);
    EXPECT_NEAR(translation.y, 0, 1e-9);
    EXPECT_NEAR(velocity.x, 200, 25) << "100 points in half a second";
    EXPECT_NEAR(location.x, 110, 1e-9);

    // In a view drawn at twice the size, the same finger travel is half as far.
    target->setTransform(AffineTransform::scale(2, 2));
    test::pan(target, Point(60, 100), Point(110, 100), 0.25, 10);
    EXPECT_NEAR(translation.x, 50, 1e-9);
    EXPECT_NEAR(velocity.x, 200, 25);
    target->setTransform(AffineTransform());

    // A target that consumes the translation each step sees only the step.
    pan->removeAllTargets();
    double summed = 0;
    pan->addTarget([&](GestureRecognizer &) {
        summed += pan->translationInView(nullptr).x;
        pan->setTranslation(Point(), nullptr);
    });
    test::pan(target, Point(10, 10), Point(110, 10), 0.3, 10);
    EXPECT_NEAR(summed, 100, 1e-9);
}

TEST_F(GestureRecognizerTest, TheVelocityAtTheLiftCoversTheLastTenthOfASecond)
{
    std::optional<double> velocity;
    target->addGestureRecognizer(new PanGestureRecognizer([&](GestureRecognizer &r) {
        if (r.state() == GestureState::Ended)
            velocity = static_cast<PanGestureRecognizer &>(r).velocityInView(target).x;
    }));
    // Moves of 20 points every 50 ms; event clocks run for days, so the
    // start times are large.
    struct Case {
        const char *desc;
        quint64 start;
        quint64 liftAfterLastMove;
        double expected;
    } cases[] = {
        {"lifted 50 ms after the last move: the move before is a tenth of a second old", 1000000, 50, 200},
        {"the same later in the day", 86400123, 50, 200},
        {"the same much later", 2000000004, 50, 200},
        {"lifted 20 ms after the last move", 1000000, 20, 20 / 0.07},
        {"lifted after a rest: the finger had stopped", 1000000, 200, 0},
    };
    for (const Case &c : cases) {
        velocity.reset();
        const quint64 t = c.start;
        dragAt(host, target, {{t, 20}, {t + 50, 40}, {t + 100, 60}, {t + 100 + c.liftAfterLastMove, 60}});
        ASSERT_TRUE(velocity) << c.desc;
        EXPECT_NEAR(*velocity, c.expected, 1e-6) << c.desc;
    }
}

TEST_F(GestureRecognizerTest, ASwipeNeedsTheDirectionAndSomeSpeed)
{
    auto *swipe = new SwipeGestureRecognizer(journal.note("swipe"));
    swipe->setDirection(SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Up);
    target->addGestureRecognizer(swipe);
    struct Case {
        const char *desc;
        Point from, to;
        double seconds;
        bool recognised;
    } cases[] = {
        {"quick to the left", Point(180, 100), Point(40, 100), 0.15, true},
        {"quick upwards", Point(100, 180), Point(100, 40), 0.15, true},
        {"to the right", Point(40, 100), Point(180, 100), 0.15, false},
        {"too slow", Point(180, 100), Point(40, 100), 3.0, false},
        {"diagonal", Point(180, 180), Point(60, 60), 0.15, false},
    };
    for (const Case &c : cases) {
        journal.entries.clear();
        test::pan(target, c.from, c.to, c.seconds, 10);
        EXPECT_EQ(journal.entries == QStringList{"swipe ended"}, c.recognised) << c.desc;
    }
}

TEST_F(GestureRecognizerTest, APinchScalesWithTheFingersOrTheCtrlWheel)
{
    double scale = 0;
    auto *pinch = new PinchGestureRecognizer([&](GestureRecognizer &r) {
        scale = static_cast<PinchGestureRecognizer &>(r).scale();
        journal.note("pinch")(r);
    });
    target->addGestureRecognizer(pinch);
    test::pinch(target, Point(100, 100), 60, 120, 6);
    EXPECT_EQ(journal.entries, (QStringList{"pinch began", "pinch changed", "pinch ended"}));
    EXPECT_NEAR(scale, 2, 1e-9);

    journal.entries.clear();
    test::wheelZoom(target, Point(100, 100), 1);
    test::wheelZoom(target, Point(100, 100), 1);
    EXPECT_EQ(journal.entries, (QStringList{"pinch began", "pinch changed"}));
    EXPECT_NEAR(scale, PinchGestureRecognizer::WheelStep * PinchGestureRecognizer::WheelStep, 1e-9);
    ASSERT_TRUE(test::runUntil([&] { return journal.entries.last() == "pinch ended"; }, 1000))
        << "the wheel pinch ends when the wheel rests";
    EXPECT_EQ(pinch->state(), GestureState::Possible);
}

TEST_F(GestureRecognizerTest, DisablingARecogniserCancelsItsGesture)
{
    auto *pan = new PanGestureRecognizer(journal.note("pan"));
    target->addGestureRecognizer(pan);
    test::press(target, Point(10, 10));
    test::moveTo(target, Point(60, 10));
    pan->setEnabled(false);
    test::moveTo(target, Point(90, 10));
    test::release(target, Point(90, 10));
    EXPECT_EQ(journal.entries, (QStringList{"pan began", "pan cancelled"}));
    pan->setEnabled(true);
    journal.entries.clear();
    test::pan(target, Point(10, 10), Point(90, 10));
    EXPECT_EQ(journal.entries.first(), "pan began");
}

TEST_F(GestureRecognizerTest, TheLongPressFollowsTheFingerAfterBeginning)
{
    Point where;
    auto *press = new LongPressGestureRecognizer([&](GestureRecognizer &r) {
        where = r.locationInView(target);
        journal.note("long")(r);
    });
    press->setMinimumPressDuration(0.2);
    target->addGestureRecognizer(press);
    test::press(target, Point(50, 50));
    ASSERT_TRUE(test::runUntil([&] { return !journal.entries.isEmpty(); }, 1000));
    test::moveTo(target, Point(120, 80));
    test::release(target, Point(120, 80));
    EXPECT_EQ(journal.entries, (QStringList{"long began", "long changed", "long ended"}));
    EXPECT_EQ(where, Point(120, 80));

    journal.entries.clear();
    test::press(target, Point(50, 50));
    test::moveTo(target, Point(80, 50)); // moved away before the time was up
    test::runFor(300);
    test::release(target, Point(80, 50));
    EXPECT_TRUE(journal.entries.isEmpty());
}

class Editor : public View {
public:
    explicit Editor(const Rect &frame) : View(frame)
    {
        m_edit = new QLineEdit(this);
        m_edit->setGeometry(widgetRectForRect(bounds()));
        m_edit->installEventFilter(&m_counter);
    }
    QWidget *mouseEventTarget() const override { return m_edit; }
    int presses() const { return m_counter.presses; }

private:
    struct Counter : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } m_counter;
    QLineEdit *m_edit;
};

TEST_F(GestureRecognizerTest, AnEmbeddedEditorGetsTheRawMouseEvents)
{
    auto *editor = new Editor(Rect(10, 10, 150, 30));
    target->addSubview(editor);
    test::tap(editor);
    EXPECT_EQ(editor->presses(), 1);
    test::tap(target, Point(150, 150));
    EXPECT_EQ(editor->presses(), 1) << "only touches that start on the editor's view";
}

} // namespace
