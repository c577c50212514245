#pragma once

// Internal: the one animation clock behind Animation and View::addAnimation.

#include "ui/Animation.h"
#include "ui/AnimationTiming.h"
#include "ui/BezierPath.h"
#include "ui/Geometry.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <variant>
#include <vector>

namespace ui {

class View;
struct LayerAnimation;

enum class AnimProperty {
    Origin, Size, BoundsOrigin, Alpha, Transform, BackgroundColor,
    LayerRotation, LayerScale, LayerOpacity, LayerPositionX, LayerPositionY, LayerPosition,
};
using AnimValue = std::variant<double, Point, Size, AffineTransform, QColor>;

class Animator : public QObject {
    Q_OBJECT

public:
    static Animator &instance();

    // A view's setter calls this before its model value changes. Inside an
    // animation block the change is recorded and true comes back; otherwise
    // a running animation of the property stops (finished = false).
    bool willChange(View *view, AnimProperty property, const AnimValue &from, const AnimValue &to);

    void run(double duration, double delay, const AnimationOptions &options, const AnimationTiming &timing,
             bool keyframes, const Animation::Block &animations, Animation::Completion completion);
    void addKeyframe(double relativeStart, double relativeDuration, const Animation::Block &changes);
    void withoutAnimation(const Animation::Block &changes);

    void addLayerAnimation(View *view, const LayerAnimation &animation, const QString &key);
    void removeLayerAnimation(View *view, const QString &key);
    bool hasLayerAnimation(const View *view, const QString &key) const;
    void removeAll(View *view);

    // Interactive timelines (percent-driven transitions). Block animations
    // started between beginTimeline() and endTimeline() belong to the new
    // timeline (also in complete-immediately mode): they stand at their
    // start until setTimelineTime() scrubs them to a time (seconds, from
    // which each one's delay and duration give its progress) or resumeTimeline()
    // plays them on at `speed`. Forward they end as usual (completions get
    // true); backward they play back to their starts, then the views' model
    // values go back to where they began, so a cancelled transition leaves
    // the views as they were (completions get true as well).
    quint64 beginTimeline();
    void endTimeline();
    void setTimelineTime(quint64 timeline, double seconds);
    void resumeTimeline(quint64 timeline, double speed, bool backward);

    void setCompleteImmediately(bool on) { m_immediate = on; }
    bool completeImmediately() const { return m_immediate; }
    int runningCount() const;

private:
    struct Group {
        Animation::Completion completion;
        int live = 0;
        bool finished = true;
        bool done = false;
    };
    struct Segment {
        double t0, t1;
        AnimValue from, to;
    };
    struct Track {
        QPointer<View> view;
        const View *identity = nullptr;
        AnimProperty property;
        std::vector<Segment> segments;
        double start = 0, delay = 0, duration = 0;
        AnimationTiming timing;
        double repeatCount = 1;
        bool autoreverse = false;
        bool blocksInteraction = false;
        bool layer = false;
        bool pendingStart = false; // a layer track whose turn has not ended
        bool removedOnCompletion = true;
        QString key;
        std::shared_ptr<Group> group;
        bool ended = false;
        bool holding = false; // finished layer animation that keeps its last value
        quint64 timeline = 0;  // an interactive timeline's track: see beginTimeline()
        bool scrubbed = true;  // standing at timelineTime (until resumed)
        bool backward = false;
        double speed = 1;
        double timelineTime = 0; // the timeline's time at `start`
        // Layer tracks: their own clock (rate 0 stands still at `offset`).
        double rate = 1;
        double offset = 0;
        // A position track along a path, turning with it when autoRotate.
        std::shared_ptr<const BezierPath> path;
        bool autoRotate = false;
    };
    struct Revert {
        QPointer<View> view;
        AnimProperty property;
        AnimValue value;
    };
    struct Context {
        double duration = 0, delay = 0;
        AnimationOptions options;
        AnimationTiming timing;
        bool keyframes = false;
        bool suppressed = false;
        double keyStart = 0, keyDuration = 1;
        std::vector<Track> tracks;
        bool changed = false;
    };

    Animator();
    double now() const { return m_clock.nsecsElapsed() / 1e9; }
    // Layer animations begin when the turn of the event loop that added them
    // ends, all at one time, as one committed group does on the phone: a
    // trail of dots added together stays in step however long adding takes.
    void beginPendingLayerTracks();
    void tick();
    void start(Track track);
    void endTrack(Track &track, bool finished, bool restoreModel);
    void removeEnded();
    void touch(View *view, bool geometry);
    void cancelMatching(const View *view, AnimProperty property, bool onlyLayer, const QString &key);
    AnimValue valueAt(const Track &track, double fraction) const;
    // The fraction of one run at `local` seconds, repeats and reversals in.
    static double cycleFraction(const Track &track, double local, bool &done);
    // The value at `progress` into the view, with a path track's turn.
    void applyAt(View *view, const Track &track, double progress);
    static AnimValue presentationValue(View *view, AnimProperty property);
    static void apply(View *view, AnimProperty property, const AnimValue *value);
    void finishGroup(const std::shared_ptr<Group> &group);
    void applyTimelineTime(Track &track, double seconds);
    void endBackward(Track &track);
    void applyReverts();
    void callCompletion(const std::shared_ptr<Group> &group);
    // A group done before it ran: interrupted completions first, then this
    // one, before returning; from inside a completion, on the next turn
    // (completion chains must not recurse forever).
    void completeNow(const std::shared_ptr<Group> &group);
    void scheduleFlush();
    void flushCompletions();

    std::vector<Track> m_tracks;
    std::vector<Context *> m_contexts;
    std::vector<std::shared_ptr<Group>> m_pendingCompletions;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_immediate = false;
    bool m_layerStartsPending = false;
    bool m_flushScheduled = false;
    int m_completionDepth = 0;
    bool m_ticking = false;
    std::vector<std::pair<QPointer<View>, bool>> m_touched;
    quint64 m_lastTimeline = 0;
    quint64 m_capturing = 0;
    std::vector<Revert> m_reverts;
};

} // namespace ui
