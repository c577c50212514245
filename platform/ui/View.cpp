#include "ui/View.h"

#include "ui/Animator.h"
#include "ui/BorderOverlay.h"
#include "ui/GestureRecognizer.h"
#include "ui/HostWindow.h"
#include "ui/LayerAnimation.h"
#include "ui/ViewPresentation.h"
#include "ui/Window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>

// The tree, geometry, layout and hit testing of views. Painting and the
// placement of the QWidget that backs each view are in ViewRendering.cpp.

Q_LOGGING_CATEGORY(lcView, "ui.view")

namespace ui {

namespace {

LayoutEngine *s_layoutEngine = nullptr;

// Detached views waiting to be claimed before the next loop turn.
std::vector<QPointer<View>> &unclaimedViews()
{
    static std::vector<QPointer<View>> views;
    return views;
}
bool s_unclaimedFlushScheduled = false;

// Where `sibling` stands among the subviews once `moving` is taken out: the
// index insertSubviewAt puts `moving` at to land right below `sibling`.
size_t placeAmongOthers(const std::vector<View *> &subviews, const View *moving, const View *sibling)
{
    size_t index = 0;
    for (const View *v : subviews) {
        if (v == sibling)
            break;
        index += v != moving;
    }
    return index;
}

double finiteOr0(double v, const char *what)
{
    if (std::isfinite(v))
        return v;
    qCWarning(lcView) << "non-finite" << what << "replaced by 0";
    return 0;
}

Rect finiteRect(const Rect &r)
{
    return {finiteOr0(r.origin.x, "x"), finiteOr0(r.origin.y, "y"), finiteOr0(r.size.width, "width"),
            finiteOr0(r.size.height, "height")};
}

// Qt asks for a widget's accessible interface each time it is shown, the
// bridge active or not, and finds it by comparing every class name up the
// view's class chain with each of its own widget classes and plugins before
// it settles on the plain widget's interface: a view is given that one at
// once. (A widget being destroyed is a QWidget again and left to Qt.)
QAccessibleInterface *viewAccessibleInterface(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<View *>(object))
        return new QAccessibleWidget(view);
    return nullptr;
}

void installViewAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(viewAccessibleInterface);
        return true;
    }();
    (void)installed;
}

} // namespace

View::View(const Rect &frame)
    : QWidget(nullptr)
{
    installViewAccessibility();
    // A plain widget neither fills its background nor takes the focus; the
    // host hands touches to views itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_frame = finiteRect(frame);
    recomputeVisualRect();
    syncWidget(true);
}

View::~View()
{
    if (isFirstResponder())
        Responder::resignFirstResponder();
    if (s_layoutEngine)
        s_layoutEngine->viewDestroyed(this);
    m_destroying = true;
    // Subviews and recognisers go first, while this is still a View, so that
    // they detach from a live object.
    while (!m_subviews.empty())
        delete m_subviews.back();
    // The layer and the border overlay read the view back: they go while it
    // is still one (the leaving subviews no longer update them).
    if (m_layer) {
        m_layer = nullptr;
        setGraphicsEffect(nullptr);
    }
    delete m_borderOverlay;
    m_borderOverlay = nullptr;
    while (!m_recognizers.empty()) {
        GestureRecognizer *r = m_recognizers.back();
        m_recognizers.pop_back();
        delete r;
    }
    if (m_superview) {
        View *sv = m_superview;
        std::erase(sv->m_subviews, this);
        m_superview = nullptr;
        // A superview deleting its subviews goes itself: its geometry and
        // painting are of no use any more, and going over the remaining
        // subviews for each one would make its end quadratic.
        if (!sv->m_destroying) {
            if (sv->leavingSubviewChangesVisualRect(m_visualInSuperview))
                sv->geometryChanged();
            sv->updateLayer();
            sv->updateBorderOverlay();
        }
    }
    m_attached.clear();
}

// --- Geometry -----------------------------------------------------------

Rect View::frame() const
{
    if (m_transform.isIdentity())
        return m_frame;
    const Point c = anchorIn(m_frame);
    const AffineTransform t = AffineTransform::translation(-c.x, -c.y).concatenated(m_transform)
                                  .concatenated(AffineTransform::translation(c.x, c.y));
    return t.mapRect(m_frame);
}

void View::setFrame(const Rect &frame)
{
    setFrameInternal(finiteRect(frame), true);
}

void View::applyLayoutFrame(const Rect &frame)
{
    setFrameInternal(finiteRect(frame), false);
}

void View::setFrameInternal(const Rect &frame, bool notifyEngine)
{
    const Rect old = m_frame;
    if (old == frame)
        return;
    Animator &animator = Animator::instance();
    if (old.origin != frame.origin)
        animator.willChange(this, AnimProperty::Origin, old.origin, frame.origin);
    if (old.size != frame.size)
        animator.willChange(this, AnimProperty::Size, old.size, frame.size);
    m_frame = frame;
    presentationChanged(true);
    if (old.size != frame.size)
        boundsSizeChanged(old.size);
    if (notifyEngine && s_layoutEngine)
        s_layoutEngine->frameChanged(this);
}

Rect View::bounds() const
{
    return {m_boundsOrigin, m_frame.size};
}

void View::setBounds(const Rect &bounds)
{
    const Rect b = finiteRect(bounds);
    if (b.origin != m_boundsOrigin) {
        Animator::instance().willChange(this, AnimProperty::BoundsOrigin, m_boundsOrigin, b.origin);
        m_boundsOrigin = b.origin;
        presentationChanged(true);
        setNeedsLayout();
    }
    if (b.size != m_frame.size) {
        // A new size keeps the position (the anchor's place) where it is.
        const Point c = anchorIn(m_frame);
        setFrameInternal({c.x - b.size.width * m_anchorPoint.x, c.y - b.size.height * m_anchorPoint.y, b.size.width,
                          b.size.height},
                         true);
    }
}

Point View::center() const
{
    return m_frame.center();
}

void View::setCenter(const Point &center)
{
    setFrameInternal({finiteOr0(center.x, "x") - m_frame.size.width / 2,
                      finiteOr0(center.y, "y") - m_frame.size.height / 2, m_frame.size.width, m_frame.size.height},
                     true);
}

void View::setAnchorPoint(const Point &anchor)
{
    const Point a(finiteOr0(anchor.x, "anchor x"), finiteOr0(anchor.y, "anchor y"));
    if (a == m_anchorPoint)
        return;
    const Point keep = position();
    m_anchorPoint = a;
    setPosition(keep);
    // The pivot moved: a turned view shows elsewhere even with the same frame.
    presentationChanged(true);
}

Point View::position() const
{
    return anchorIn(m_frame);
}

void View::setPosition(const Point &position)
{
    setFrameInternal({finiteOr0(position.x, "x") - m_frame.size.width * m_anchorPoint.x,
                      finiteOr0(position.y, "y") - m_frame.size.height * m_anchorPoint.y, m_frame.size.width,
                      m_frame.size.height},
                     true);
}

AffineTransform View::transform() const
{
    return m_transform;
}

void View::setTransform(const AffineTransform &transform)
{
    if (transform == m_transform)
        return;
    Animator::instance().willChange(this, AnimProperty::Transform, m_transform, transform);
    m_transform = transform;
    presentationChanged(true);
    if (s_layoutEngine)
        s_layoutEngine->frameChanged(this);
}

void View::boundsSizeChanged(const Size &oldSize)
{
    setNeedsLayout();
    if (!m_autoresizesSubviews)
        return;
    const std::vector<View *> subviews = m_subviews;
    for (View *subview : subviews)
        autoresizeSubview(subview, oldSize, m_frame.size);
}

void View::autoresizeSubview(View *subview, const Size &oldSize, const Size &newSize)
{
    const AutoresizingMask mask = subview->m_autoresizingMask;
    if (mask == AutoresizingNone || !subview->m_translatesAutoresizing)
        return;
    // The change of each dimension is shared among its flexible parts in
    // proportion to their sizes (equally when they are all zero).
    auto distribute = [](double &lead, double &length, double oldTotal, double delta, bool flexLead,
                         bool flexLength, bool flexTrail) {
        const int count = int(flexLead) + int(flexLength) + int(flexTrail);
        if (count == 0 || delta == 0)
            return;
        double trail = oldTotal - lead - length;
        const double sum = (flexLead ? lead : 0) + (flexLength ? length : 0) + (flexTrail ? trail : 0);
        auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / count; };
        const double dLead = flexLead ? share(lead) : 0;
        const double dLength = flexLength ? share(length) : 0;
        lead += dLead;
        length += dLength;
    };
    Rect f = subview->m_frame;
    double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
    distribute(x, w, oldSize.width, newSize.width - oldSize.width, mask & FlexibleLeftMargin, mask & FlexibleWidth,
               mask & FlexibleRightMargin);
    distribute(y, h, oldSize.height, newSize.height - oldSize.height, mask & FlexibleTopMargin,
               mask & FlexibleHeight, mask & FlexibleBottomMargin);
    subview->setFrame({x, y, w, h});
}

AffineTransform View::localToSuperview() const
{
    if (m_transform.isIdentity())
        return AffineTransform::translation(m_frame.origin.x - m_boundsOrigin.x, m_frame.origin.y - m_boundsOrigin.y);
    const Point c = anchorIn(m_frame);
    return AffineTransform::translation(-m_boundsOrigin.x - m_frame.size.width * m_anchorPoint.x,
                                        -m_boundsOrigin.y - m_frame.size.height * m_anchorPoint.y)
        .concatenated(m_transform)
        .concatenated(AffineTransform::translation(c.x, c.y));
}

AffineTransform View::toRoot() const
{
    AffineTransform t;
    for (const View *v = this; v->m_superview; v = v->m_superview)
        t = t.concatenated(v->localToSuperview());
    return t;
}

Point View::convertPointToView(const Point &point, const View *view) const
{
    const Point inRoot = toRoot().map(point);
    return view ? view->toRoot().inverted().map(inRoot) : inRoot;
}

Point View::convertPointFromView(const Point &point, const View *view) const
{
    const Point inRoot = view ? view->toRoot().map(point) : point;
    return toRoot().inverted().map(inRoot);
}

Rect View::convertRectToView(const Rect &rect, const View *view) const
{
    AffineTransform t = toRoot();
    if (view)
        t = t.concatenated(view->toRoot().inverted());
    return t.mapRect(rect);
}

Rect View::convertRectFromView(const Rect &rect, const View *view) const
{
    AffineTransform t = view ? view->toRoot() : AffineTransform();
    t = t.concatenated(toRoot().inverted());
    return t.mapRect(rect);
}

// --- Hierarchy ------------------------------------------------------------

Window *View::window() const
{
    const View *v = this;
    while (v->m_superview)
        v = v->m_superview;
    return qobject_cast<Window *>(const_cast<View *>(v));
}

View *View::root()
{
    View *v = this;
    while (v->m_superview)
        v = v->m_superview;
    return v;
}

bool View::isDescendantOfView(const View *view) const
{
    for (const View *v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *subview : m_subviews)
        if (View *found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::addSubview(View *view)
{
    if (view && view->m_superview == this) {
        bringSubviewToFront(view);
        return;
    }
    insertSubviewAt(view, m_subviews.size());
}

void View::insertSubviewAtIndex(View *view, int index)
{
    insertSubviewAt(view, size_t(std::max(0, index)));
}

void View::insertSubviewBelowSubview(View *view, View *sibling)
{
    if (!sibling || sibling->m_superview != this || sibling == view) {
        addSubview(view);
        return;
    }
    insertSubviewAt(view, placeAmongOthers(m_subviews, view, sibling));
}

void View::insertSubviewAboveSubview(View *view, View *sibling)
{
    if (!sibling || sibling->m_superview != this || sibling == view) {
        addSubview(view);
        return;
    }
    insertSubviewAt(view, placeAmongOthers(m_subviews, view, sibling) + 1);
}

void View::bringSubviewToFront(View *view)
{
    if (!view || view->m_superview != this)
        return;
    insertSubviewAt(view, m_subviews.size());
}

void View::sendSubviewToBack(View *view)
{
    if (!view || view->m_superview != this)
        return;
    insertSubviewAt(view, 0);
}

void View::insertSubviewAt(View *view, size_t index)
{
    if (!view || view == this || isDescendantOfView(view) || qobject_cast<Window *>(view)) {
        qCWarning(lcView) << "refused to add a view to itself, to its own subtree, or a window";
        return;
    }
    if (view->m_superview == this) {
        // Every reordering among siblings comes through here.
        std::erase(m_subviews, view);
        m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
        applyStacking(view);
        subviewOrderDidChange(view);
        return;
    }
    Window *oldWindow = view->window();
    Window *newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow)
        view->notifyWillMoveToWindow(newWindow);
    if (view->m_superview)
        view->detachFromSuperview(true);

    m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
    view->m_superview = this;
    view->m_unclaimed = false;
    // Placed while still hidden, then shown where it belongs: a widget
    // moved after it was shown is marked for painting twice and told of
    // the move.
    view->reparentWidget(this, false);
    view->geometryChanged();
    // Hidden explicitly too, or Qt would show it along with its parent.
    view->QWidget::setVisible(!view->m_hidden);
    applyStacking(view);
    updateLayer();
    updateBorderOverlay();

    if (oldWindow != newWindow)
        view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view);

    setNeedsLayout();
    view->setNeedsLayout();
    view->markSubtreeNeedsLayout();
    if (view->m_subtreeNeedsUpdateConstraints)
        view->markSubtreeNeedsUpdateConstraints();
    subviewOrderDidChange(view);
}

void View::detachFromSuperview(bool forMove)
{
    View *sv = m_superview;
    if (!sv)
        return;
    sv->willRemoveSubview(this);
    if (s_layoutEngine)
        s_layoutEngine->viewWillMoveFromSuperview(this, sv);
    std::erase(sv->m_subviews, this);
    m_superview = nullptr;
    if (sv->leavingSubviewChangesVisualRect(m_visualInSuperview))
        sv->geometryChanged();
    sv->updateLayer();
    sv->updateBorderOverlay();
    sv->setNeedsLayout();
    if (!forMove) {
        reparentWidget(nullptr, false);
        // Placed as a root now, for snapshots of detached views.
        syncWidget(true);
    }
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    Window *oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        if (auto *first = dynamic_cast<View *>(Responder::firstResponder()); first && first->isDescendantOfView(this))
            first->resignFirstResponder();
        notifyWillMoveToWindow(nullptr);
    }
    detachFromSuperview(false);
    if (oldWindow)
        notifyDidMoveToWindow();
    didMoveToSuperview();
    queueUnclaimed();
}

void View::applyStacking(View *moved)
{
    // Qt's sibling order is the widget stacking order: put the moved view
    // just under its new upper neighbour, or on top.
    const auto it = std::find(m_subviews.begin(), m_subviews.end(), moved);
    if (it == m_subviews.end())
        return;
    if (it + 1 == m_subviews.end()) {
        // A widget given a parent is already its last child: raising it
        // would only look it up among all its siblings.
        const QObjectList &siblings = QWidget::children();
        if (siblings.isEmpty() || siblings.last() != moved || !moved->testAttribute(Qt::WA_WState_Created))
            moved->raise();
    } else
        moved->stackUnder(*(it + 1));
    if (m_borderOverlay)
        m_borderOverlay->raise();
}

void View::setOwner(QObject *owner)
{
    if (m_ownerConnection)
        disconnect(m_ownerConnection);
    m_owner = owner;
    if (owner) {
        m_ownerConnection = connect(owner, &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            if (!m_superview && !qobject_cast<Window *>(this))
                delete this;
        });
    } else if (!m_superview) {
        queueUnclaimed();
    }
}

void View::queueUnclaimed()
{
    if (m_owner || m_superview)
        return;
    m_unclaimed = true;
    unclaimedViews().push_back(this);
    if (!s_unclaimedFlushScheduled && QCoreApplication::instance()) {
        s_unclaimedFlushScheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { View::deleteUnclaimedViews(); });
    }
}

void View::deleteUnclaimedViews()
{
    s_unclaimedFlushScheduled = false;
    std::vector<QPointer<View>> views;
    views.swap(unclaimedViews());
    for (const QPointer<View> &view : views)
        if (view && view->m_unclaimed && !view->m_superview && !view->m_owner)
            delete view.data();
}

void View::notifyWillMoveToWindow(Window *newWindow)
{
    willMoveToWindow(newWindow);
    for (View *subview : m_subviews)
        subview->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow()
{
    QPointer<View> self(this);
    didMoveToWindow();
    const std::vector<View *> subviews = m_subviews;
    for (View *subview : subviews) {
        if (!self)
            return;
        QPointer<View> guard(subview);
        if (guard)
            guard->notifyDidMoveToWindow();
    }
}

// --- Appearance -------------------------------------------------------------

void View::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    Animator::instance().willChange(this, AnimProperty::BackgroundColor, m_backgroundColor, color);
    m_backgroundColor = color;
    presentationChanged(false);
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    Animator::instance().willChange(this, AnimProperty::Alpha, m_alpha, alpha);
    m_alpha = alpha;
    presentationChanged(false);
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    const QRect placed = geometry();
    // A detached view has no Qt parent; showing it would open a desktop window.
    if (QWidget::parentWidget())
        QWidget::setVisible(!hidden);
    geometryChanged();
    if (m_superview)
        m_superview->updateLayer();
    updateSuperviewWhereShown(placed);
    hiddenDidChange();
}

void View::reparentWidget(QWidget *parent, bool show)
{
    m_reparenting = true;
    QWidget::setParent(parent);
    m_reparenting = false;
    if (parent && show)
        QWidget::setVisible(!m_hidden);
}

void View::setVisible(bool visible)
{
    if (m_reparenting) {
        QWidget::setVisible(visible);
        return;
    }
    if (visible == !m_hidden) {
        // Qt showing a child along with its parent: follow, unless detached.
        if (QWidget::parentWidget())
            QWidget::setVisible(visible);
        return;
    }
    setHidden(!visible);
}

void View::setClipsToBounds(bool clips)
{
    if (clips == m_clipsToBounds)
        return;
    m_clipsToBounds = clips;
    geometryChanged();
    updateLayer();
    update();
}

void View::setCornerRadius(double radius)
{
    radius = std::max(0.0, finiteOr0(radius, "corner radius"));
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    m_shadowCache = QImage();
    updateLayer();
    update();
}

void View::setBorderWidth(double width)
{
    width = std::max(0.0, finiteOr0(width, "border width"));
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    updateBorderOverlay();
    update();
}

void View::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    updateBorderOverlay();
    update();
}

void View::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    m_shadowCache = QImage();
    update();
}

void View::setShadowOpacity(double opacity)
{
    opacity = std::clamp(finiteOr0(opacity, "shadow opacity"), 0.0, 1.0);
    if (opacity == m_shadowOpacity)
        return;
    m_shadowOpacity = opacity;
    geometryChanged();
    update();
}

void View::setShadowOffset(const Size &offset)
{
    m_shadowOffset = offset;
    geometryChanged();
    update();
}

void View::setShadowRadius(double radius)
{
    m_shadowRadius = std::max(0.0, finiteOr0(radius, "shadow radius"));
    m_shadowCache = QImage();
    geometryChanged();
    update();
}

void View::setContentMode(ContentMode mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    update();
}

void View::setNeedsDisplay()
{
    update();
}

void View::setNeedsDisplayInRect(const Rect &rect)
{
    update(widgetRectForRect(rect));
}

// --- Layout -----------------------------------------------------------------

void View::layoutSubviews() {}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    markSubtreeNeedsLayout();
}

void View::markSubtreeNeedsLayout()
{
    m_subtreeNeedsLayout = true;
    // A superview laying itself out goes over its subviews next, so the
    // pass under way reaches this view: no other pass is needed.
    bool reached = false;
    View *root = this;
    for (View *v = m_superview; v; v = v->m_superview) {
        v->m_subtreeNeedsLayout = true;
        reached = reached || v->m_inLayoutPass;
        root = v;
    }
    if (reached)
        return;
    if (auto *w = qobject_cast<Window *>(root); w && w->host())
        w->host()->scheduleLayout();
}

void View::layoutIfNeeded()
{
    if (s_layoutEngine)
        root()->updateConstraintsIfNeeded();
    View *start = this;
    while (start->m_superview && start->m_superview->m_needsLayout)
        start = start->m_superview;
    start->layoutSubtreeIfNeeded();
}

void View::layoutSubtreeIfNeeded()
{
    if (!m_needsLayout && !m_subtreeNeedsLayout)
        return;
    QPointer<View> self(this);
    if (m_needsLayout && !m_inLayoutPass) {
        m_needsLayout = false;
        m_inLayoutPass = true;
        if (s_layoutEngine && s_layoutEngine->hasConstraints(this))
            s_layoutEngine->solve(this);
        layoutSubviews();
        if (!self)
            return;
        m_inLayoutPass = false;
    }
    if (!m_subtreeNeedsLayout)
        return;
    m_subtreeNeedsLayout = false;
    const std::vector<View *> subviews = m_subviews;
    // Until a subview's layout runs, every view in the copy is alive and
    // still here; after that only those still among the subviews are (a
    // view leaves them when it is deleted).
    bool settled = true;
    for (View *subview : subviews) {
        if (!settled && std::find(m_subviews.begin(), m_subviews.end(), subview) == m_subviews.end())
            continue;
        if (!subview->m_needsLayout && !subview->m_subtreeNeedsLayout)
            continue;
        settled = false;
        subview->layoutSubtreeIfNeeded();
        if (!self)
            return;
    }
}

Size View::sizeThatFits(const Size &) const
{
    return m_frame.size;
}

void View::sizeToFit()
{
    const Size size = sizeThatFits(m_frame.size);
    setFrame({m_frame.origin, size});
}

Size View::intrinsicContentSize() const
{
    return {NoIntrinsicMetric, NoIntrinsicMetric};
}

void View::invalidateIntrinsicContentSize()
{
    if (s_layoutEngine)
        s_layoutEngine->intrinsicContentSizeChanged(this);
    if (m_superview)
        m_superview->setNeedsLayout();
    setNeedsLayout();
}

float View::contentHuggingPriority(LayoutAxis axis) const
{
    return m_hugging[int(axis)];
}

void View::setContentHuggingPriority(float priority, LayoutAxis axis)
{
    if (m_hugging[int(axis)] == priority)
        return;
    m_hugging[int(axis)] = priority;
    invalidateIntrinsicContentSize();
}

float View::contentCompressionResistancePriority(LayoutAxis axis) const
{
    return m_compression[int(axis)];
}

void View::setContentCompressionResistancePriority(float priority, LayoutAxis axis)
{
    if (m_compression[int(axis)] == priority)
        return;
    m_compression[int(axis)] = priority;
    invalidateIntrinsicContentSize();
}

void View::setNeedsUpdateConstraints()
{
    m_needsUpdateConstraints = true;
    markSubtreeNeedsUpdateConstraints();
    setNeedsLayout();
}

void View::markSubtreeNeedsUpdateConstraints()
{
    m_subtreeNeedsUpdateConstraints = true;
    for (View *v = m_superview; v && !v->m_subtreeNeedsUpdateConstraints; v = v->m_superview)
        v->m_subtreeNeedsUpdateConstraints = true;
}

void View::updateConstraintsIfNeeded()
{
    if (m_subtreeNeedsUpdateConstraints)
        updateConstraintsSubtree();
}

void View::updateConstraintsSubtree()
{
    m_subtreeNeedsUpdateConstraints = false;
    const std::vector<View *> subviews = m_subviews;
    for (View *subview : subviews)
        if (subview->m_subtreeNeedsUpdateConstraints)
            subview->updateConstraintsSubtree();
    if (m_needsUpdateConstraints) {
        m_needsUpdateConstraints = false;
        updateConstraints();
    }
}

Size View::systemLayoutSizeFittingSize(const Size &target, float horizontalPriority, float verticalPriority)
{
    if (s_layoutEngine && s_layoutEngine->hasConstraints(this)) {
        updateConstraintsIfNeeded();
        return s_layoutEngine->fittingSize(this, target, horizontalPriority, verticalPriority);
    }
    return sizeThatFits(target);
}

void View::setLayoutEngine(LayoutEngine *engine)
{
    s_layoutEngine = engine;
}

LayoutEngine *View::layoutEngine()
{
    return s_layoutEngine;
}

// --- Attached objects ---------------------------------------------------------

void View::setAttachedObject(const void *key, std::any value)
{
    auto it = std::find_if(m_attached.begin(), m_attached.end(), [key](const auto &e) { return e.first == key; });
    if (!value.has_value()) {
        if (it != m_attached.end()) {
            // Destroy outside the container in case the value's destructor looks back.
            std::any gone = std::move(it->second);
            m_attached.erase(it);
        }
        return;
    }
    if (it != m_attached.end())
        it->second = std::move(value);
    else
        m_attached.emplace_back(key, std::move(value));
}

std::any *View::attachedObject(const void *key)
{
    for (auto &e : m_attached)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

const std::any *View::attachedObject(const void *key) const
{
    return const_cast<View *>(this)->attachedObject(key);
}

// --- Touches and gestures -------------------------------------------------------

View *View::hitTest(const Point &point, const Event *event)
{
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled || m_interactionBlockingAnimations > 0)
        return nullptr;
    if (!pointInside(point, event))
        return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View *subview = *it;
        const Point local = subview->localToSuperview().inverted().map(point);
        if (View *hit = subview->hitTest(local, event))
            return hit;
    }
    return this;
}

bool View::pointInside(const Point &point, const Event *)
{
    return bounds().contains(point);
}

void View::addGestureRecognizer(GestureRecognizer *recognizer)
{
    if (!recognizer)
        return;
    if (View *old = recognizer->view(); old && old != this)
        old->removeGestureRecognizer(recognizer).release();
    if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) != m_recognizers.end())
        return;
    recognizer->setParent(this);
    recognizer->attach(this);
    m_recognizers.push_back(recognizer);
}

std::unique_ptr<GestureRecognizer> View::removeGestureRecognizer(GestureRecognizer *recognizer)
{
    auto it = std::find(m_recognizers.begin(), m_recognizers.end(), recognizer);
    if (it == m_recognizers.end())
        return nullptr;
    m_recognizers.erase(it);
    recognizer->setEnabled(false);
    recognizer->setEnabled(true);
    recognizer->attach(nullptr);
    recognizer->setParent(nullptr);
    return std::unique_ptr<GestureRecognizer>(recognizer);
}

Responder *View::nextResponder() const
{
    if (m_nextResponder)
        return m_nextResponder;
    return m_superview;
}

bool View::endEditing(bool force)
{
    auto *first = dynamic_cast<View *>(Responder::firstResponder());
    if (!first || !first->isDescendantOfView(this))
        return true;
    if (force) {
        Responder::forceResignFirstResponder();
        return true;
    }
    return first->resignFirstResponder();
}

// --- Layer animations -------------------------------------------------------------

void View::addAnimation(const LayerAnimation &animation, const QString &key)
{
    Animator::instance().addLayerAnimation(this, animation, key);
}

void View::removeAnimation(const QString &key)
{
    Animator::instance().removeLayerAnimation(this, key);
}

bool View::hasAnimation(const QString &key) const
{
    return Animator::instance().hasLayerAnimation(this, key);
}

void View::removeAllAnimations()
{
    Animator::instance().removeAll(this);
}

bool View::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // Views paint themselves: no style polishes them, and no font or
        // palette is set for their classes. What the Qt widgets inside a
        // view need is polished on their own.
        setAttribute(Qt::WA_WState_Polished);
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
