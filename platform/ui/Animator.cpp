#include "ui/Animator.h"

#include "ui/LayerAnimation.h"
#include "ui/View.h"
#include "ui/ViewPresentation.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>

// One clock (a 60 Hz precise timer, running only while something animates)
// advances every animation. A view's setter reports each model change here
// first (willChange); inside an animation block the change becomes a track
// that overrides the view's presentation value of that property until it
// ends. Completions are collected and called after the clock step that ended
// them (or on the next loop turn for interruptions), never while a view is
// in the middle of a setter.

namespace ui {

namespace {

bool isGeometry(AnimProperty p)
{
    switch (p) {
    case AnimProperty::Alpha:
    case AnimProperty::BackgroundColor:
    case AnimProperty::LayerOpacity:
        return false;
    default:
        return true;
    }
}

struct Decomposed {
    double tx, ty, sx, sy, angle;
};

// Translation, rotation and scale; shear (which nothing here animates) is dropped.
Decomposed decompose(const AffineTransform &t)
{
    Decomposed d{t.tx, t.ty, std::hypot(t.a, t.b), std::hypot(t.c, t.d), 0};
    if (t.determinant() < 0)
        d.sx = -d.sx;
    d.angle = (d.sx != 0) ? std::atan2(t.b / d.sx, t.a / d.sx) : std::atan2(-t.c, t.d);
    return d;
}

AffineTransform compose(const Decomposed &d)
{
    return AffineTransform::scale(d.sx, d.sy)
        .concatenated(AffineTransform::rotation(d.angle))
        .concatenated(AffineTransform::translation(d.tx, d.ty));
}

double lerp(double a, double b, double k)
{
    return a + (b - a) * k;
}

AnimValue interpolate(const AnimValue &from, const AnimValue &to, double k)
{
    if (from.index() != to.index())
        return k < 1 ? from : to;
    if (auto a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), k);
    if (auto a = std::get_if<Point>(&from)) {
        const Point b = std::get<Point>(to);
        return Point(lerp(a->x, b.x, k), lerp(a->y, b.y, k));
    }
    if (auto a = std::get_if<Size>(&from)) {
        const Size b = std::get<Size>(to);
        return Size(lerp(a->width, b.width, k), lerp(a->height, b.height, k));
    }
    if (auto a = std::get_if<AffineTransform>(&from)) {
        const Decomposed x = decompose(*a), y = decompose(std::get<AffineTransform>(to));
        double turn = y.angle - x.angle;
        // The shorter way round, as the platform turns.
        while (turn > std::numbers::pi)
            turn -= 2 * std::numbers::pi;
        while (turn < -std::numbers::pi)
            turn += 2 * std::numbers::pi;
        return compose({lerp(x.tx, y.tx, k), lerp(x.ty, y.ty, k), lerp(x.sx, y.sx, k), lerp(x.sy, y.sy, k),
                        x.angle + turn * k});
    }
    QColor a = std::get<QColor>(from), b = std::get<QColor>(to);
    // "No colour" fades as the other colour made transparent, not through black.
    if (!a.isValid() && !b.isValid())
        return a;
    if (!a.isValid())
        a = QColor(b.red(), b.green(), b.blue(), 0);
    if (!b.isValid())
        b = QColor(a.red(), a.green(), a.blue(), 0);
    auto channel = [k](float x, float y) { return std::clamp(float(lerp(x, y, k)), 0.0f, 1.0f); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

AnimProperty layerProperty(LayerAnimation::Property p)
{
    switch (p) {
    case LayerAnimation::Property::Rotation: return AnimProperty::LayerRotation;
    case LayerAnimation::Property::Scale: return AnimProperty::LayerScale;
    case LayerAnimation::Property::Opacity: return AnimProperty::LayerOpacity;
    case LayerAnimation::Property::PositionX: return AnimProperty::LayerPositionX;
    case LayerAnimation::Property::PositionY: return AnimProperty::LayerPositionY;
    case LayerAnimation::Property::Position: return AnimProperty::LayerPosition;
    }
    return AnimProperty::LayerRotation;
}

} // namespace

Animator &Animator::instance()
{
    // Never destroyed: views may report changes while the application exits.
    static Animator *animator = new Animator;
    return *animator;
}

Animator::Animator()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &Animator::tick);
    m_clock.start();
}

int Animator::runningCount() const
{
    return int(std::count_if(m_tracks.begin(), m_tracks.end(), [](const Track &t) { return !t.ended && !t.holding; }));
}

bool Animator::willChange(View *view, AnimProperty property, const AnimValue &from, const AnimValue &to)
{
    Context *c = m_contexts.empty() ? nullptr : m_contexts.back();
    if (!c || c->suppressed || (m_immediate && !m_capturing)) {
        cancelMatching(view, property, false, {});
        if (c)
            c->changed = true;
        return false;
    }
    c->changed = true;
    auto it = std::find_if(c->tracks.begin(), c->tracks.end(),
                           [&](const Track &t) { return t.identity == view && t.property == property; });
    const double t0 = c->keyframes ? c->keyStart : 0, t1 = c->keyframes ? c->keyStart + c->keyDuration : 1;
    if (it != c->tracks.end()) {
        if (c->keyframes)
            it->segments.push_back({t0, t1, it->segments.back().to, to});
        else
            it->segments.back().to = to;
        return true;
    }
    Track track;
    track.view = view;
    track.identity = view;
    track.property = property;
    track.duration = c->duration;
    track.delay = c->delay;
    track.timing = c->timing;
    track.repeatCount = c->options.repeat ? HUGE_VAL : 1;
    track.autoreverse = c->options.autoreverse;
    track.blocksInteraction = !c->options.allowUserInteraction;
    const AnimValue start = c->options.beginFromCurrentState ? presentationValue(view, property) : from;
    track.segments.push_back({t0, t1, start, to});
    c->tracks.push_back(std::move(track));
    return true;
}

void Animator::run(double duration, double delay, const AnimationOptions &options, const AnimationTiming &timing,
                   bool keyframes, const Animation::Block &animations, Animation::Completion completion)
{
    Context context;
    context.duration = std::max(0.0, std::isfinite(duration) ? duration : 0.0);
    context.delay = std::max(0.0, std::isfinite(delay) ? delay : 0.0);
    context.options = options;
    context.timing = timing;
    context.keyframes = keyframes;
    m_contexts.push_back(&context);
    if (animations)
        animations();
    m_contexts.pop_back();

    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    if (m_immediate && !m_capturing) {
        completeNow(group);
        return;
    }
    if (context.tracks.empty()) {
        finishGroup(group);
        return;
    }
    for (Track &track : context.tracks) {
        std::stable_sort(track.segments.begin(), track.segments.end(),
                         [](const Segment &a, const Segment &b) { return a.t0 < b.t0; });
        for (size_t i = 1; i < track.segments.size(); ++i)
            track.segments[i].from = track.segments[i - 1].to;
        track.group = group;
        track.timeline = m_capturing;
        ++group->live;
    }
    for (Track &track : context.tracks)
        start(std::move(track));
}

quint64 Animator::beginTimeline()
{
    m_capturing = ++m_lastTimeline;
    return m_capturing;
}

void Animator::endTimeline()
{
    m_capturing = 0;
}

void Animator::applyTimelineTime(Track &track, double seconds)
{
    const double local = seconds - track.delay;
    const double fraction = track.duration > 0 ? std::clamp(local / track.duration, 0.0, 1.0) : (local >= 0 ? 1 : 0);
    const AnimValue value = valueAt(track, track.timing.progress(fraction, track.duration));
    apply(track.view, track.property, &value);
    touch(track.view, isGeometry(track.property));
}

void Animator::setTimelineTime(quint64 timeline, double seconds)
{
    if (timeline == 0)
        return;
    seconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    for (Track &track : m_tracks) {
        if (track.timeline != timeline || track.ended || !track.view)
            continue;
        track.scrubbed = true;
        track.timelineTime = seconds;
        applyTimelineTime(track, seconds);
    }
}

void Animator::resumeTimeline(quint64 timeline, double speed, bool backward)
{
    if (timeline == 0)
        return;
    bool any = false;
    for (Track &track : m_tracks) {
        if (track.timeline != timeline || track.ended)
            continue;
        any = true;
        track.scrubbed = false;
        track.backward = backward;
        track.speed = (std::isfinite(speed) && speed > 0) ? speed : 1.0;
        track.start = now();
        if (m_immediate) {
            if (backward)
                endBackward(track);
            else
                endTrack(track, true, true);
        }
    }
    if (!any)
        return;
    if (m_immediate) {
        applyReverts();
        removeEnded();
        if (m_completionDepth == 0)
            flushCompletions();
        else
            scheduleFlush();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void Animator::endBackward(Track &track)
{
    if (track.view && !track.segments.empty())
        m_reverts.push_back({track.view, track.property, track.segments.front().from});
    endTrack(track, true, true);
}

void Animator::applyReverts()
{
    std::vector<Revert> reverts;
    reverts.swap(m_reverts);
    if (reverts.empty())
        return;
    withoutAnimation([&] {
        for (const Revert &r : reverts) {
            View *view = r.view;
            if (!view)
                continue;
            switch (r.property) {
            case AnimProperty::Origin:
                if (auto p = std::get_if<Point>(&r.value))
                    view->setFrameInternal({*p, view->m_frame.size}, true);
                break;
            case AnimProperty::Size:
                if (auto z = std::get_if<Size>(&r.value))
                    view->setFrameInternal({view->m_frame.origin, *z}, true);
                break;
            case AnimProperty::BoundsOrigin:
                if (auto p = std::get_if<Point>(&r.value))
                    view->setBounds({*p, view->m_frame.size});
                break;
            case AnimProperty::Alpha:
                if (auto a = std::get_if<double>(&r.value))
                    view->setAlpha(*a);
                break;
            case AnimProperty::Transform:
                if (auto t = std::get_if<AffineTransform>(&r.value))
                    view->setTransform(*t);
                break;
            case AnimProperty::BackgroundColor:
                if (auto c = std::get_if<QColor>(&r.value))
                    view->setBackgroundColor(*c);
                break;
            default:
                break; // layer animations never join a timeline
            }
        }
    });
}

void Animator::addKeyframe(double relativeStart, double relativeDuration, const Animation::Block &changes)
{
    Context *c = m_contexts.empty() ? nullptr : m_contexts.back();
    if (!c || !c->keyframes) {
        // Outside a keyframe animation the changes simply happen.
        if (changes)
            changes();
        return;
    }
    const double savedStart = c->keyStart, savedDuration = c->keyDuration;
    c->keyStart = std::clamp(relativeStart, 0.0, 1.0);
    c->keyDuration = std::clamp(relativeDuration, 0.0, 1.0 - c->keyStart);
    if (changes)
        changes();
    c->keyStart = savedStart;
    c->keyDuration = savedDuration;
}

void Animator::withoutAnimation(const Animation::Block &changes)
{
    Context context;
    context.suppressed = true;
    m_contexts.push_back(&context);
    if (changes)
        changes();
    m_contexts.pop_back();
}

void Animator::beginPendingLayerTracks()
{
    if (!m_layerStartsPending)
        return;
    m_layerStartsPending = false;
    const double t = now();
    for (Track &track : m_tracks) {
        if (track.pendingStart) {
            track.start = t;
            track.pendingStart = false;
        }
    }
}

void Animator::start(Track track)
{
    View *view = track.view;
    if (!view) {
        if (track.group && --track.group->live == 0)
            finishGroup(track.group);
        return;
    }
    if (track.layer)
        cancelMatching(view, track.property, true, track.key);
    else
        cancelMatching(view, track.property, false, {});
    track.start = now();
    if (track.layer) {
        track.pendingStart = true;
        if (!m_layerStartsPending) {
            m_layerStartsPending = true;
            QTimer::singleShot(0, this, [this] { beginPendingLayerTracks(); });
        }
    }
    applyAt(view, track, 0);
    if (track.blocksInteraction)
        ++view->m_interactionBlockingAnimations;
    const bool geometry = isGeometry(track.property);
    m_tracks.push_back(std::move(track));
    view->presentationChanged(geometry);
    if (!m_timer.isActive())
        m_timer.start();
}

void Animator::endTrack(Track &track, bool finished, bool restoreModel)
{
    if (track.ended)
        return;
    track.ended = true;
    if (View *view = track.view) {
        if (track.blocksInteraction && !track.holding)
            --view->m_interactionBlockingAnimations;
        if (restoreModel) {
            apply(view, track.property, nullptr);
            if (track.autoRotate)
                apply(view, AnimProperty::LayerRotation, nullptr);
            touch(view, isGeometry(track.property));
        }
    }
    if (track.holding)
        return;
    if (const auto &group = track.group) {
        if (!finished)
            group->finished = false;
        if (--group->live == 0)
            finishGroup(group);
    }
}

void Animator::touch(View *view, bool geometry)
{
    if (!m_ticking) {
        view->presentationChanged(geometry);
        return;
    }
    // Mid-step no view code runs (it could start or stop animations under
    // the loop); the views hear of their new values after the step.
    for (auto &entry : m_touched)
        if (entry.first == view) {
            entry.second = entry.second || geometry;
            return;
        }
    m_touched.emplace_back(view, geometry);
}

void Animator::removeEnded()
{
    if (m_ticking)
        return;
    std::erase_if(m_tracks, [](const Track &t) { return t.ended; });
    if (runningCount() == 0)
        m_timer.stop();
}

void Animator::cancelMatching(const View *view, AnimProperty property, bool onlyLayer, const QString &key)
{
    bool any = false;
    for (Track &t : m_tracks) {
        if (t.ended || t.identity != view)
            continue;
        const bool match = onlyLayer ? (t.layer && t.key == key) : (!t.layer && t.property == property);
        if (match) {
            endTrack(t, false, true);
            any = true;
        }
    }
    if (any)
        removeEnded();
}

AnimValue Animator::valueAt(const Track &track, double progress) const
{
    const std::vector<Segment> &segs = track.segments;
    if (segs.size() == 1) {
        const Segment &s = segs.front();
        if (progress <= s.t0)
            return s.from;
        const double span = s.t1 - s.t0;
        // A spring may overshoot: past the end keeps interpolating.
        return interpolate(s.from, s.to, span > 0 ? (progress - s.t0) / span : 1);
    }
    if (progress <= segs.front().t0)
        return segs.front().from;
    for (const Segment &s : segs) {
        if (progress < s.t0)
            return s.from;
        if (progress <= s.t1) {
            const double span = s.t1 - s.t0;
            return interpolate(s.from, s.to, span > 0 ? std::clamp((progress - s.t0) / span, 0.0, 1.0) : 1);
        }
    }
    return segs.back().to;
}

AnimValue Animator::presentationValue(View *view, AnimProperty property)
{
    const View::Presentation *p = view->m_presentation.get();
    switch (property) {
    case AnimProperty::Origin: return p && p->origin ? *p->origin : view->m_frame.origin;
    case AnimProperty::Size: return p && p->size ? *p->size : view->m_frame.size;
    case AnimProperty::BoundsOrigin: return p && p->boundsOrigin ? *p->boundsOrigin : view->m_boundsOrigin;
    case AnimProperty::Alpha: return p && p->alpha ? *p->alpha : view->m_alpha;
    case AnimProperty::Transform: return p && p->transform ? *p->transform : view->m_transform;
    case AnimProperty::BackgroundColor: return view->presentationBackgroundColor();
    case AnimProperty::LayerRotation: return p && p->rotation ? *p->rotation : 0.0;
    case AnimProperty::LayerScale: return p && p->scale ? *p->scale : 1.0;
    case AnimProperty::LayerOpacity: return view->effectivePresentationAlpha();
    case AnimProperty::LayerPositionX: return view->presentationUntransformedFrame().midX();
    case AnimProperty::LayerPositionY: return view->presentationUntransformedFrame().midY();
    case AnimProperty::LayerPosition: return view->presentationPosition();
    }
    return 0.0;
}

void Animator::apply(View *view, AnimProperty property, const AnimValue *value)
{
    View::Presentation &p = view->presentation();
    auto set = [value](auto &field, auto type) {
        using T = decltype(type);
        if (value && std::holds_alternative<T>(*value))
            field = std::get<T>(*value);
        else
            field.reset();
    };
    switch (property) {
    case AnimProperty::Origin: set(p.origin, Point()); break;
    case AnimProperty::Size: set(p.size, Size()); break;
    case AnimProperty::BoundsOrigin: set(p.boundsOrigin, Point()); break;
    case AnimProperty::Alpha: set(p.alpha, 0.0); break;
    case AnimProperty::Transform: set(p.transform, AffineTransform()); break;
    case AnimProperty::BackgroundColor: set(p.backgroundColor, QColor()); break;
    case AnimProperty::LayerRotation: set(p.rotation, 0.0); break;
    case AnimProperty::LayerScale: set(p.scale, 0.0); break;
    case AnimProperty::LayerOpacity: set(p.opacity, 0.0); break;
    case AnimProperty::LayerPositionX: set(p.positionX, 0.0); break;
    case AnimProperty::LayerPositionY: set(p.positionY, 0.0); break;
    case AnimProperty::LayerPosition:
        if (value && std::holds_alternative<Point>(*value)) {
            p.positionX = std::get<Point>(*value).x;
            p.positionY = std::get<Point>(*value).y;
        } else {
            p.positionX.reset();
            p.positionY.reset();
        }
        break;
    }
}

void Animator::tick()
{
    beginPendingLayerTracks();
    const double t = now();
    m_ticking = true;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        Track &track = m_tracks[i];
        if (track.ended || track.holding)
            continue;
        View *view = track.view;
        if (!view) {
            endTrack(track, false, false);
            continue;
        }
        double local = t - track.start - track.delay;
        if (track.timeline) {
            if (track.scrubbed)
                continue;
            const double elapsed = (t - track.start) * track.speed;
            const double seconds = track.timelineTime + (track.backward ? -elapsed : elapsed);
            if (track.backward) {
                if (seconds <= 0)
                    endBackward(track);
                else
                    applyTimelineTime(track, seconds);
                continue;
            }
            local = seconds - track.delay;
        }
        if (track.layer)
            local = local * track.rate + track.offset;
        if (local < 0)
            continue;
        bool done = false;
        const double fraction = cycleFraction(track, local, done);
        if (done && !track.layer) {
            endTrack(track, true, true);
            continue;
        }
        applyAt(view, track, track.timing.progress(fraction, track.duration));
        touch(view, isGeometry(track.property));
        if (done) {
            if (track.removedOnCompletion) {
                endTrack(track, true, true);
            } else {
                if (track.blocksInteraction)
                    --view->m_interactionBlockingAnimations;
                if (track.group && --track.group->live == 0)
                    finishGroup(track.group);
                track.holding = true;
            }
        }
    }
    m_ticking = false;
    std::vector<std::pair<QPointer<View>, bool>> touched;
    touched.swap(m_touched);
    for (auto &[view, geometry] : touched)
        if (view)
            view->presentationChanged(geometry);
    applyReverts();
    removeEnded();
    flushCompletions();
}

double Animator::cycleFraction(const Track &track, double local, bool &done)
{
    const double cycles = track.repeatCount * (track.autoreverse ? 2 : 1);
    const double position = track.duration > 0 ? local / track.duration : cycles;
    done = position >= cycles;
    double whole, fraction;
    if (done) {
        whole = std::ceil(cycles) - 1;
        fraction = cycles - whole;
    } else {
        whole = std::floor(position);
        fraction = position - whole;
    }
    if (track.autoreverse && std::fmod(whole, 2) == 1)
        fraction = 1 - fraction;
    return fraction;
}

void Animator::applyAt(View *view, const Track &track, double progress)
{
    if (!track.path) {
        const AnimValue value = valueAt(track, progress);
        apply(view, track.property, &value);
        return;
    }
    const AnimValue point = track.path->pointAtTime(progress);
    apply(view, AnimProperty::LayerPosition, &point);
    if (track.autoRotate) {
        const AnimValue angle = track.path->angleAtTime(progress);
        apply(view, AnimProperty::LayerRotation, &angle);
    }
}

void Animator::addLayerAnimation(View *view, const LayerAnimation &animation, const QString &key)
{
    Track track;
    track.view = view;
    track.identity = view;
    track.layer = true;
    track.key = key;
    track.property = layerProperty(animation.property);
    const bool points = animation.property == LayerAnimation::Property::Position;
    const bool alongPath = points && animation.path && !animation.path->isEmpty();
    if (alongPath) {
        track.path = animation.path;
        track.autoRotate = animation.autoRotate;
    }
    // A path track reads the path itself; its one segment only marks the span.
    const size_t n = alongPath ? 2 : points ? animation.points.size() : animation.values.size();
    auto valueOf = [&](size_t i) -> AnimValue {
        if (alongPath)
            return animation.path->pointAtTime(double(i));
        if (points)
            return animation.points[i];
        return animation.values[i];
    };
    auto group = std::make_shared<Group>();
    group->completion = animation.completion;
    if (n == 0) {
        finishGroup(group);
        return;
    }
    for (size_t i = 0; i + 1 < std::max<size_t>(n, 2); ++i) {
        const size_t a = std::min(i, n - 1), b = std::min(i + 1, n - 1);
        const bool timed = animation.keyTimes.size() == n && n > 1;
        const double t0 = timed ? animation.keyTimes[a] : (n > 1 ? double(a) / double(n - 1) : 0);
        const double t1 = timed ? animation.keyTimes[b] : (n > 1 ? double(b) / double(n - 1) : 1);
        track.segments.push_back({t0, t1, valueOf(a), valueOf(b)});
    }
    track.duration = std::max(0.0, animation.duration);
    track.delay = std::max(0.0, animation.delay);
    track.timing.curve = animation.curve;
    track.repeatCount = animation.repeatCount > 0 ? animation.repeatCount : 1;
    track.autoreverse = animation.autoreverses;
    track.removedOnCompletion = animation.removedOnCompletion;
    track.rate = std::isfinite(animation.speed) ? animation.speed : 1;
    track.offset = std::isfinite(animation.timeOffset) ? animation.timeOffset : 0;

    if (track.rate == 0) {
        // Stopped: it stands at its offset from now on, whatever the clock does.
        cancelMatching(view, track.property, true, key);
        bool done = false;
        const double fraction = cycleFraction(track, std::max(0.0, track.offset), done);
        applyAt(view, track, track.timing.progress(fraction, track.duration));
        track.holding = true;
        track.start = now();
        m_tracks.push_back(std::move(track));
        view->presentationChanged(true);
        return;
    }
    if (m_immediate) {
        cancelMatching(view, track.property, true, key);
        if (!track.removedOnCompletion) {
            const AnimValue last = track.autoreverse ? track.segments.front().from : track.segments.back().to;
            apply(view, track.property, &last);
            track.holding = true;
            track.start = now();
            m_tracks.push_back(track);
            view->presentationChanged(isGeometry(track.property));
        }
        completeNow(group);
        return;
    }
    track.group = group;
    group->live = 1;
    start(std::move(track));
}

void Animator::removeLayerAnimation(View *view, const QString &key)
{
    cancelMatching(view, AnimProperty::LayerRotation, true, key);
}

bool Animator::hasLayerAnimation(const View *view, const QString &key) const
{
    return std::any_of(m_tracks.begin(), m_tracks.end(),
                       [&](const Track &t) { return !t.ended && t.layer && t.identity == view && t.key == key; });
}

void Animator::removeAll(View *view)
{
    bool any = false;
    for (Track &t : m_tracks)
        if (!t.ended && t.identity == view) {
            endTrack(t, false, true);
            any = true;
        }
    if (any)
        removeEnded();
}

void Animator::finishGroup(const std::shared_ptr<Group> &group)
{
    if (group->done)
        return;
    group->done = true;
    m_pendingCompletions.push_back(group);
    scheduleFlush();
}

void Animator::callCompletion(const std::shared_ptr<Group> &group)
{
    if (!group->completion)
        return;
    Animation::Completion completion = std::move(group->completion);
    group->completion = nullptr;
    ++m_completionDepth;
    completion(group->finished);
    --m_completionDepth;
}

void Animator::completeNow(const std::shared_ptr<Group> &group)
{
    group->done = true;
    if (m_completionDepth == 0) {
        flushCompletions();
        callCompletion(group);
    } else {
        m_pendingCompletions.push_back(group);
        scheduleFlush();
    }
}

void Animator::scheduleFlush()
{
    if (m_flushScheduled || !QCoreApplication::instance())
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, [this] { flushCompletions(); }, Qt::QueuedConnection);
}

void Animator::flushCompletions()
{
    m_flushScheduled = false;
    // Only what is due now: completions queued by these ones wait for the
    // next turn, so completion chains cannot loop here.
    std::vector<std::shared_ptr<Group>> due;
    due.swap(m_pendingCompletions);
    for (const auto &group : due)
        callCompletion(group);
    if (!m_pendingCompletions.empty())
        scheduleFlush();
}

} // namespace ui
