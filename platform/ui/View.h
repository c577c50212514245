#pragma once

#include "ui/ContentMode.h"
#include "ui/Geometry.h"
#include "ui/LayoutEngine.h"
#include "ui/Responder.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <any>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QWheelEvent;

namespace ui {

class Animator;
class BorderOverlay;
class GestureRecognizer;
class ViewLayerEffect;
class Window;
struct LayerAnimation;

// Which margins and sizes of a subview follow its superview's size changes.
enum AutoresizingFlag : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1u << 0,
    FlexibleWidth = 1u << 1,
    FlexibleRightMargin = 1u << 2,
    FlexibleTopMargin = 1u << 3,
    FlexibleHeight = 1u << 4,
    FlexibleBottomMargin = 1u << 5,
};
using AutoresizingMask = unsigned;

// A rectangle of the screen that draws itself, holds subviews and takes part
// in touch handling: the base of every view, control and screen of the
// system. It is a QWidget (for painting, embedded Qt editors, ownership and
// focus), but its geometry is its own, in floating-point points:
//
//  - frame() is in the superview's bounds coordinates and reads back exactly
//    what was set; bounds() is the view's own coordinate space (its origin
//    scrolls the content); transform() turns and scales the view around its
//    centre when painted. The QWidget geometry only follows (rounded out, or
//    larger when content overflows); never move or reparent a view through
//    the QWidget interface.
//  - Subview order is Z order, last on top. A superview owns its subviews.
//    removeFromSuperview() detaches a view, and a detached view that nobody
//    claims is deleted at the next turn of the event loop: add it somewhere
//    else before then, or give it an owner (setOwner) to keep it detached.
//    A view made with `new` and never added belongs to its creator.
//  - Touches arrive through the host window (HostWindow), which hit-tests
//    with hitTest()/pointInside() on the model geometry; views do not receive
//    Qt mouse events themselves.
//  - Animatable properties (frame, bounds, centre, alpha, transform,
//    background colour) set inside an Animation block take their new value at
//    once (the getters return it) while the screen shows the transition.
//
// Subclassing (controls, screens' custom views):
//  - draw in drawRect(); call setNeedsDisplay() when the drawing changes;
//  - place subviews in layoutSubviews(); call setNeedsLayout() when it must
//    run again; answer sizeThatFits() and, for constraint layout,
//    intrinsicContentSize() (call invalidateIntrinsicContentSize() on change);
//  - handle raw touches in touchesBegan/Moved/Ended/Cancelled, or attach
//    gesture recognisers; a control that must win over a superview's tap
//    recogniser answers false in gestureRecognizerShouldBegin();
//  - a view that embeds a Qt editor (QLineEdit, a web engine view) makes it
//    a child widget, places it with widgetRectForRect() in layoutSubviews()
//    and widgetGeometryDidChange(), and returns it from mouseEventTarget() so
//    the host forwards the raw mouse events of touches that start on the view
//    (forwarded events give no keyboard focus: the view focuses its editor
//    itself, typically in becomeFirstResponder());
//  - return the shown text from accessibleText() so tests can find the view.
//
// Constraint layout plugs in from outside: View::setLayoutEngine() installs
// one LayoutEngine for all views (LayoutEngine.h gives the pass order:
// updateConstraints bottom-up, then per view top-down solve, frames applied
// through applyLayoutFrame(), then layoutSubviews()). Views report frame
// changes, intrinsic size changes and leaving a superview to it; the engine
// keeps its per-view data in the attached-object slot.
class View : public QWidget, public Responder {
    Q_OBJECT

public:
    explicit View(const Rect &frame = Rect());
    ~View() override;

    // --- Geometry -------------------------------------------------------
    // With a non-identity transform, frame() is the bounding box of the
    // transformed view, and setFrame() keeps the transform and places the
    // untransformed view so that its centre and size are the given frame's.
    Rect frame() const;
    void setFrame(const Rect &frame);
    Rect bounds() const;
    void setBounds(const Rect &bounds);
    Point center() const;
    void setCenter(const Point &center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform &transform);
    // The point of the view (in unit coordinates of its size, (0.5, 0.5) by
    // default) that the transform turns and scales about and that stands at
    // position() in the superview. A new anchor keeps the position, so the
    // frame moves.
    Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const Point &anchor);
    Point position() const;
    void setPosition(const Point &position);

    // What the screen shows now, mid-animation included.
    Rect presentationFrame() const;
    double presentationAlpha() const;
    AffineTransform presentationTransform() const;
    Point presentationPosition() const;

    // Conversion between views, through every transform on the way; a null
    // view means the window (the root of this view's tree).
    Point convertPointToView(const Point &point, const View *view) const;
    Point convertPointFromView(const Point &point, const View *view) const;
    Rect convertRectToView(const Rect &rect, const View *view) const;
    Rect convertRectFromView(const Rect &rect, const View *view) const;

    // --- Hierarchy ------------------------------------------------------
    View *superview() const { return m_superview; }
    const std::vector<View *> &subviews() const { return m_subviews; }
    // The window at the root of this view's tree, or null.
    Window *window() const;
    bool isDescendantOfView(const View *view) const;
    // This view or the first view below it (depth first) with the tag.
    View *viewWithTag(int tag);

    // Adding a view that has a superview moves it. Adding a view to itself
    // or to one of its own descendants is refused.
    void addSubview(View *view);
    void insertSubviewAtIndex(View *view, int index);
    void insertSubviewBelowSubview(View *view, View *sibling);
    void insertSubviewAboveSubview(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    void removeFromSuperview();

    // Keeps the view alive while it is detached (controllers and reuse
    // pools). When the owner is destroyed a detached view goes with it.
    void setOwner(QObject *owner);
    QObject *owner() const { return m_owner; }
    // Deletes every detached view waiting for the next loop turn now.
    static void deleteUnclaimedViews();

    // --- Appearance -----------------------------------------------------
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // An invalid colour (the default) is no background.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // Applied to the view with its subviews as one image.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // QWidget's show()/hide()/setVisible() act as setHidden().
    void setVisible(bool visible) override;
    // A promise that the view fills its bounds with opaque paint, as screens
    // declare it. Only kept: painting here composes every view alike. Views
    // whose content another engine paints (the web view) pass it on.
    virtual bool isOpaque() const { return m_opaque; }
    virtual void setOpaque(bool opaque) { m_opaque = opaque; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    // Rounds the background and border; with clipsToBounds also the content
    // and the subviews.
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    // Drawn inside the bounds, above the content and the subviews.
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    // A blurred copy of the (rounded) bounds shape drawn behind the view.
    // Invisible while the opacity is 0 (the default) and when clipping.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const Size &offset);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect &rect);

    // The view and its subviews as a picture of bounds size times scale
    // (transparent where nothing is drawn), after a pending layout.
    QImage snapshot(double scale = 1.0);

    // The text the view shows, for tests that find views by text.
    virtual QString accessibleText() const { return {}; }

    // --- Layout ---------------------------------------------------------
    // Runs in the layout pass when the view needs layout: after a size
    // change, an added or removed subview, a bounds origin change, or
    // setNeedsLayout(). The default does nothing.
    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Runs the pending layout of this view's tree now (from the highest
    // ancestor that needs layout down), instead of at the next loop turn.
    void layoutIfNeeded();

    // The size the view would like within `size`; the default is its
    // current size. sizeToFit() takes it, keeping the origin.
    virtual Size sizeThatFits(const Size &size) const;
    void sizeToFit();

    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // --- Constraint layout hooks (see LayoutEngine.h) ---------------------
    static constexpr double NoIntrinsicMetric = -1;
    // The natural size of the content; NoIntrinsicMetric on an axis without one.
    virtual Size intrinsicContentSize() const;
    void invalidateIntrinsicContentSize();
    float contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(float priority, LayoutAxis axis);
    float contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(float priority, LayoutAxis axis);
    // False once a constraint builder takes over the view's frame; such views
    // are left out of autoresizing.
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizing; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on) { m_translatesAutoresizing = on; }

    virtual void updateConstraints() {}
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return m_needsUpdateConstraints; }
    // Runs updateConstraints() where asked in this view's tree, subviews first.
    void updateConstraintsIfNeeded();
    // The fitted size by constraints (sizeThatFits without an engine).
    Size systemLayoutSizeFittingSize(const Size &target,
                                     float horizontalPriority = LayoutPriority::FittingSizeLevel,
                                     float verticalPriority = LayoutPriority::FittingSizeLevel);
    // Sets the frame on behalf of the engine, without telling it back.
    void applyLayoutFrame(const Rect &frame);

    static void setLayoutEngine(LayoutEngine *engine);
    static LayoutEngine *layoutEngine();

    // --- Attached objects -------------------------------------------------
    // Values attached under a key that is the address of a constant of the
    // caller's (`static const char kKey = 0; setAttachedObject(&kKey, x)`).
    // An empty value removes the entry. They live as long as the view.
    void setAttachedObject(const void *key, std::any value);
    std::any *attachedObject(const void *key);
    const std::any *attachedObject(const void *key) const;
    template <class T>
    T *attachedObjectAs(const void *key)
    {
        std::any *value = attachedObject(key);
        return value ? std::any_cast<T>(value) : nullptr;
    }

    // --- Touches and gestures ---------------------------------------------
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    // The deepest visible, interactive view at `point` (own coordinates)
    // that answers pointInside(), front to back; null when there is none.
    // Hidden views, views with alpha below 0.01, views with interaction off
    // and views mid-animation (without the allow-interaction option) are
    // skipped with their subviews.
    virtual View *hitTest(const Point &point, const Event *event = nullptr);
    virtual bool pointInside(const Point &point, const Event *event = nullptr);

    // The view owns its recognisers; removing one hands it back.
    void addGestureRecognizer(GestureRecognizer *recognizer);
    std::unique_ptr<GestureRecognizer> removeGestureRecognizer(GestureRecognizer *recognizer);
    const std::vector<GestureRecognizer *> &gestureRecognizers() const { return m_recognizers; }
    // Asked before a recogniser of this view, or of a superview for a touch
    // that began here, may begin.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer &recognizer) { return true; }

    // A Qt widget inside this view that should see the raw mouse events of
    // touches starting on this view (an embedded editor); null by default.
    virtual QWidget *mouseEventTarget() const { return nullptr; }
    // Wheel input over the view; answer true when consumed (the host tries
    // the superviews otherwise). Ctrl+wheel goes to pinch recognisers first.
    virtual bool handleWheel(const QWheelEvent &event, const Point &location) { return false; }

    // The chain goes to this responder (the controller whose root view this
    // is) instead of the superview when set. Not owned; clear it before it dies.
    void setNextResponder(Responder *responder) { m_nextResponder = responder; }
    Responder *nextResponder() const override;
    // Resigns the first responder if it is this view or below it. Without
    // force, a responder may refuse (canResignFirstResponder).
    bool endEditing(bool force);

    // --- Layer animations -------------------------------------------------
    // Presentation-only animations (a spinner's rotation, a shake) that do not
    // change the model values; a second one under the same key replaces the
    // first (its completion gets false).
    void addAnimation(const LayerAnimation &animation, const QString &key);
    void removeAnimation(const QString &key);
    bool hasAnimation(const QString &key) const;
    // Stops every animation of the view, block and layer ones; completions
    // get false and the view shows its model values.
    void removeAllAnimations();

    // --- Embedding Qt widgets ---------------------------------------------
    // A rectangle of the view's own coordinates in its widget's pixels.
    QRect widgetRectForRect(const Rect &rect) const;
    // The own coordinates of the widget's top-left pixel.
    Point widgetOrigin() const { return m_widgetOrigin; }

protected:
    // Draws the content in own coordinates, inside the bounds, between the
    // background and the subviews. `rect` is the part that needs drawing.
    virtual void drawRect(QPainter &painter, const Rect &rect) {}
    // The content of a clipping view with a corner radius: drawRect() under
    // the rounded clip of `bounds`. A view that can hand over its content
    // already cut overrides it: drawing through a rounded clip is slow.
    virtual void drawRoundedContent(QPainter &painter, const Rect &rect, const Rect &bounds, double radius);
    // Whether drawRect() may draw anything now. A view with nothing to draw
    // and no background, shadow or border to paint is left out of painting
    // altogether (a list's rows hold many bare containers). A plain view
    // draws nothing; any subclass is taken to draw unless it says otherwise.
    virtual bool drawsContent() const;

    virtual void willMoveToSuperview(View *newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window *newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View *subview) {}
    virtual void willRemoveSubview(View *subview) {}
    // After a subview was added, inserted or moved among its siblings by any
    // of the hierarchy calls (its new place is in subviews()).
    virtual void subviewOrderDidChange(View *subview) {}
    // The widget was moved or resized in pixels (also without a bounds change,
    // when the fractional part of the position changed).
    virtual void widgetGeometryDidChange() {}

    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class Animator;
    friend class ViewLayerEffect;
    friend class BorderOverlay;
    friend class Window;
    friend class HostWindow;
    struct Presentation;

    void insertSubviewAt(View *view, size_t index);
    void detachFromSuperview(bool forMove);
    // Windows restack when shown or hidden.
    virtual void hiddenDidChange() {}
    void notifyWillMoveToWindow(Window *newWindow);
    void notifyDidMoveToWindow();
    void applyStacking(View *moved);
    void reparentWidget(QWidget *parent, bool show = true);
    void setFrameInternal(const Rect &frame, bool notifyEngine);
    void boundsSizeChanged(const Size &oldSize);
    void autoresizeSubview(View *subview, const Size &oldSize, const Size &newSize);
    void layoutSubtreeIfNeeded();
    void markSubtreeNeedsLayout();
    void markSubtreeNeedsUpdateConstraints();
    void updateConstraintsSubtree();
    AffineTransform localToSuperview() const;
    // The anchor's place in a frame of this view's size.
    Point anchorIn(const Rect &frame) const
    {
        return {frame.origin.x + m_anchorPoint.x * frame.size.width, frame.origin.y + m_anchorPoint.y * frame.size.height};
    }
    AffineTransform toRoot() const;
    View *root();
    void queueUnclaimed();

    // Painting and widget placement (View.cpp explains the scheme).
    Presentation &presentation();
    Rect presentationUntransformedFrame() const;
    Rect presentationBounds() const;
    QColor presentationBackgroundColor() const;
    AffineTransform effectivePresentationTransform() const;
    double effectivePresentationAlpha() const;
    void presentationChanged(bool geometry);
    bool recomputeVisualRect();
    bool leavingSubviewChangesVisualRect(const Rect &subviewVisual) const;
    Rect visualRectInSuperview() const;
    bool geometryChanged();
    bool syncWidget(bool force);
    bool scrollWidgetContent(const Point &step);
    bool fillsWidgetOpaquely() const;
    void syncOpaqueness();
    void updateSuperviewWhereShown(const QRect &placedBefore);
    void updateLayer();
    void updateBorderOverlay();
    void paintShadow(QPainter &painter);
    void paintBorder(QPainter &painter) const;
    bool paintsNothing() const;
    bool paintsBackground() const;
    bool backgroundRepaintedBySubview() const;
    bool hasVisibleSubviews() const;

    // Model
    Rect m_frame;            // untransformed frame
    Point m_boundsOrigin;
    AffineTransform m_transform;
    Point m_anchorPoint{0.5, 0.5};
    int m_tag = 0;
    QColor m_backgroundColor;
    double m_alpha = 1;
    bool m_hidden = false;
    bool m_opaque = true;
    bool m_clipsToBounds = false;
    bool m_userInteractionEnabled = true;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    QColor m_shadowColor = Qt::black;
    double m_shadowOpacity = 0;
    Size m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    AutoresizingMask m_autoresizingMask = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_translatesAutoresizing = true;
    float m_hugging[2] = {LayoutPriority::DefaultLow, LayoutPriority::DefaultLow};
    float m_compression[2] = {LayoutPriority::DefaultHigh, LayoutPriority::DefaultHigh};

    // Tree
    View *m_superview = nullptr;
    std::vector<View *> m_subviews;
    QPointer<QObject> m_owner;
    QMetaObject::Connection m_ownerConnection;
    Responder *m_nextResponder = nullptr;
    std::vector<GestureRecognizer *> m_recognizers;
    std::vector<std::pair<const void *, std::any>> m_attached;

    // Layout state
    bool m_needsLayout = true;
    bool m_subtreeNeedsLayout = true;
    bool m_needsUpdateConstraints = false;
    bool m_subtreeNeedsUpdateConstraints = false;
    bool m_inLayoutPass = false;

    // Presentation and painting
    std::unique_ptr<Presentation> m_presentation;
    int m_interactionBlockingAnimations = 0;
    Rect m_visualRect;       // own coordinates: what this view and its subviews paint
    Point m_widgetOrigin;    // own coordinates of widget pixel (0, 0)
    ViewLayerEffect *m_layer = nullptr;
    BorderOverlay *m_borderOverlay = nullptr;
    QImage m_shadowCache;
    Size m_shadowCacheSize;
    Rect m_visualInSuperview; // m_visualRect as the superview sees it (empty when hidden)
    bool m_unclaimed = false;
    bool m_reparenting = false; // Qt hides a widget it reparents: not the view's own hiding
    bool m_destroying = false;  // in the destructor: subviews leaving need not update it
};

} // namespace ui
